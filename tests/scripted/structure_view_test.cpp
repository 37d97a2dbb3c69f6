// The structure view on whole editors: an ELF (the test program itself) and
// an MBR made here, mapped, walked both ways, opened, followed and edited,
// and the refusals that must change nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/env_guard.h"
#include "scripted/scripted_editor.h"
#include "store/buffer.h"
#include "store/buffer_edit.h"
#include "store/line.h"
#include "store/position.h"
#include "store/ring.h"
#include "term/screen_output.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

std::vector<uint8_t> self_bytes() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint64_t le(const std::vector<uint8_t>& b, size_t at, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
  return v;
}

std::string hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(v));
  return text;
}

// A master boot record with two partitions: an active Linux one at 2048 and
// an NTFS one after it.
std::vector<uint8_t> mbr_bytes() {
  std::vector<uint8_t> b(512, 0);
  auto entry = [&](size_t i, uint8_t boot, uint8_t type, uint32_t lba, uint32_t count) {
    uint8_t* e = &b[446 + 16 * i];
    e[0] = boot;
    e[1] = 0xFE, e[2] = 0xFF, e[3] = 0xFF;  // CHS beyond reach, as disks write it
    e[4] = type;
    e[5] = 0xFE, e[6] = 0xFF, e[7] = 0xFF;
    for (int k = 0; k < 4; ++k) e[8 + k] = static_cast<uint8_t>(lba >> (8 * k));
    for (int k = 0; k < 4; ++k) e[12 + k] = static_cast<uint8_t>(count >> (8 * k));
  };
  entry(0, 0x80, 0x83, 2048, 204800);
  entry(1, 0x00, 0x07, 206848, 409600);
  b[510] = 0x55;
  b[511] = 0xAA;
  return b;
}

class StructureViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef ZIMB_POKE
    GTEST_SKIP() << "built without the structure view";
#endif
    EnvGuard::put("HOME", dir.path());
    EnvGuard::put("XDG_CONFIG_HOME", dir.file("config"));
    elf = self_bytes();
    write_file(dir.file("prog"), elf);
  }

  // The structure buffer's rows, trailing blanks removed.
  static std::vector<std::string> rows(const ScriptedEditor& s) {
    std::vector<std::string> out;
    const Buffer* view = s.ed.store.structure_buffer;
    if (view == nullptr) return out;
    for (const Line* c = view->b_header->l_next; c != view->b_header; c = c->l_next) {
      std::string text(c->l_data, c->l_data + c->l_used);
      out.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
    }
    return out;
  }
  // The number of the first row that names the field (its name after the
  // indent and the open or closed mark); -1 when none does.
  static int row_named(const ScriptedEditor& s, const std::string& name) {
    const std::vector<std::string> all = rows(s);
    for (size_t i = 0; i < all.size(); ++i) {
      const std::string& r = all[i];
      const size_t at = r.find(name + " ");
      if (at != std::string::npos && at > 15 && (r[at - 1] == ' ' || r[at - 1] == '+' || r[at - 1] == '-'))
        return static_cast<int>(i);
    }
    return -1;
  }
  static std::string row_of(const ScriptedEditor& s, const std::string& name) {
    const int i = row_named(s, name);
    return i < 0 ? "" : rows(s)[static_cast<size_t>(i)];
  }
  // Puts the structure window's cursor on the field's row (it is current).
  static void go_to(ScriptedEditor& s, const std::string& name) {
    const int i = row_named(s, name);
    ASSERT_GE(i, 0) << name;
    s.keys("Esc,<");
    if (i > 0) s.keys("Ctl-U").type(std::to_string(i)).keys("Ctl-N");
    s.run();
  }
  static std::string structure_mode_line(const ScriptedEditor& s) {
    for (const Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next)
      if (w->w_buffer == s.ed.store.structure_buffer) return s.row(w->w_toprow + w->w_rows);
    return "";
  }
  static Window* bytes_window(const ScriptedEditor& s) {
    for (Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next)
      if (w->w_buffer != s.ed.store.structure_buffer) return w;
    return nullptr;
  }
  static std::vector<uint8_t> buffer_bytes(const Buffer* b, Addr at, Addr n) {
    std::vector<uint8_t> out(n);
    out.resize(buffer_read(b, line_addr(b->b_header) + at, out.data(), n));
    return out;
  }

  EnvGuard env{"HOME", "XDG_CONFIG_HOME"};
  TempDir dir;
  std::vector<uint8_t> elf;
};

