// The example bindings file as a user's zimbrc on a real terminal: on the
// ANSI console, which binds no terminal keys of its own, the arrows, Home and
// End of an xterm move the cursor once the file is read at start-up.
#include <filesystem>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

TEST_F(ZimbTest, ExampleZimbrcBindsTheAnsiConsolesArrows) {
  std::filesystem::copy_file(std::filesystem::path(ZIMB_SOURCE_DIR) / "doc/zimbrc.example", dir_ / "zimbrc");
  write_file(dir_ / "data.bin", std::string(0x40, 'x'));
  PtySession& s = start(with_files({"data.bin"}));  // HOME is the test's directory
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(s.wait_for_cursor(0, 13)) << report(s);

  s.send("\x1b[B");  // down
  EXPECT_TRUE(s.wait_for_cursor(1, 13)) << report(s);
  s.send("\x1b[C");  // right: the second digit of the byte
  EXPECT_TRUE(s.wait_for_cursor(1, 14)) << report(s);
  s.send("\x1b[D\x1b[A");  // left, up
  EXPECT_TRUE(s.wait_for_cursor(0, 13)) << report(s);
  s.send("\x1b[F");  // End
  EXPECT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", false, 0x40, 1))) << report(s);
  s.send("\x1b[H");  // Home
  EXPECT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", false, 0, 1))) << report(s);
  EXPECT_EQ(s.bell_count(), 0) << "a key was not bound";
}

}  // namespace
}  // namespace zimb_e2e
