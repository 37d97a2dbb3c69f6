// The structure view on a real terminal, on the PC console: the editor opens
// a copy of itself (an ELF), is told its format, maps it beside the bytes and
// colours the marked field's bytes and the fields around it.
#include <cstdio>
#include <string>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

namespace fs = std::filesystem;

inline constexpr const char* kCtlXT = "\x18" "T";          // structure-map
inline constexpr const char* kShiftF11 = "\x1b[23;2~";    // structure-map on the PC console

// The terminal's palette: 2 green, 4 blue, 5 magenta; -1 its own colour.
constexpr int BLUE = 4;
constexpr int GREEN = 2;
constexpr int MAGENTA = 5;
constexpr int OWN = -1;

// The 80x25 screen split between the bytes (rows 0 to 10, the mode line on
// 11) and the structure (rows 12 to 22, the mode line on 23).
constexpr int kBytesMode = 11;
constexpr int kViewTop = 12;

// HEX bytes rows: byte i's first digit, and its character.
int digit_col(int i) { return 13 + 3 * i + i / 8; }
int side_col(int i) { return 63 + i; }

// The first row at or after `from` whose text holds `text`; -1 when none does.
int row_holding(const PtySession& s, const std::string& text, int from = 0) {
  for (int r = from; r < 25; ++r)
    if (s.row_text(r).find(text) != std::string::npos) return r;
  return -1;
}

class StructureViewTest : public ZimbTest {
 protected:
  void SetUp() override {
    ZimbTest::SetUp();
    fs::copy_file(ZIMB_BINARY, dir_ / "prog");
    elf_ = *read_file(dir_ / "prog");
  }

  // The editor on the copy, on the console a terminal gets by default, with
  // no descriptions of the user's (its configuration lies in the test's
  // directory).
  PtySession& open() {
    PtyOptions options = with_files({"prog"});
    options.env = {{"XDG_CONFIG_HOME", (dir_ / "config").string()},
                   {"XDG_STATE_HOME", (dir_ / "state").string()}};
    return start(options, /*default_console=*/true);
  }

  std::string elf_;
};

TEST_F(StructureViewTest, TheStructureWindowShowsBesideTheBytesWithTheMarkedFieldsColours) {
#ifndef ZIMB_POKE
  GTEST_SKIP() << "built without the structure view";
#endif
  PtySession& s = open();
  ASSERT_TRUE(ready(s));
  EXPECT_TRUE(wait_for_prefix(s, kEchoRow, "ELF 64-bit: structure-map shows its structure")) << report(s);

  send_keys_apart(s, {kCtlXT});
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Type: ")) << report(s);
  s.send(kReturn);  // the format recognised
  // The byte window keeps the upper rows and the structure window takes the
  // lower ones: the file's root open, its header and tables closed.
  ASSERT_TRUE(s.wait_for_text(kModeRow, " Structure prog: Elf64_File @ 0", 20000)) << report(s);
  ASSERT_TRUE(s.wait_quiet(150));
  for (int r = 0; r < kBytesMode; ++r)
    EXPECT_EQ(s.row_text(r), hex_row(static_cast<uint32_t>(16 * r), elf_.substr(16 * static_cast<size_t>(r), 16)))
        << "row " << r;
  EXPECT_TRUE(row_starts_with(s, kBytesMode, "ZIMB  I prog         File: prog")) << report(s);
  EXPECT_TRUE(s.row_all_reverse(kBytesMode));
  EXPECT_TRUE(s.row_all_reverse(kModeRow));
  const struct {
    int row;
    const char* text;
  } rows[] = {{kViewTop, "-Elf64_File"}, {kViewTop + 1, "+ehdr"}, {kViewTop + 2, "+shdr"}, {kViewTop + 3, "+phdr"}};
  for (const auto& want : rows) EXPECT_NE(s.row_text(want.row).find(want.text), std::string::npos) << report(s);
  EXPECT_TRUE(row_starts_with(s, kViewTop + 1, "00000000    64   +ehdr")) << s.row_text(kViewTop + 1);

  // Return on the header opens it; three rows down (e_ident, e_type) is
  // e_machine, bytes 12h and 13h.
  send_keys_apart(s, {kCtlN, kReturn});
  ASSERT_TRUE(s.wait_until([&] { return row_holding(s, " e_machine ", kViewTop) > 0; })) << report(s);
  send_keys_apart(s, {kCtlN, kCtlN, kCtlN});
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ehdr.e_machine")) << report(s);
  ASSERT_TRUE(s.wait_quiet(150));
  EXPECT_EQ(s.cursor().first, row_holding(s, " e_machine ", kViewTop)) << report(s);

  // Row 1 of the bytes holds e_type (10h, 11h), e_machine marked, e_version
  // (14h to 17h) and e_entry (18h on). The marked one is white on magenta;
  // the fields beside it have the two shades by turns, white on blue and
  // white on green (white is the terminal's own colour in bold).
  for (int i : {2, 3}) {
    SCOPED_TRACE("byte " + std::to_string(0x10 + i));
    EXPECT_EQ(s.bg(1, digit_col(i)), MAGENTA);
    EXPECT_EQ(s.bg(1, digit_col(i) + 1), MAGENTA) << "its second digit";
    EXPECT_EQ(s.bg(1, side_col(i)), MAGENTA) << "its character";
    EXPECT_FALSE(s.is_reverse(1, digit_col(i)));
  }
  EXPECT_FALSE(s.is_reverse(1, digit_col(1)));
  EXPECT_FALSE(s.is_reverse(1, digit_col(4)));
  const int shade = s.bg(1, digit_col(0));
  EXPECT_TRUE(shade == BLUE || shade == GREEN) << shade << "\n" << report(s);
  const int other = shade == BLUE ? GREEN : BLUE;
  const struct {
    int byte;
    int bg;
  } shades[] = {{0, shade}, {1, shade}, {4, shade}, {7, shade}, {8, other}, {15, other}};
  for (const auto& want : shades) {
    SCOPED_TRACE("byte " + std::to_string(0x10 + want.byte));
    EXPECT_EQ(s.bg(1, digit_col(want.byte)), want.bg);
    EXPECT_EQ(s.fg(1, digit_col(want.byte)), OWN);
    EXPECT_TRUE(s.is_bold(1, digit_col(want.byte)));
  }
  EXPECT_EQ(s.bg(kViewTop, 0), OWN) << "the structure's own rows are plain";

  // Shift-F11 is the PC console's key for the same command: a type named
  // and mapped at the address typed.
  send_keys_apart(s, {kShiftF11});
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Type: ")) << report(s);
  s.send("Elf64_Ehdr");
  s.send(kReturn);
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "At: ")) << report(s);
  s.send("0");
  s.send(kReturn);
  ASSERT_TRUE(s.wait_for_text(kModeRow, " Structure prog: Elf64_Ehdr @ 0")) << report(s);
  EXPECT_NE(s.row_text(kViewTop).find("-Elf64_Ehdr"), std::string::npos) << report(s);
  EXPECT_TRUE(s.wait_until([&] { return row_holding(s, "+e_ident", kViewTop) > 0; })) << report(s);
}

}  // namespace
}  // namespace zimb_e2e
