// The format table: each built-in format told from a fixture, the near
// misses that must not pass for one, the user's comment lines (and the
// malformed ones ignored), and the reading of the user's directory.
#include "structure/format_table.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "common/format_fixtures.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

// A reader over bytes held in memory, counting what it is asked for.
struct Bytes {
  FormatBytes v;
  uint64_t size = 0;  // what it pretends to hold: zeros past v
  size_t asked = 0;
  explicit Bytes(FormatBytes bytes) : v(std::move(bytes)), size(v.size()) {}
  FormatReader reader() {
    return [this](uint64_t at, uint8_t* out, size_t n) -> size_t {
      asked += n;
      if (at >= size) return 0;
      const size_t got = static_cast<size_t>(std::min<uint64_t>(n, size - at));
      for (size_t i = 0; i < got; ++i) out[i] = at + i < v.size() ? v[at + i] : 0;
      return got;
    };
  }
};

// A copy of the entry found, or one without a name when none is.
FormatEntry found(const FormatBytes& v, const std::vector<FormatEntry>& user = {}) {
  Bytes b(v);
  const FormatEntry* e = format_find(user, b.reader());
  return e != nullptr ? *e : FormatEntry{};
}

FormatBytes first(const FormatBytes& v, size_t n) { return FormatBytes(v.begin(), v.begin() + static_cast<long>(n)); }

FormatBytes with(FormatBytes v, size_t at, uint8_t byte) {
  v[at] = byte;
  return v;
}

TEST(FormatTable, EachFormatIsToldAndItsNearMissesAreNot) {
  FormatBytes elf_with_signature = elf_head(2, 1);
  elf_with_signature.resize(512, 0);
  elf_with_signature[510] = 0x55;
  elf_with_signature[511] = 0xAA;
  elf_with_signature[446 + 4] = 0x83;
  FormatBytes gnu_tar = ustar_header();
  std::memcpy(gnu_tar.data() + 257, "ustar  \0", 8);
  FormatBytes short_mbr = mbr_sector();
  short_mbr.resize(511);
  FormatBytes unused_mbr = mbr_sector();
  unused_mbr[446 + 4] = unused_mbr[462 + 4] = 0;
  struct Case {
    const char* label;
    FormatBytes bytes;
    const char* name;  // "" for none
    const char* type;
    ByteOrder order;
  };
  const Case cases[] = {
      {"ELF 64 LSB", elf_head(2, 1), "ELF 64-bit", "Elf64_File", ByteOrder::LITTLE},
      {"ELF 64 MSB", elf_head(2, 2), "ELF 64-bit", "Elf64_File", ByteOrder::BIG},
      {"ELF 32 LSB", elf_head(1, 1), "ELF 32-bit", "Elf32_File", ByteOrder::LITTLE},
      {"ELF 32 MSB", elf_head(1, 2), "ELF 32-bit", "Elf32_File", ByteOrder::BIG},
      {"ELF class 0", elf_head(0, 1), "", "", ByteOrder::LITTLE},
      {"ELF class 3", elf_head(3, 1), "", "", ByteOrder::LITTLE},
      {"ELF without a byte order", elf_head(2, 0), "", "", ByteOrder::LITTLE},
      {"ELF cut in its identification", FormatBytes{0x7F, 'E', 'L', 'F', 2}, "", "", ByteOrder::LITTLE},
      {"ELF ending in 55 AA", elf_with_signature, "ELF 64-bit", "Elf64_File", ByteOrder::LITTLE},
      {"MBR", mbr_sector(), "MBR", "MBR", ByteOrder::LITTLE},
      {"MBR, boot indicator 81h", with(mbr_sector(), 462, 0x81), "", "", ByteOrder::LITTLE},
      {"MBR, boot indicator 01h in the last entry", with(mbr_sector(), 494, 0x01), "", "", ByteOrder::LITTLE},
      {"MBR without an entry used", unused_mbr, "", "", ByteOrder::LITTLE},
      {"MBR, signature AA 55", with(with(mbr_sector(), 510, 0xAA), 511, 0x55), "", "", ByteOrder::LITTLE},
      {"MBR of 511 bytes", short_mbr, "", "", ByteOrder::LITTLE},
      {"BMP", bmp_file(40), "BMP", "BMP", ByteOrder::LITTLE},
      {"BMP, version 5 header", bmp_file(124), "BMP", "BMP_Header", ByteOrder::LITTLE},
      {"BMP, version 2 header", bmp_file(12), "BMP", "BMP_Header", ByteOrder::LITTLE},
      {"BMP, header size 41", bmp_file(41), "", "", ByteOrder::LITTLE},
      {"BMP cut in its header size", first(bmp_file(), 17), "", "",
       ByteOrder::LITTLE},
      {"ustar", ustar_header(), "ustar", "USTAR_Sector", ByteOrder::LITTLE},
      {"ustar, GNU magic", gnu_tar, "", "", ByteOrder::LITTLE},
      {"ustar, member type L", with(ustar_header(), 156, 'L'), "", "", ByteOrder::LITTLE},
      {"ustar cut in its version", first(ustar_header(), 264), "", "",
       ByteOrder::LITTLE},
      // Its description does not load, so structure-map could not show it.
      {"ID3v2.3", id3v2_header(), "", "", ByteOrder::LITTLE},
      {"empty", FormatBytes{}, "", "", ByteOrder::LITTLE},
      {"zeros", FormatBytes(4096, 0), "", "", ByteOrder::LITTLE},
  };
  for (const Case& c : cases) {
    const FormatEntry e = found(c.bytes);
    EXPECT_EQ(e.name, c.name) << c.label;
    if (e.name.empty()) continue;
    EXPECT_EQ(e.type, c.type) << c.label;
    EXPECT_EQ(e.order, c.order) << c.label;
    EXPECT_EQ(e.at, 0u) << c.label;
    EXPECT_FALSE(e.module.empty()) << c.label;
  }
}

