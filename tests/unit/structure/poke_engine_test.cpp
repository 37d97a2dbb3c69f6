// The structure engine on libpoke, through its interface only: ELF and MBR
// mapped over bytes held in memory, writes through the mapping, the user's
// descriptions, and the ways a mapping fails.
#include "structure/structure_engine.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "unit/files/temp_dir.h"

namespace zimb {
namespace {

// A buffer's bytes in a vector, counting the writes and asked to stop when
// the test says so.
class VectorSource : public StructureSource {
 public:
  explicit VectorSource(std::vector<uint8_t> b) : bytes(std::move(b)) {}
  uint64_t size() override { return bytes.size(); }
  bool read(uint64_t at, uint8_t* out, size_t n) override {
    if (at > bytes.size() || n > bytes.size() - at) return false;
    std::memcpy(out, bytes.data() + at, n);
    return true;
  }
  bool write(uint64_t at, const uint8_t* in, size_t n) override {
    ++writes;
    if (refuse_writes || at > bytes.size() || n > bytes.size() - at) return false;
    std::memcpy(bytes.data() + at, in, n);
    return true;
  }
  bool stop_asked() override { return stop; }

  std::vector<uint8_t> bytes;
  int writes = 0;
  bool refuse_writes = false;
  bool stop = false;
};

uint64_t little(const std::vector<uint8_t>& bytes, size_t at, size_t n) {
  uint64_t v = 0;
  for (size_t i = n; i-- > 0;) v = v << 8 | bytes[at + i];
  return v;
}

// The field a path names, or null.
const StructureField* field_at(const StructureField& root, const std::string& lvalue) {
  if (root.lvalue == lvalue) return &root;
  for (const StructureField& child : root.children)
    if (lvalue.compare(0, child.lvalue.size(), child.lvalue) == 0 && !child.lvalue.empty())
      if (const StructureField* found = field_at(child, lvalue)) return found;
  return nullptr;
}

std::vector<uint8_t> own_executable() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PokeEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    engine = structure_engine_make(error);
    if (!engine) GTEST_SKIP() << error.message;
  }
  std::unique_ptr<StructureEngine> engine;
  StructureError error;
  StructureField root;
};

TEST(StructureEngineMake, MakesOneEngineAtATimeOrSaysItIsNotBuilt) {
  StructureError error;
  auto first = structure_engine_make(error);
#if ZIMB_POKE
  ASSERT_NE(first, nullptr) << error.message;
  auto second = structure_engine_make(error);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(error.message, "ERROR: The structure engine is already in use");
  first.reset();
  EXPECT_NE(structure_engine_make(error), nullptr) << "the compiler is reused once the first is gone";
#else
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(error.message, "ERROR: Built without the structure view");
#endif
}

// The library's collector warns through a function of its own, which by
// default writes to standard error: the user's terminal. With an engine made
// it writes nothing there.
TEST_F(PokeEngineTest, TheCollectorsWarningsReachNoTerminal) {
  using WarnProc = void (*)(char*, unsigned long);
  void* found = ::dlsym(RTLD_DEFAULT, "GC_get_warn_proc");
  ASSERT_NE(found, nullptr) << "the collector comes with the library";
  WarnProc (*get)() = nullptr;
  std::memcpy(&get, &found, sizeof get);
  const WarnProc warn = get();
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int saved = ::dup(2);
  ::dup2(pipe_fds[1], 2);
  char message[] = "GC Warning: a test of %lu\n";
  warn(message, 1);
  ::dup2(saved, 2);
  ::close(saved);
  ::close(pipe_fds[1]);
  ::fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
  char got[64];
  const ssize_t n = ::read(pipe_fds[0], got, sizeof got);
  ::close(pipe_fds[0]);
  EXPECT_LE(n, 0) << std::string(got, static_cast<size_t>(n > 0 ? n : 0));
}

class ElfTest : public PokeEngineTest {
 protected:
  void SetUp() override {
    PokeEngineTest::SetUp();
    if (!engine) return;
    ASSERT_TRUE(engine->load_module("elf", error)) << error.message << error.text;
  }
  VectorSource exe{own_executable()};
};

