// Each console on a real terminal (an xterm's keys): the PC console, which is
// also what a user gets without naming one, and the two Wang consoles. The
// first screen of a file with its mode line in inverse video, then a cursor
// key, a page key and a function key running their commands.
#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

inline constexpr const char* kDownArrow = "\x1b[B";
inline constexpr const char* kPageDown = "\x1b[6~";
inline constexpr const char* kF3 = "\x1bOR";  // search-forw on every console

struct Console {
  const char* name;  // ZIMB_MACHINE, or empty for none
};

std::string console_name(const ::testing::TestParamInfo<Console>& param) {
  std::string name = param.param.name;
  if (name.empty()) return "default";
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

class ConsoleTest : public ZimbTest, public ::testing::WithParamInterface<Console> {};

TEST_P(ConsoleTest, StartsAndItsKeysRunTheirCommands) {
  write_file(dir_ / "data.bin", counting_bytes(0x400));
  PtyOptions o = with_files({"data.bin"});
  const bool named = *GetParam().name != '\0';
  if (named) o.env.emplace_back("ZIMB_MACHINE", GetParam().name);
  PtySession& s = start(o, !named);
  ASSERT_TRUE(ready(s));
  EXPECT_TRUE(s.wait_for_row(0, hex_row(0, counting_bytes(16)))) << report(s);
  EXPECT_TRUE(wait_for_prefix(s, kEchoRow, "Read 400 bytes, Hit Ctl-G to quit.")) << report(s);
  EXPECT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", false, 0, 1))) << report(s);
  for (int col = 0; col < 80; ++col) EXPECT_TRUE(s.is_reverse(kModeRow, col)) << "col " << col;
  EXPECT_TRUE(s.wait_for_cursor(0, 13)) << report(s);

  s.send(kDownArrow);  // move-forw-line
  EXPECT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", false, 0x10, 1))) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(1, 13)) << report(s);
  s.send(kPageDown);  // move-forw-page: 21 rows of 16 bytes
  EXPECT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", false, 0x160, 1))) << report(s);
  s.send(kF3);
  EXPECT_TRUE(wait_for_prefix(s, kEchoRow, " Search String; Curs = 0, 1 Len = 0 =>")) << report(s);
  s.send("4142");
  s.send(kReturn);
  EXPECT_TRUE(wait_for_prefix(s, kEchoRow, "Pattern found at 241 ")) << report(s);
  EXPECT_EQ(s.stderr_text(), "");
}

// A reply typed up to the last column of the bottom row: no row of the
// screen moves (the PC's teletype output would scroll there), and Backspace
// erases that column.
TEST_P(ConsoleTest, AReplyToTheLastColumnMovesNoRow) {
  write_file(dir_ / "data.bin", counting_bytes(0x40));
  PtyOptions o = with_files({"data.bin"});
  const bool named = *GetParam().name != '\0';
  if (named) o.env.emplace_back("ZIMB_MACHINE", GetParam().name);
  PtySession& s = start(o, !named);
  ASSERT_TRUE(ready(s));
  const std::string top = hex_row(0, counting_bytes(16));
  const std::string mode = hex_mode_line("data.bin", "data.bin", false, 0, 1);
  ASSERT_TRUE(s.wait_for_row(0, top)) << report(s);
  const std::string prompt = "Visit file: ";
  const std::string reply(80 - prompt.size(), 'n');
  s.send("\x18\x16");  // Ctl-X,Ctl-V: file-visit
  ASSERT_TRUE(s.wait_for_row(kEchoRow, prompt)) << report(s);
  s.send(reply);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, prompt + reply)) << report(s);
  s.send("\x7f");
  EXPECT_TRUE(s.wait_for_row(kEchoRow, prompt + reply.substr(1))) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(kEchoRow, 79)) << report(s);
  s.send("x");
  EXPECT_TRUE(s.wait_for_row(kEchoRow, prompt + reply.substr(1) + "x")) << report(s);
  EXPECT_EQ(s.row_text(0), top);
  EXPECT_EQ(s.row_text(kModeRow), mode);
  s.send(kCtlG);
  EXPECT_TRUE(s.wait_quiet(150));
  EXPECT_EQ(s.row_text(0), top);
  EXPECT_EQ(s.row_text(kModeRow), mode);
}

// The terminal's Backspace key sends 7Fh. On the PC console (what a user
// gets by default) it is the PC's Backspace: Esc,Backspace leaves the ASCII
// view for hex and deletes nothing, and Backspace alone deletes back a byte.
// The ANSI console takes 7Fh as Rubout: there Esc,Backspace deletes back a
// unit, and Esc,Ctl-H is the way to hex.
TEST_F(ZimbTest, BackspaceAfterEscIsDisplayHexOnThePcConsole) {
  write_file(dir_ / "abcd.bin", "ABCD");
  {
    PtySession& s = start(with_files({"abcd.bin"}), true);
    ASSERT_TRUE(ready(s));
    s.send("\x1b\x01");  // display-ascii
    ASSERT_TRUE(s.wait_for_text(kModeRow, "ASCII")) << report(s);
    s.send("\x06\x06\x1b\x7f");  // to the C, then Esc,Backspace
    EXPECT_TRUE(s.wait_for_row(0, hex_row(0, "ABCD"))) << report(s);
    EXPECT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("abcd.bin", "abcd.bin", false, 2, 1))) << report(s);
    s.send("\x7f");
    EXPECT_TRUE(s.wait_for_row(0, hex_row(0, "ACD"))) << report(s);
  }
  {
    PtySession& s = start(with_files({"abcd.bin"}));
    ASSERT_TRUE(ready(s));
    s.send("\x1b\x01\x06\x06\x1b\x7f");
    EXPECT_TRUE(wait_for_prefix(s, kModeRow, "ZIMB *I")) << report(s);
    EXPECT_TRUE(s.wait_for_text(kModeRow, "ASCII")) << report(s);
    s.send("\x1b\x08");  // display-hex
    EXPECT_TRUE(s.wait_for_row(0, hex_row(0, "ACD"))) << report(s);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConsoleTest,
                         ::testing::Values(Console{""}, Console{"ibm"}, Console{"wang"}, Console{"wang-pc"}),
                         console_name);

}  // namespace
}  // namespace zimb_e2e
