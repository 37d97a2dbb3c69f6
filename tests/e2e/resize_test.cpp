// A terminal resized under the editor: made too small, it shows one line that
// asks for a larger terminal and nothing else while keys typed meanwhile wait;
// made large enough again, the whole screen is drawn at once and those keys
// take effect. On the plain console (whose output the editor sends itself)
// and on the PC console (an emulated screen mirrored to the terminal).
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

class ResizeTest : public ZimbTest, public ::testing::WithParamInterface<const char*> {};

bool only_notice_shown(PtySession& s, int rows) {
  if (s.row_text(0).find("Make the terminal at least 80x25") != 0) return false;
  for (int row = 1; row < rows; ++row)
    if (s.row_text(row).find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

TEST_P(ResizeTest, TooSmallShowsNoticeAndKeepsKeysUntilLargeEnough) {
  const std::string bytes = "0123456789abcdefghijklmnopqrstuv";
  write_file(dir_ / "data.bin", bytes);
  PtyOptions options = with_files({"data.bin"});
  options.env.emplace_back("ZIMB_MACHINE", GetParam());
  PtySession& s = start(options);
  ASSERT_TRUE(ready(s));

  s.resize(20, 60);
  ASSERT_TRUE(s.wait_until([&] { return only_notice_shown(s, 20); })) << report(s);
  EXPECT_NE(s.row_text(0).find("(it has 60x20)"), std::string::npos) << report(s);

  s.send("\x06\x06\x06");  // Ctl-F three times: kept, nothing drawn
  ASSERT_TRUE(s.wait_quiet(300));
  EXPECT_TRUE(only_notice_shown(s, 20)) << report(s);

  s.resize(25, 80);
  ASSERT_TRUE(s.wait_for_text(kModeRow, "CURSOR=00000001,")) << report(s);
  EXPECT_TRUE(s.wait_for_row(0, hex_row(0, bytes.substr(0, 16)))) << report(s);
  EXPECT_TRUE(s.wait_for_row(1, hex_row(0x10, bytes.substr(16)))) << report(s);
  EXPECT_TRUE(s.row_all_reverse(kModeRow)) << report(s);
  EXPECT_EQ(s.row_text(0).find("Make the terminal"), std::string::npos);

  // Larger: the screen takes every row at once, without a key; the window
  // grows to the new height and its mode line moves to the row above the
  // echo line.
  s.resize(30, 100);
  ASSERT_TRUE(s.wait_for_text(28, "CURSOR=00000001,")) << report(s);
  EXPECT_TRUE(s.wait_for_text(0, hex_row(0, bytes.substr(0, 16)))) << report(s);
  EXPECT_TRUE(s.row_all_reverse(28)) << report(s);
  EXPECT_EQ(s.row_text(kModeRow).find_first_not_of(' '), std::string::npos) << report(s);

  // A prompt being answered is shown again after a change of size.
  s.send("\x1bx");
  ASSERT_TRUE(s.wait_for_text(29, ": ")) << report(s);
  s.send("disp");
  ASSERT_TRUE(s.wait_for_text(29, "disp")) << report(s);
  // 40 rows leave the window the rows of 80x25 and more: the values pane
  // (7 rows at this width) comes below it.
  s.resize(40, 120);
  ASSERT_TRUE(s.wait_for_text(31, "CURSOR=00000001,")) << report(s);
  EXPECT_TRUE(s.wait_for_text(39, "disp")) << report(s);
  EXPECT_EQ(s.row_text(32).substr(0, 6), "u16le ") << report(s);
  s.send("lay-hex\r");
  ASSERT_TRUE(s.wait_for_text(31, "HEX")) << report(s);

  s.send(kCtlXCtlC);
  EXPECT_TRUE(s.wait_exit().has_value()) << report(s);
}

// The screen is the terminal's on both consoles: rows of as many bytes as
// fit, the mode line above the values pane (shown on screens this tall), the
// echo line on the last row; a resize lays the rows out for the new width at
// once.
TEST_P(ResizeTest, TheWholeTerminalIsUsed) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  write_file(dir_ / "data.bin", bytes);
  PtyOptions options = with_files({"data.bin"});
  options.env.emplace_back("ZIMB_MACHINE", GetParam());
  options.rows = 43;
  options.cols = 132;
  PtySession& s = start(options);
  ASSERT_TRUE(s.wait_for_row(0, hex_row(0, bytes.substr(0, 24), 24, 132))) << report(s);
  EXPECT_TRUE(s.wait_for_row(1, hex_row(24, bytes.substr(24, 24), 24, 132))) << report(s);
  EXPECT_TRUE(s.wait_for_text(34, "CURSOR=00000000,")) << report(s);
  EXPECT_TRUE(s.row_all_reverse(34)) << report(s);
  EXPECT_EQ(s.row_text(35).substr(0, 9), "u16le 256") << report(s);  // 7 rows of values
  EXPECT_TRUE(s.wait_for_text(42, "Read 100 bytes")) << report(s);

  s.resize(70, 240);
  ASSERT_TRUE(s.wait_for_row(0, hex_row(0, bytes.substr(0, 48), 48, 240))) << report(s);
  EXPECT_TRUE(s.wait_for_row(5, hex_row(240, bytes.substr(240), 48, 240))) << report(s);
  EXPECT_TRUE(s.wait_for_text(64, "CURSOR=00000000,")) << report(s);
  EXPECT_TRUE(s.row_all_reverse(64)) << report(s);
  EXPECT_EQ(s.row_text(65).substr(0, 9), "u16le 256") << report(s);  // 4 rows of values
  s.send(kCtlXCtlC);
  EXPECT_TRUE(s.wait_exit().has_value()) << report(s);
}

// The terminal resized while a shell runs from the editor: back in the
// editor, the screen takes the new size at once.
TEST_P(ResizeTest, AResizeDuringTheShellIsTakenOnReturn) {
  const std::filesystem::path shell = dir_ / "waitsh";
  {
    std::ofstream script(shell);
    script << "#!/bin/sh\nprintf 'shell waiting\\n'\nread reply\nexit 0\n";
  }
  ASSERT_EQ(::chmod(shell.c_str(), 0755), 0);
  write_file(dir_ / "data.bin", "0123456789abcdef");
  PtyOptions options = with_files({"data.bin"});
  options.env.emplace_back("ZIMB_MACHINE", GetParam());
  options.env.emplace_back("SHELL", shell.string());
  options.env.emplace_back("COMSPEC", "");
  PtySession& s = start(options);
  ASSERT_TRUE(ready(s));
  s.send(kCtlXC);
  ASSERT_TRUE(s.wait_until([&] {
    for (int r = 0; r < 25; ++r)
      if (s.row_text(r).find("shell waiting") != std::string::npos) return true;
    return false;
  })) << report(s);
  s.resize(43, 132);
  s.send(kReturn);
  ASSERT_TRUE(s.wait_for_text(34, "CURSOR=00000000,")) << report(s);  // above 7 rows of values
  EXPECT_TRUE(s.row_all_reverse(34)) << report(s);
  s.send(kCtlXCtlC);
  EXPECT_TRUE(s.wait_exit().has_value()) << report(s);
}

// A search pattern being typed is a prompt the editor draws as a message:
// resized, the terminal shows it again with the pattern so far, the cursor on
// the digit being typed, and the search goes on with it.
TEST_P(ResizeTest, ASearchPromptIsDrawnAgainAfterAResize) {
  write_file(dir_ / "data.bin", "0123456789abcdef");
  PtyOptions options = with_files({"data.bin"});
  options.env.emplace_back("ZIMB_MACHINE", GetParam());
  PtySession& s = start(options);
  ASSERT_TRUE(ready(s));
  const std::string prompt = " Search String; Curs = 1, 1 Len = 1 => 37";
  s.send("\x1bS37");
  ASSERT_TRUE(s.wait_for_text(kEchoRow, prompt)) << report(s);
  s.resize(30, 100);
  ASSERT_TRUE(s.wait_for_text(28, "CURSOR=00000000,")) << report(s);
  EXPECT_TRUE(s.wait_for_text(29, prompt)) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(29, static_cast<int>(prompt.size()) + 1)) << report(s);
  s.send("38\r");
  EXPECT_TRUE(s.wait_for_text(28, "CURSOR=00000007,")) << report(s);
  s.send(kCtlXCtlC);
  EXPECT_TRUE(s.wait_exit().has_value()) << report(s);
}

INSTANTIATE_TEST_SUITE_P(Consoles, ResizeTest, ::testing::Values("ansi", "ibm"));

}  // namespace
}  // namespace zimb_e2e