TEST_F(StructureViewTest, AnElfMapsAtReturnWithItsFieldsCollapsedAndOpensOnReturn) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Ctl-X,T Return").run();  // Type: Return takes the format recognised
  ASSERT_EQ(s.ed.store.current_buffer, s.ed.store.structure_buffer) << s.echo();
  const uint64_t shoff = le(elf, 0x28, 8), shnum = le(elf, 0x3C, 2), phnum = le(elf, 0x38, 2);
  std::vector<std::string> all = rows(s);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_NE(all[0].find("-Elf64_File"), std::string::npos) << all[0];
  EXPECT_EQ(all[1].substr(0, 22), "00000000    64   +ehdr");
  EXPECT_EQ(row_of(s, "shdr").substr(0, 8), std::string(8 - hex(shoff).size(), '0') + hex(shoff));
  EXPECT_NE(row_of(s, "shdr").find("[" + std::to_string(shnum) + " elements]"), std::string::npos);
  EXPECT_NE(row_of(s, "phdr").find("[" + std::to_string(phnum) + " elements]"), std::string::npos);
  EXPECT_NE(structure_mode_line(s).find("Structure prog: Elf64_File @ 0"), std::string::npos);

  // Return opens the header: its fields, their offsets, sizes and values (in
  // the window's radix and in decimal; offsets with their unit).
  go_to(s, "ehdr");
  s.keys("Return").run();
  struct Want {
    const char* name;
    size_t at;
    int size;
    std::string value;
  };
  const Want fields[] = {
      {"e_type", 0x10, 2, hex(le(elf, 0x10, 2)) + " (" + std::to_string(le(elf, 0x10, 2)) + ")"},
      {"e_machine", 0x12, 2, "3E (62)"},
      {"e_shoff", 0x28, 8, hex(shoff) + "#B"},
      {"e_shnum", 0x3C, 2, hex(shnum) + " (" + std::to_string(shnum) + ")"},
  };
  for (const Want& f : fields) {
    const std::string r = row_of(s, f.name);
    SCOPED_TRACE(f.name);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.substr(0, 8), std::string(6, '0') + (f.at < 16 ? "0" : "") + hex(f.at));
    EXPECT_EQ(std::stoi(r.substr(10, 4)), f.size);
    EXPECT_EQ(r.substr(r.size() - f.value.size()), f.value);
  }
  EXPECT_LT(row_named(s, "e_type"), row_named(s, "shdr"));
  // Return again closes it.
  go_to(s, "ehdr");
  s.keys("Return").run();
  EXPECT_EQ(row_named(s, "e_type"), -1);
  EXPECT_EQ(rows(s).size(), 4u);
}

TEST_F(StructureViewTest, TheTwoCursorsMoveInStep) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Ctl-X,T Return").run();
  go_to(s, "ehdr");
  s.keys("Return").run();
  Window* bytes = bytes_window(s);
  const Addr shoff = le(elf, 0x28, 8);

  // Moving in the structure moves the byte cursor to the field's first byte.
  struct StructureStep {
    const char* row;
    Addr byte;
  };
  for (const StructureStep& step : {StructureStep{"e_shoff", 0x28}, StructureStep{"e_shnum", 0x3C},
                                    StructureStep{"shdr", shoff}, StructureStep{"e_entry", 0x18}}) {
    go_to(s, step.row);
    EXPECT_EQ(cursor_addr(bytes), step.byte) << step.row;
    EXPECT_NE(structure_mode_line(s).find(std::string("  ") + (step.row[0] == 'e' ? "ehdr." : "") + step.row),
              std::string::npos)
        << structure_mode_line(s);
  }
  // Moving the byte cursor marks the innermost field shown that holds it;
  // the mode line names the innermost field of all.
  s.keys("Ctl-X,N").run();
  ASSERT_EQ(s.ed.store.current_window, bytes);
  struct ByteStep {
    std::string address;
    const char* row;
    const char* path;
  };
  for (const ByteStep& step : {ByteStep{"2A", "e_shoff", "ehdr.e_shoff"}, ByteStep{"3D", "e_shnum", "ehdr.e_shnum"},
                               ByteStep{hex(shoff + 0x40 + 0x18), "shdr", "shdr[1].sh_offset"},
                               ByteStep{"4", "e_ident", "ehdr.e_ident.ei_class"}}) {
    s.keys("Ctl-X,G").type(step.address).keys("Return").run();
    const Window* view = s.ed.store.window_list == bytes ? bytes->w_next : s.ed.store.window_list;
    EXPECT_EQ(static_cast<int>(cursor_addr(view) / 128), row_named(s, step.row)) << step.address;
    EXPECT_NE(structure_mode_line(s).find(std::string("  ") + step.path), std::string::npos)
        << step.address << ": " << structure_mode_line(s);
  }
}