TEST(FormatTable, EveryBuiltInEntryNamesADescriptionAndAType) {
  for (const FormatEntry& e : builtin_formats()) {
    EXPECT_NE(e.check, nullptr) << e.name;
    EXPECT_FALSE(e.module.empty()) << e.name;
    EXPECT_FALSE(e.type.empty()) << e.name;
    EXPECT_TRUE(e.file.empty()) << e.name;
  }
}

TEST(FormatTable, AHugeBufferIsToldFromAFewSmallReads) {
  Bytes tebibyte(mbr_sector());
  tebibyte.size = uint64_t{1} << 40;
  FormatEntry far;
  ASSERT_TRUE(format_line_parse("//! zimb-format: Far | 0xFFFFFFFF00 | 01 02 | Far_T", "/x.pk", far));
  const FormatEntry* e = format_find({far}, tebibyte.reader());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "MBR");
  EXPECT_LE(tebibyte.asked, FORMAT_HEAD_BYTES + 2);
}

TEST(FormatTable, UserLinesAreParsedAndMalformedOnesIgnored) {
  struct Case {
    const char* line;
    const char* name;
    uint64_t magic_at;
    FormatBytes magic;
    const char* type;
    ByteOrder order;
    uint64_t at;
  };
  const Case cases[] = {
      {"//! zimb-format: Widget | 0 | 57 49 44 47 | Widget_File", "Widget", 0, {'W', 'I', 'D', 'G'},
       "Widget_File", ByteOrder::LITTLE, 0},
      {"  //! zimb-format:Widget v2|0X10|CaFe|W2 | big\r", "Widget v2", 16, {0xCA, 0xFE}, "W2",
       ByteOrder::BIG, 0},
      {"//! zimb-format: ISO | 0x8001 | 4344303031 | Vol | at 0x8000 | little", "ISO", 0x8001,
       {'C', 'D', '0', '0', '1'}, "Vol", ByteOrder::LITTLE, 0x8000},
      {"//! zimb-format: D | 255 | 00 | T | at 3", "D", 255, {0}, "T", ByteOrder::LITTLE, 3},
  };
  for (const Case& c : cases) {
    FormatEntry e;
    e.name = "untouched";
    ASSERT_TRUE(format_line_parse(c.line, "/d/w.pk", e)) << c.line;
    EXPECT_EQ(e.name, c.name) << c.line;
    EXPECT_EQ(e.magic_at, c.magic_at) << c.line;
    EXPECT_EQ(e.magic, c.magic) << c.line;
    EXPECT_EQ(e.type, c.type) << c.line;
    EXPECT_EQ(e.order, c.order) << c.line;
    EXPECT_EQ(e.at, c.at) << c.line;
    EXPECT_EQ(e.file, "/d/w.pk") << c.line;
    EXPECT_TRUE(e.module.empty()) << c.line;
    EXPECT_EQ(e.check, nullptr) << c.line;
  }
  const char* refused[] = {
      "// zimb-format: Widget | 0 | 57 | W",
      "x //! zimb-format: Widget | 0 | 57 | W",
      "//! zimb-format: Widget | 0 | 57",
      "//! zimb-format: | 0 | 57 | W",
      "//! zimb-format: Widget | | 57 | W",
      "//! zimb-format: Widget | -1 | 57 | W",
      "//! zimb-format: Widget | 0x | 57 | W",
      "//! zimb-format: Widget | 12a | 57 | W",
      "//! zimb-format: Widget | 99999999999999999999 | 57 | W",
      "//! zimb-format: Widget | 0 | 5 | W",
      "//! zimb-format: Widget | 0 | 5 7 | W",
      "//! zimb-format: Widget | 0 | 5g | W",
      "//! zimb-format: Widget | 0 | | W",
      "//! zimb-format: Widget | 0 | 57 | 9W",
      "//! zimb-format: Widget | 0 | 57 | W.x",
      "//! zimb-format: Widget | 0 | 57 | W | middle",
      "//! zimb-format: Widget | 0 | 57 | W | big | big",
      "//! zimb-format: Widget | 0 | 57 | W | at",
      "//! zimb-format: Widget | 0 | 57 | W | at x",
      "//! zimb-format: Widget | 0 | 57 | W | big | at 1 | little",
      "//! zimb-format: Wid\x1bget | 0 | 57 | W",
  };
  for (const char* line : refused) {
    FormatEntry e;
    e.name = "untouched";
    EXPECT_FALSE(format_line_parse(line, "/d/w.pk", e)) << line;
    EXPECT_EQ(e.name, "untouched") << line;
  }
  FormatEntry e;
  EXPECT_FALSE(format_line_parse("//! zimb-format: " + std::string(FORMAT_NAME_MAX + 1, 'n') + " | 0 | 57 | W", "", e));
  EXPECT_TRUE(format_line_parse("//! zimb-format: " + std::string(FORMAT_NAME_MAX, 'n') + " | 0 | 57 | W", "", e));
  EXPECT_FALSE(format_line_parse("//! zimb-format: N | 0 | " + std::string(2 * FORMAT_MAGIC_MAX + 2, 'a') + " | W", "", e));
  EXPECT_TRUE(format_line_parse("//! zimb-format: N | 0 | " + std::string(2 * FORMAT_MAGIC_MAX, 'a') + " | W", "", e));
}

