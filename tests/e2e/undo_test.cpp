// Undo and redo on a real terminal with the PC console a user gets by
// default: digits typed over a file's bytes, Ctl-_ putting the bytes as read
// back (and the changed mark off), Esc,_ putting the typing back again, and
// Ctl-X,U undoing on any console.
#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

inline constexpr const char* kCtlUnderscore = "\x1f";  // undo on the PC console
inline constexpr const char* kCtlXU = "\x18" "U";       // undo
inline constexpr const char* kEscUnderscore = "\x1b_";  // redo

// Twenty bytes: a full row and a short second one.
const std::string kOriginal = std::string("ABCDEFGH\x00\x01\x7F\x80\xFF\n\r\t", 16) + "wxyz";

::testing::AssertionResult shows(PtySession& s, const std::string& bytes) {
  if (s.wait_for_row(0, hex_row(0, bytes.substr(0, 16))) &&
      s.wait_for_row(1, hex_row(0x10, bytes.substr(16))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rows differ; " << report(s);
}

// Four digits over bytes 0 and 1 are one run of typing: one undo takes both
// bytes back and the buffer is as read again; redo brings both back.
TEST_F(ZimbTest, UndoTakesTypedDigitsBackAndRedoPutsThemAgain) {
  write_file(dir_ / "data.bin", kOriginal);
  PtySession& s = start(with_files({"data.bin"}), /*default_console=*/true);
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(shows(s, kOriginal));
  EXPECT_EQ(s.row_text(kModeRow), hex_mode_line("data.bin", "data.bin", false, 0, 1));

  s.send("7a63");
  std::string typed = kOriginal;
  typed[0] = '\x7A';
  typed[1] = '\x63';
  ASSERT_TRUE(shows(s, typed));
  ASSERT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", true, 2, 1))) << report(s);

  s.send(kCtlUnderscore);
  ASSERT_TRUE(shows(s, kOriginal));
  EXPECT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", false, 0, 1))) << report(s);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "Undo: 2 bytes overwritten at 0")) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(0, 13)) << report(s);

  s.send(kEscUnderscore);
  ASSERT_TRUE(shows(s, typed));
  EXPECT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", true, 0, 1))) << report(s);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "Redo: 2 bytes overwritten at 0")) << report(s);

  // Nothing is left to redo, and the file on disk was never written.
  s.send(kEscUnderscore);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "Nothing to redo")) << report(s);
  s.send(kCtlXU);
  ASSERT_TRUE(shows(s, kOriginal));
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "Undo: 2 bytes overwritten at 0")) << report(s);
  EXPECT_EQ(read_file(dir_ / "data.bin"), kOriginal);
  EXPECT_EQ(s.stderr_text(), "");
}

// ZIMB_UNDO_MIB=0 turns undo off: the editor says so as it starts, and undo
// says so again instead of taking the typing back.
TEST_F(ZimbTest, UndoOffIsSaidAtStartAndByUndo) {
  write_file(dir_ / "data.bin", kOriginal);
  PtyOptions options = with_files({"data.bin"});
  options.env.emplace_back("ZIMB_UNDO_MIB", "0");
  PtySession& s = start(options);
  ASSERT_TRUE(ready(s));
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "Undo is off (ZIMB_UNDO_MIB=0)")) << report(s);
  s.send("7a");
  std::string typed = kOriginal;
  typed[0] = '\x7A';
  ASSERT_TRUE(shows(s, typed));
  s.send(kCtlXU);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "Undo is off (ZIMB_UNDO_MIB=0)")) << report(s);
  EXPECT_TRUE(shows(s, typed));
  EXPECT_EQ(s.stderr_text(), "");
}

}  // namespace
}  // namespace zimb_e2e