TEST_F(ElfTest, MapsTheHeaderAsItsBytesSay) {
  ASSERT_TRUE(engine->map(exe, "Elf64_File", 0, ByteOrder::LITTLE, 1000, root, error)) << error.message;
  EXPECT_EQ(root.type_name, "Elf64_File");
  EXPECT_EQ(root.kind, FieldKind::STRUCT);
  struct Case {
    const char* lvalue;
    size_t at, bytes;
    FieldKind kind;
  };
  for (const Case& c : {Case{".ehdr.e_type", 0x10, 2, FieldKind::INTEGER},
                        Case{".ehdr.e_flags", 0x30, 4, FieldKind::INTEGER},
                        Case{".ehdr.e_shoff", 0x28, 8, FieldKind::OFFSET},
                        Case{".ehdr.e_shnum", 0x3c, 2, FieldKind::INTEGER}}) {
    SCOPED_TRACE(c.lvalue);
    const StructureField* f = field_at(root, c.lvalue);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name, std::string(c.lvalue).substr(std::string(c.lvalue).rfind('.') + 1));
    EXPECT_EQ(f->bit_offset, c.at * 8);
    EXPECT_EQ(f->bit_size, c.bytes * 8);
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->bits, little(exe.bytes, c.at, c.bytes));
    EXPECT_FALSE(f->printed.empty());
  }
  const StructureField* shoff = field_at(root, ".ehdr.e_shoff");
  EXPECT_EQ(shoff->unit_bits, 8u);
  EXPECT_EQ(shoff->type_name, "offset<uint<64>,B>");
  EXPECT_EQ(field_at(root, ".ehdr.e_shnum")->type_name, "uint<16>");
  const StructureField* shdr = field_at(root, ".shdr");
  ASSERT_NE(shdr, nullptr);
  EXPECT_EQ(shdr->kind, FieldKind::ARRAY);
  EXPECT_EQ(shdr->type_name, "Elf64_Shdr[]");
  EXPECT_EQ(shdr->element_count, little(exe.bytes, 0x3c, 2));
  EXPECT_EQ(shdr->bit_offset, little(exe.bytes, 0x28, 8) * 8);
  EXPECT_TRUE(shdr->complete);
  ASSERT_GT(shdr->children.size(), 1u);
  EXPECT_EQ(shdr->children[1].name, "[1]");
  EXPECT_EQ(shdr->children[1].lvalue, ".shdr[1]");
  EXPECT_EQ(shdr->children[1].bit_offset, shdr->bit_offset + 64 * 8);
}

TEST_F(ElfTest, AnArrayPastTheLimitIsWalkedOnByElements) {
  ASSERT_TRUE(engine->map(exe, "Elf64_File", 0, ByteOrder::LITTLE, 3, root, error)) << error.message;
  const StructureField* shdr = field_at(root, ".shdr");
  ASSERT_NE(shdr, nullptr);
  const uint64_t count = little(exe.bytes, 0x3c, 2);
  ASSERT_GT(count, 5u);
  EXPECT_FALSE(shdr->complete);
  EXPECT_EQ(shdr->element_count, count);
  EXPECT_EQ(shdr->children.size(), 3u);

  std::vector<StructureField> more;
  ASSERT_TRUE(engine->elements(".shdr", 3, 100, more, error)) << error.message;
  ASSERT_EQ(more.size(), std::min<uint64_t>(100, count - 3));
  EXPECT_EQ(more[0].name, "[3]");
  EXPECT_EQ(more[0].lvalue, ".shdr[3]");
  EXPECT_EQ(more[0].bit_offset, shdr->bit_offset + 3 * 64 * 8);
  const StructureField* type = field_at(more[0], ".shdr[3].sh_type");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->bits, little(exe.bytes, little(exe.bytes, 0x28, 8) + 3 * 64 + 4, 4));

  ASSERT_TRUE(engine->elements(".shdr", count, 10, more, error));
  EXPECT_TRUE(more.empty());
  EXPECT_FALSE(engine->elements(".ehdr", 0, 10, more, error));
  EXPECT_EQ(error.message, "ERROR: Not an array: .ehdr");
}

TEST_F(ElfTest, AssignWritesTheFieldOnceThroughTheSource) {
  ASSERT_TRUE(engine->map(exe, "Elf64_File", 0, ByteOrder::LITTLE, 10, root, error)) << error.message;
  ASSERT_TRUE(engine->assign(".ehdr.e_flags", "0x12345678", error)) << error.message;
  EXPECT_EQ(exe.writes, 1);
  EXPECT_EQ(little(exe.bytes, 0x30, 4), 0x12345678u);
  ASSERT_TRUE(engine->map(exe, "Elf64_File", 0, ByteOrder::LITTLE, 10, root, error)) << error.message;
  EXPECT_EQ(field_at(root, ".ehdr.e_flags")->bits, 0x12345678u);
}

