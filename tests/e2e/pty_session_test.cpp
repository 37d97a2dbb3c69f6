// The harness checked against the shell, so that a failing editor test can be
// trusted to be about the editor: screen and attributes, keys in, standard
// error apart, window size and environment, exit status, signals, and a mode
// check that does see a terminal left in raw mode.
#include <sys/wait.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "e2e/pty_session.h"

namespace zimb_e2e {
namespace {

// Small shell scripts with known effects run under a PtySession, and the tests compare what it
// reports with what the script must have done. shell() wraps a script as the arguments of /bin/sh.
// Each test waits for text or for the exit before it looks at the screen or the modes, because the
// session reads output only during a wait.
PtyOptions shell(const std::string& script) {
  PtyOptions o;
  o.args = {"-c", script};
  return o;
}

TEST(PtySession, ShowsTextAndInverseVideoAndExitStatus) {
  PtySession s("/bin/sh", shell("printf '\\033[7mhi\\033[0m there\\a'; exit 3"));
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_for_text(0, "hi there")) << s.screen_dump();
  EXPECT_TRUE(s.is_reverse(0, 0));
  EXPECT_TRUE(s.is_reverse(0, 1));
  // The reset comes right after "hi", so inverse video covers columns 0 and 1 and ends before the
  // blank.
  EXPECT_FALSE(s.is_reverse(0, 2));
  EXPECT_FALSE(s.row_all_reverse(0));
  EXPECT_FALSE(s.pen_reverse());
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 3);
  // Counted after the exit, since the bell follows the text and may arrive in a later read.
  EXPECT_EQ(s.bell_count(), 1);
  EXPECT_EQ(s.cursor(), std::make_pair(0, 8));
}

TEST(PtySession, KeepsStandardErrorOffTheScreen) {
  PtySession s("/bin/sh", shell("echo out; echo err >&2"));
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_exit().has_value());
  EXPECT_EQ(s.row_text(0).substr(0, 4), "out ");
  // On a shared terminal "err" would have landed here, below "out".
  EXPECT_EQ(s.row_text(1), std::string(80, ' '));
  EXPECT_EQ(s.stderr_text(), "err\n");
}

TEST(PtySession, GivesSizeEnvironmentAndDirectory) {
  std::string dir = std::filesystem::temp_directory_path().string();
  PtyOptions o = shell("stty size; echo \"$TERM $ZIMB_MACHINE $HOME\"; pwd");
  o.env = {{"ZIMB_MACHINE", "ibm"}};
  o.cwd = dir;
  // Unlike the defaults of 25 and 80, so ignored options would show.
  o.rows = 24;
  o.cols = 79;
  PtySession s("/bin/sh", o);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_exit().has_value());
  EXPECT_EQ(s.row_text(0).substr(0, 6), "24 79 ") << s.screen_dump();
  // "xterm ibm " is 10 characters; the eleventh extra one is the blank that proves the directory
  // name ends there. HOME was not given and so equals cwd.
  EXPECT_EQ(s.row_text(1).substr(0, dir.size() + 11), "xterm ibm " + dir + " ");
  EXPECT_EQ(s.row_text(2).substr(0, dir.size() + 1), dir + " ");
  EXPECT_EQ(s.row_text(0).size(), 79u);
}

TEST(PtySession, SeesTheModesTheProgramLeaves) {
  PtySession raw("/bin/sh", shell("stty raw -echo; exit 0"));
  ASSERT_TRUE(raw.wait_exit().has_value());
  EXPECT_FALSE(same_line_discipline(raw.modes(), raw.modes_before()));
  EXPECT_EQ(raw.modes().c_lflag & (ICANON | ECHO), 0u);
  // Both flags were on at the start, so their absence above is the script's doing.
  EXPECT_NE(raw.modes_before().c_lflag & ICANON, 0u);
  EXPECT_NE(raw.modes_before().c_lflag & ECHO, 0u);

  PtySession restored("/bin/sh", shell("s=$(stty -g); stty raw -echo; stty \"$s\""));
  ASSERT_TRUE(restored.wait_exit().has_value());
  EXPECT_TRUE(same_line_discipline(restored.modes(), restored.modes_before()));
}

TEST(PtySession, SendsKeysAndSignals) {
  // exec puts sleep in the shell's place, so the signal reaches the process whose status is
  // collected.
  PtySession s("/bin/sh", shell("read line; echo \"got $line\"; exec sleep 20"));
  ASSERT_TRUE(s.started());
  // The terminal turns the carriage return into the line end that read needs, and its echo fills
  // row 0, which puts the answer on row 1.
  s.send("abc\r");
  ASSERT_TRUE(s.wait_for_text(1, "got abc")) << s.screen_dump();
  EXPECT_TRUE(s.wait_quiet(100));
  // Waits must also fail properly: the child is alive but silent, so these two can end only by
  // timeout.
  EXPECT_FALSE(s.wait_for_text(5, "never shown", 200));
  EXPECT_FALSE(s.wait_exit(100).has_value());
  s.signal(SIGTERM);
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
}

}  // namespace
}  // namespace zimb_e2e