TEST_F(StructureViewTest, FollowingAnOffsetTakesTheByteCursorThere) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Ctl-X,T Return").run();
  go_to(s, "ehdr");
  s.keys("Return").run();
  go_to(s, "e_shoff");
  s.keys("Ctl-X,F").run();
  Window* bytes = bytes_window(s);
  EXPECT_EQ(s.ed.store.current_window, bytes);
  EXPECT_EQ(cursor_addr(bytes), le(elf, 0x28, 8));
  EXPECT_NE(structure_mode_line(s).find("  shdr[0].sh_name"), std::string::npos) << structure_mode_line(s);
  // A field that is no offset or number is not followed.
  s.keys("Ctl-X,N").run();
  go_to(s, "e_ident");
  s.keys("Ctl-X,F").run();
  EXPECT_EQ(s.echo(), "ERROR: Not an offset");
}

TEST_F(StructureViewTest, AFieldSetThroughItsDescriptionIsOneUndoStep) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Ctl-X,T Return").run();
  go_to(s, "ehdr");
  s.keys("Return").run();
  go_to(s, "e_flags");
  s.keys("Ctl-X,S").type("12345678").keys("Return").run();  // in the window's radix
  const Buffer* prog = bytes_window(s)->w_buffer;
  EXPECT_EQ(buffer_bytes(prog, 0x30, 4), (std::vector<uint8_t>{0x78, 0x56, 0x34, 0x12})) << s.echo();
  EXPECT_NE(row_of(s, "e_flags").find("12345678 (305419896)"), std::string::npos) << row_of(s, "e_flags");
  EXPECT_NE(s.row(bytes_window(s)->w_toprow + bytes_window(s)->w_rows).find("ZIMB *"), std::string::npos);
  // One undo takes it back (in the structure window too: it undoes the
  // bytes, whose window becomes current), and the view follows.
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.ed.store.current_window, bytes_window(s));
  EXPECT_EQ(buffer_bytes(prog, 0x30, 4), std::vector<uint8_t>(elf.begin() + 0x30, elf.begin() + 0x34));
  EXPECT_NE(row_of(s, "e_flags").find(hex(le(elf, 0x30, 4)) + " (" + std::to_string(le(elf, 0x30, 4)) + ")"),
            std::string::npos);
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Nothing to undo");
}

TEST_F(StructureViewTest, RefusedValuesChangeNothing) {
  struct Case {
    const char* name;
    const char* field;
    const char* value;
    const char* message;  // the echo line starts so
    bool read_only;
  };
  const Case cases[] = {
      {"a constraint of the description", "e_shstrndx", "FFFF", "ERROR: constraint", false},
      {"not a value", "e_flags", "1; open(\"/etc/hostname\")", "ERROR: Not a number, string or offset", false},
      {"a read-only buffer", "e_flags", nullptr, "ERROR: Buffer can not be modified", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedEditor s(ConsoleKind::Ansi, c.read_only ? std::vector<std::string>{} : std::vector<std::string>{dir.file("prog")});
    if (c.read_only) s.keys("Ctl-X,V").type(dir.file("prog")).keys("Return").run();
    s.keys("Ctl-X,T Return").run();
    go_to(s, "ehdr");
    s.keys("Return").run();
    go_to(s, c.field);
    s.keys("Ctl-X,S");
    if (c.value != nullptr) s.type(c.value).keys("Return");
    s.run();
    EXPECT_EQ(s.echo().substr(0, std::string(c.message).size()), c.message) << s.echo();
    const Buffer* prog = bytes_window(s)->w_buffer;
    EXPECT_EQ(buffer_bytes(prog, 0, 64), std::vector<uint8_t>(elf.begin(), elf.begin() + 64));
    EXPECT_EQ(prog->b_flags & BF_CHANGED, 0);
  }
}

TEST_F(StructureViewTest, ASizeLockedBufferTakesAFieldWhoseSizeStays) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Ctl-X,Ctl-L Ctl-X,T Return").run();
  go_to(s, "ehdr");
  s.keys("Return").run();
  go_to(s, "e_flags");
  s.keys("Ctl-X,S").type("7").keys("Return").run();
  EXPECT_EQ(buffer_bytes(bytes_window(s)->w_buffer, 0x30, 4), (std::vector<uint8_t>{7, 0, 0, 0})) << s.echo();
}