TEST_F(ElfTest, AssignThatCannotHoldWritesNothing) {
  ASSERT_TRUE(engine->map(exe, "Elf64_File", 0, ByteOrder::LITTLE, 10, root, error)) << error.message;
  const std::vector<uint8_t> before = exe.bytes;
  struct Case {
    const char* lvalue;
    const char* literal;
    const char* says;
  };
  for (const Case& c : {
           Case{".ehdr.e_shstrndx", "0xffff", "constraint expression failed"},  // the description refuses it
           Case{".ehdr.e_flags", "1+1", "Not a number, string or offset"},
           Case{".ehdr.e_flags", "e_shnum", "Not a number, string or offset"},
           Case{".ehdr.e_flags", "0; open (\"/etc/hostname\")", "Not a number, string or offset"},
           Case{".ehdr.e_flags", "\"a\" + \"b\"", "Not a number, string or offset"},
           Case{".ehdr.e_flags = 0; .ehdr.e_type", "1", "Not a field"},
           Case{".ehdr.e_flags", "\"text\"", "ERROR: "},  // a literal of the wrong type
           Case{".ehdr.nosuch", "1", "ERROR: "},
       }) {
    SCOPED_TRACE(std::string(c.lvalue) + " = " + c.literal);
    error = StructureError();
    EXPECT_FALSE(engine->assign(c.lvalue, c.literal, error));
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    EXPECT_EQ(error.message.find('\n'), std::string::npos) << error.message;
  }
  EXPECT_EQ(exe.writes, 0);
  EXPECT_EQ(exe.bytes, before);

  exe.refuse_writes = true;
  EXPECT_FALSE(engine->assign(".ehdr.e_flags", "7", error));
  EXPECT_EQ(error.message, "ERROR: Buffer can not be modified");
  EXPECT_EQ(exe.bytes, before);
}

TEST_F(ElfTest, AMappingThatFailsSaysWhy) {
  struct Case {
    const char* what;
    size_t keep;      // bytes of the executable the source holds
    uint64_t at;      // bit
    bool stop;
    const char* says;
  };
  const Case cases[] = {
      {"wrong magic", SIZE_MAX, 8, false, "constraint expression failed for field Elf_Ident.ei_mag"},
      {"too short", 40, 0, false, "ERROR: End of buffer"},
      {"past the end", SIZE_MAX, uint64_t{1} << 40, false, "ERROR: End of buffer"},
      {"stop asked", SIZE_MAX, 0, true, "Mapping stopped"},
  };
  // Twice: the first map of a type declares it, later ones map it again.
  for (const char* round : {"first map", "after a map"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(round) + ": " + c.what);
      VectorSource source(std::vector<uint8_t>(
          exe.bytes.begin(), exe.bytes.begin() + static_cast<long>(std::min(c.keep, exe.bytes.size()))));
      source.stop = c.stop;
      root = StructureField();
      root.name = "untouched";
      EXPECT_FALSE(engine->map(source, "Elf64_File", c.at, ByteOrder::LITTLE, 10, root, error));
      EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
      EXPECT_EQ(root.name, "untouched");
      EXPECT_FALSE(engine->assign(".ehdr.e_flags", "1", error)) << "nothing stays mapped";
      EXPECT_TRUE(engine->load_module("mbr", error)) << "a failure is forgotten by the next call: " << error.message;
    }
    ASSERT_TRUE(engine->map(exe, "Elf64_File", 0, ByteOrder::LITTLE, 10, root, error)) << error.message;
  }
  EXPECT_FALSE(engine->map(exe, "Elf64_File @ 0#B; var x", 0, ByteOrder::LITTLE, 10, root, error));
  EXPECT_EQ(error.message, "ERROR: Not a type name: Elf64_File @ 0#B; var x");
  EXPECT_FALSE(engine->map(exe, "Elf64_Nope", 0, ByteOrder::LITTLE, 10, root, error));
  EXPECT_NE(error.message.find("Elf64_Nope"), std::string::npos) << error.message;
}