TEST(FormatTable, UserEntriesComeFirstAndMatchTheirMagicWhereTheySayIt) {
  FormatEntry mine, late;
  ASSERT_TRUE(format_line_parse("//! zimb-format: My ELF | 0 | 7f454c46 | My_Elf", "/u.pk", mine));
  ASSERT_TRUE(format_line_parse("//! zimb-format: Late | 62 | 00 00 01 | Late_T", "/u.pk", late));
  EXPECT_EQ(found(elf_head(2, 1), {mine}).name, "My ELF");
  EXPECT_EQ(found(elf_head(2, 1), {mine}).file, "/u.pk");
  // 62 to 64: one byte past the end of the 64-byte head, so not all there.
  EXPECT_EQ(found(elf_head(2, 1), {late}).name, "ELF 64-bit");
  FormatBytes longer = elf_head(2, 1);
  longer.push_back(1);
  EXPECT_EQ(found(longer, {late}).name, "Late");
}

TEST(FormatTable, TheUserDirectoryIsReadByNameOrderAndWithinItsLimits) {
  TempDir dir;
  const std::string b_text =
      "type B = struct { uint8 x; };\n"
      "//! zimb-format: Bee | 0 | 42 | B\n"
      "//! zimb-format: broken | 0 | 4 | B\n";
  const std::string a_text = "//! zimb-format: Ay | 1 | 41 | A | big";  // no newline at the end
  write_file(dir.file("b.pk"), FormatBytes(b_text.begin(), b_text.end()));
  write_file(dir.file("a.pk"), FormatBytes(a_text.begin(), a_text.end()));
  const std::string other = "//! zimb-format: Other | 0 | 43 | C\n";
  write_file(dir.file("c.txt"), FormatBytes(other.begin(), other.end()));
  ASSERT_EQ(::mkfifo(dir.file("fifo.pk").c_str(), 0600), 0);  // never waited for
  ASSERT_EQ(::mkdir(dir.file("d.pk").c_str(), 0700), 0);
  std::vector<FormatEntry> got = user_formats_read(dir.path());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "Ay");
  EXPECT_EQ(got[0].file, dir.file("a.pk"));
  EXPECT_EQ(got[0].order, ByteOrder::BIG);
  EXPECT_EQ(got[1].name, "Bee");
  EXPECT_TRUE(user_formats_read(dir.file("missing")).empty());
  EXPECT_TRUE(user_formats_read("").empty());

  // However many lines a file holds, the table stays small.
  std::string many;
  for (size_t i = 0; i < 2 * USER_FORMATS_MAX; ++i) many += "//! zimb-format: Many | 0 | 4d | M\n";
  TempDir big;
  write_file(big.file("h.pk"), FormatBytes(many.begin(), many.end()));
  EXPECT_EQ(user_formats_read(big.path()).size(), USER_FORMATS_MAX);

  // Only the head of a huge file is read: a line past it, or cut by it, is not taken.
  TempDir cut;
  std::string cut_text(FORMAT_FILE_SCAN_BYTES - 20, ' ');
  cut_text += "\n//! zimb-format: Cut | 0 | 4d | M\n";
  cut_text += std::string(FORMAT_FILE_SCAN_BYTES, ' ') + "\n//! zimb-format: Past | 0 | 4d | M\n";
  write_file(cut.file("k.pk"), FormatBytes(cut_text.begin(), cut_text.end()));
  EXPECT_TRUE(user_formats_read(cut.path()).empty());
}

}  // namespace
}  // namespace zimb::test