TEST_F(StructureViewTest, AMappingThatNoLongerHoldsSaysSoUntilItHoldsAgain) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Ctl-X,T Return").run();
  s.keys("Ctl-X,N Esc,< Ctl-F 5 8").run();  // the magic's 'E' overwritten with 'X'
  EXPECT_NE(structure_mode_line(s).find("The mapping no longer holds"), std::string::npos) << structure_mode_line(s);
  ASSERT_EQ(rows(s).size(), 1u);
  EXPECT_EQ(rows(s)[0].substr(0, 28), "The mapping no longer holds:");
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(structure_mode_line(s).find("no longer holds"), std::string::npos) << structure_mode_line(s);
  EXPECT_EQ(rows(s).size(), 4u);
}

TEST_F(StructureViewTest, AnMbrMapsAtAnAddressTyped) {
  write_file(dir.file("disk"), mbr_bytes());
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("disk")});
  EXPECT_EQ(s.echo(), "MBR: structure-map shows its structure");
  s.keys("Ctl-X,T").type("MBR").keys("Return").type("0").keys("Return").run();
  ASSERT_FALSE(rows(s).empty()) << s.echo();
  EXPECT_NE(rows(s)[0].find("-MBR"), std::string::npos) << rows(s)[0];
  go_to(s, "pte");
  s.keys("Return").run();
  go_to(s, "[1]");
  s.keys("Return").run();
  go_to(s, "[0]");
  s.keys("Return").run();
  EXPECT_NE(row_of(s, "part_type").find("83 (131)"), std::string::npos) << row_of(s, "part_type");
  // The second entry's type, the last part_type shown.
  std::string second;
  for (const std::string& r : rows(s))
    if (r.find(" part_type ") != std::string::npos) second = r;
  EXPECT_NE(second.find("7 (7)"), std::string::npos) << second;
  EXPECT_EQ(second.substr(0, 8), "000001D2");
  // An address that is not one of the buffer's is refused.
  s.keys("Ctl-X,T").type("MBR").keys("Return").type("zz").keys("Return").run();
  EXPECT_EQ(s.echo(), "ERROR: Bad address");
}

TEST_F(StructureViewTest, ATypeThatDoesNotMapThereChangesNothing) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Ctl-X,T Return").run();
  const std::vector<std::string> before = rows(s);
  s.keys("Ctl-X,T").type("Elf64_File").keys("Return").type("1").keys("Return").run();
  EXPECT_EQ(s.echo().substr(0, 17), "ERROR: constraint") << s.echo();
  EXPECT_EQ(rows(s), before);
  s.keys("Ctl-X,T").type("No_Such_Type").keys("Return Return").run();
  EXPECT_EQ(s.echo().substr(0, 6), "ERROR:") << s.echo();
  EXPECT_EQ(rows(s), before);
}

TEST_F(StructureViewTest, TheUsersDescriptionsLoadAndOneWithAnErrorSaysWhere) {
  const std::string poke = dir.file("config") + "/zimb/poke";
  ASSERT_EQ(std::system(("mkdir -p " + poke).c_str()), 0);
  std::ofstream(poke + "/a_good.pk") << "type Zimb_Pair = struct { uint<8> first; uint<8> second; };\n";
  std::ofstream(poke + "/b_bad.pk") << "type Zimb_Fine = struct { uint<8> x; };\n"
                                    << "type Zimb_Broken = struct { no_such_type y; };\n";
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Ctl-X,T").run();
  EXPECT_EQ(s.echo().substr(0, 19), "ERROR: b_bad.pk:2: ") << s.echo();
  // The whole text is in a buffer; the editor carries on with what loaded.
  const Buffer* log = nullptr;
  for (const Buffer* b = s.ed.store.buffer_list; b != nullptr; b = b->b_next)
    if (b->b_bname == "structure-log") log = b;
  ASSERT_NE(log, nullptr);
  const std::vector<uint8_t> text = buffer_bytes(log, 0, buffer_end(log) - line_addr(log->b_header));
  EXPECT_NE(std::string(text.begin(), text.end()).find("no_such_type"), std::string::npos);
  s.keys("Ctl-X,T").type("Zimb_P").keys("Space").type("0").keys("Return").run();  // Space completes the one type
  ASSERT_FALSE(rows(s).empty()) << s.echo();
  EXPECT_NE(rows(s)[0].find("-Zimb_Pair"), std::string::npos);
  EXPECT_NE(row_of(s, "first").find("7F (127)"), std::string::npos) << row_of(s, "first");

  // structure-load takes one more, and says where it fails.
  std::ofstream(dir.file("more.pk")) << "type Zimb_More = struct { uint<16> w; };\n";
  s.keys("Esc,X").type("structure-load").keys("Return").type(dir.file("more.pk")).keys("Return").run();
  EXPECT_EQ(s.echo(), "Loaded " + dir.file("more.pk"));
  // A directory or a file that is not there is no description.
  for (const std::string& name : {dir.path(), dir.file("none.pk")}) {
    s.keys("Esc,X").type("structure-load").keys("Return").type(name).keys("Return").run();
    EXPECT_EQ(s.echo(), "ERROR: Not a description file: " + name);
  }
  std::ofstream(dir.file("worse.pk")) << "\n\ntype Zimb_Worse = struct { uint<16> w };\n";
  s.keys("Esc,X").type("structure-load").keys("Return").type(dir.file("worse.pk")).keys("Return").run();
  EXPECT_EQ(s.echo().substr(0, 19), "ERROR: worse.pk:3: ") << s.echo();
}