// A master boot record with two partitions: a bootable Linux one and one more.
std::vector<uint8_t> two_partition_mbr() {
  std::vector<uint8_t> mbr(512, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) mbr[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto partition = [&](size_t i, uint8_t attr, uint8_t type, uint32_t lba, uint32_t sectors) {
    const size_t at = 446 + 16 * i;
    mbr[at] = attr;
    mbr[at + 1] = 1;
    mbr[at + 2] = 1;
    mbr[at + 4] = type;
    mbr[at + 5] = 0xfe;
    mbr[at + 6] = 0xff;
    mbr[at + 7] = 0xff;
    put32(at + 8, lba);
    put32(at + 12, sectors);
  };
  put32(440, 0xDEADBEEF);
  partition(0, 0x80, 0x83, 2048, 204800);
  partition(1, 0x00, 0x07, 206848, 1000000);
  mbr[510] = 0x55;
  mbr[511] = 0xAA;
  return mbr;
}

TEST_F(PokeEngineTest, MapsAnMbrInTheByteOrderAsked) {
  ASSERT_TRUE(engine->load_module("mbr", error)) << error.message;
  VectorSource disk(two_partition_mbr());
  ASSERT_TRUE(engine->map(disk, "MBR", 0, ByteOrder::LITTLE, 10, root, error)) << error.message;
  struct Case {
    const char* lvalue;
    uint64_t bit, value;
  };
  for (const Case& c : {Case{".pte[0].part_type", (446 + 4) * 8, 0x83}, Case{".pte[0].lba", (446 + 8) * 8, 2048},
                        Case{".pte[1].part_type", (462 + 4) * 8, 0x07}, Case{".pte[1].lba", (462 + 8) * 8, 206848},
                        Case{".pte[0].attr.active", 446 * 8, 1}}) {
    SCOPED_TRACE(c.lvalue);
    const StructureField* f = field_at(root, c.lvalue);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->bit_offset, c.bit);
    EXPECT_EQ(f->bits, c.value);
  }
  const StructureField* attr = field_at(root, ".pte[0].attr");
  ASSERT_NE(attr, nullptr);
  EXPECT_EQ(attr->kind, FieldKind::STRUCT);
  EXPECT_EQ(attr->printed, "#<active=1>") << "an anonymous type's printer";
  EXPECT_EQ(field_at(root, ".pte[0].start_chs")->printed, "#<head=1,sector=1,cylinder=0>");
  EXPECT_EQ(field_at(root, ".pte[0]")->printed, "") << "no printer of its own";

  EXPECT_FALSE(engine->map(disk, "MBR", 0, ByteOrder::BIG, 10, root, error));
  EXPECT_NE(error.message.find("constraint expression failed"), std::string::npos) << error.message;
}

class DescriptionTest : public PokeEngineTest {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    std::ofstream(path) << text;
    return path;
  }
  test::TempDir dir;
};

TEST_F(DescriptionTest, AnErrorNamesItsFileAndLine) {
  const std::string path = write("broken.pk", "type Zimb_Fine = struct { uint<8> a; };\nvar zimb_x = nosuch;\n");
  EXPECT_FALSE(engine->load_file(path, error));
  EXPECT_EQ(error.file, path);
  EXPECT_EQ(error.line, 2);
  EXPECT_NE(error.message.find("broken.pk:2: "), std::string::npos) << error.message;
  EXPECT_NE(error.message.find("nosuch"), std::string::npos) << error.message;
  EXPECT_EQ(error.message.find('\n'), std::string::npos);
  EXPECT_NE(error.text.find("var zimb_x = nosuch;"), std::string::npos) << "the whole text shows the line";

  EXPECT_FALSE(engine->load_file(dir.file("absent.pk"), error));
  EXPECT_EQ(error.message, "ERROR: Cannot read " + dir.file("absent.pk"));
}

TEST_F(DescriptionTest, TheUsersTypesAreListedAndMapped) {
  ASSERT_TRUE(engine->load_file(write("point.pk", "type Zimb_Point = struct { uint<16> x; uint<16> y; };\n"
                                                  "type Zimb_Size = uint<32>;\n"),
                                error))
      << error.message;
  engine->add_search_dir(dir.path());
  write("zimb_pair.pk", "type Zimb_Pair = struct { Zimb_Point first; Zimb_Point second; };\n");
  ASSERT_TRUE(engine->load_module("zimb_pair", error)) << error.message;
  const std::vector<std::string> types = engine->struct_types();
  EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
  EXPECT_NE(std::find(types.begin(), types.end(), "Zimb_Point"), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), "Zimb_Pair"), types.end());
  EXPECT_EQ(std::find(types.begin(), types.end(), "Zimb_Size"), types.end()) << "not a struct";
  EXPECT_EQ(std::find(types.begin(), types.end(), "Exception"), types.end()) << "the compiler's own";

  VectorSource bytes({0, 1, 0, 2, 0, 3, 0, 4, 9});
  ASSERT_TRUE(engine->map(bytes, "Zimb_Pair", 8, ByteOrder::BIG, 10, root, error)) << error.message;
  EXPECT_EQ(field_at(root, ".second.y")->bits, 0x0409u);
  EXPECT_EQ(field_at(root, ".second.y")->bit_offset, 8u + 48);
}

TEST_F(DescriptionTest, PokeCodeOpensNoOtherSpace) {
  VectorSource bytes(std::vector<uint8_t>(16, 0));
  ASSERT_TRUE(engine->load_file(write("point.pk", "type Zimb_Word = struct { uint<16> w; };\n"), error));
  ASSERT_TRUE(engine->map(bytes, "Zimb_Word", 0, ByteOrder::LITTLE, 10, root, error)) << error.message;
  for (const char* handler : {"/etc/hostname", "*scratch*", "zimb://0", "zimb://1"}) {
    SCOPED_TRACE(handler);
    error = StructureError();
    EXPECT_FALSE(engine->load_file(write("opens.pk", std::string("var zimb_h = open (\"") + handler + "\");\n"), error));
    EXPECT_FALSE(error.message.empty());
  }
}

}  // namespace
}  // namespace zimb