TEST_F(StructureViewTest, ABigArrayShowsItsFirstElementsAndWalksOnAsTheCursorComes) {
  const std::string poke = dir.file("config") + "/zimb/poke";
  ASSERT_EQ(std::system(("mkdir -p " + poke).c_str()), 0);
  std::ofstream(poke + "/many.pk") << "type Zimb_Many = struct { uint<8> n; uint<8>[1000] a; };\n";
  std::vector<uint8_t> bytes(1001);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  write_file(dir.file("many"), bytes);
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("many")});
  s.keys("Ctl-X,T").type("Zimb_Many").keys("Return").type("0").keys("Return").run();
  go_to(s, "a");
  s.keys("Return").run();
  // The root, n, a, 256 elements and the row that stands for the rest.
  std::vector<std::string> all = rows(s);
  ASSERT_EQ(all.size(), 3u + 256 + 1) << s.echo();
  EXPECT_NE(all.back().find("744 more elements"), std::string::npos) << all.back();
  // The cursor on that row walks the next elements; it stands on the first.
  s.keys("Esc,>").run();
  all = rows(s);
  EXPECT_EQ(all.size(), 3u + 512 + 1);
  const size_t row = static_cast<size_t>(cursor_addr(s.ed.store.current_window) / 128);
  EXPECT_NE(all[row].find("[256]"), std::string::npos) << all[row];
  EXPECT_EQ(cursor_addr(bytes_window(s)), 1u + 256);
  // A byte past the elements walked marks the array and names it.
  s.keys("Ctl-X,N Ctl-X,G").type("3E0").keys("Return").run();
  EXPECT_NE(structure_mode_line(s).find("  a"), std::string::npos) << structure_mode_line(s);
}

TEST_F(StructureViewTest, CtlGStopsAMappingThatTakesLong) {
  const std::string poke = dir.file("config") + "/zimb/poke";
  ASSERT_EQ(std::system(("mkdir -p " + poke).c_str()), 0);
  std::ofstream(poke + "/huge.pk") << "type Zimb_Huge = struct { uint<8>[64 * 1024 * 1024] a; };\n";
  // A sparse file of 64 MiB: every element a read of its own.
  ASSERT_EQ(::truncate(dir.file("prog").c_str(), 64 * 1024 * 1024), 0);
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Ctl-X,T").type("Zimb_Huge").keys("Return").type("0").keys("Return Ctl-G").run();
  EXPECT_EQ(s.echo(), "ERROR: Mapping stopped");
  EXPECT_EQ(s.ed.store.structure_buffer, nullptr);  // nothing was shown
}

TEST_F(StructureViewTest, TheMarkedFieldAndItsNeighboursHaveColoursOfTheirOwn) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")}, {}, Colors::On);
  s.keys("Ctl-X,T Return").run();
  go_to(s, "ehdr");
  s.keys("Return").run();
  go_to(s, "e_machine");  // bytes 12h and 13h
  const Window* bytes = bytes_window(s);
  // Row 1 of the byte window shows bytes 10h to 1Fh: e_type (two bytes),
  // e_machine marked, e_version (four bytes), e_entry, each field in the
  // other shade than the one before.
  const auto& attr = s.ed.screen.virtual_screen[static_cast<size_t>(bytes->w_toprow + 1)].v_attr;
  const auto& text = s.ed.screen.virtual_screen[static_cast<size_t>(bytes->w_toprow + 1)].v_text;
  const std::string row(text.begin(), text.end());
  const size_t first = row.find(": ") + 2;  // the first byte's digits
  auto color_of_byte = [&](int i) { return attr[first + static_cast<size_t>(3 * i + (i >= 8 ? 1 : 0))]; };
  EXPECT_EQ(color_of_byte(2), CELL_FIELD_MARKED);
  EXPECT_EQ(color_of_byte(3), CELL_FIELD_MARKED);
  EXPECT_EQ(color_of_byte(0), color_of_byte(1));
  EXPECT_EQ(color_of_byte(4), color_of_byte(7));
  EXPECT_EQ(color_of_byte(0), color_of_byte(4));  // fields two apart share a shade
  EXPECT_NE(color_of_byte(4), color_of_byte(8));  // e_entry after e_version
  EXPECT_TRUE(color_of_byte(0) == CELL_FIELD_A || color_of_byte(0) == CELL_FIELD_B) << int(color_of_byte(0));
  EXPECT_TRUE(color_of_byte(4) == CELL_FIELD_A || color_of_byte(4) == CELL_FIELD_B) << int(color_of_byte(4));
}

TEST_F(StructureViewTest, TheViewForgetsABufferKilledAndStopsColouringWhenClosed) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")}, {}, Colors::On);
  s.keys("Ctl-X,T Return").run();
  EXPECT_EQ(s.ed.screen.field_shades.buffer, bytes_window(s)->w_buffer);
  // Closing the structure window takes the fields' colours away.
  s.keys("Ctl-X,N Ctl-X,1").run();
  ASSERT_EQ(s.ed.store.window_list->w_next, nullptr);
  ASSERT_NE(s.ed.store.current_buffer, s.ed.store.structure_buffer);
  EXPECT_EQ(s.ed.screen.field_shades.buffer, nullptr);
  // A buffer killed while mapped is forgotten, and the view says so.
  s.keys("Ctl-X,T Return").run();
  s.keys("Ctl-X,N Ctl-X,B").type("other").keys("Return Ctl-X,K").type("prog").keys("Return").run();
  EXPECT_EQ(s.ed.structure.mapped, nullptr);
  EXPECT_TRUE(rows(s).empty());
  EXPECT_NE(structure_mode_line(s).find("the buffer mapped is gone"), std::string::npos) << structure_mode_line(s);
  s.keys("Ctl-X,F").run();
  EXPECT_EQ(s.echo(), "ERROR: No structure is mapped");
}

TEST_F(StructureViewTest, TheValuesPaneShowsTheMarkedFieldsBytes) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")}, {50, 100});
  s.keys("Ctl-X,T Return").run();
  go_to(s, "ehdr");
  s.keys("Return").run();
  go_to(s, "e_machine");  // 3Eh 00h
  ASSERT_GT(s.ed.store.rows_below_windows, 0);
  const int first = s.ed.term.screen_rows - 1 - s.ed.store.rows_below_windows;
  EXPECT_NE(s.row(first).find("u16le 62 "), std::string::npos) << s.row(first);
}

TEST_F(StructureViewTest, CommandsOutsideTheViewSayWhy) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.keys("Return").run();
  EXPECT_EQ(s.echo(), "ERROR: Not in the structure window");
  s.keys("Ctl-X,F").run();
  EXPECT_EQ(s.echo(), "ERROR: No structure is mapped");
  s.keys("Ctl-X,S").run();
  EXPECT_EQ(s.echo(), "ERROR: No structure is mapped");
  s.keys("Ctl-X,T Return Ctl-G").run();  // the view closes no window when its mapping is refused
  EXPECT_NE(s.ed.store.structure_buffer, nullptr);
}

#ifndef ZIMB_POKE
// Built without the structure engine, every command of the view says so and
// changes nothing.
TEST(StructureViewWithoutEngine, ItsCommandsSaySo) {
  ScriptedEditor s;
  s.keys("Ctl-X,T").run();
  EXPECT_EQ(s.echo(), "ERROR: Built without the structure view");
  s.keys("Esc,X").type("structure-load").keys("Return").type("x.pk").keys("Return").run();
  EXPECT_EQ(s.echo(), "ERROR: Built without the structure view");
  EXPECT_EQ(s.ed.store.structure_buffer, nullptr);
}
#endif

}  // namespace
}  // namespace zimb::test
