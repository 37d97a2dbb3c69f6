// The editor stopped and continued as a job of a shell with job control: by
// its suspend command (Esc,Ctl-Z) or a SIGTSTP from outside, it gives the
// terminal back; brought back with fg, it is in raw mode on its own screen
// again, so Ctl-C is a key and not the end of the edits.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

constexpr const char* kSuspend = "\x1b\x1a";  // Esc,Ctl-Z
constexpr const char* kPrompt = "$ ";

class SuspendTest : public ZimbTest {
 protected:
  // An interactive shell on the terminal, with a prompt of its own, that
  // writes its prompt and job reports there too.
  PtySession& start_shell() {
    PtyOptions options;
    options.cwd = dir_;
    options.env = {{"PS1", kPrompt}, {"ZIMB_MACHINE", "ansi"}, {"HISTFILE", "/dev/null"}};
    options.args = {"-c", "exec /bin/bash --norc --noprofile -i 2>&1"};
    session_ = std::make_unique<PtySession>("/bin/sh", options);
    return *session_;
  }
  static bool shows(PtySession& s, const std::string& text) {
    return s.wait_until([&] { return s.screen_dump().find(text) != std::string::npos; });
  }
  // The editor is the shell's job again, in raw mode: a command key acts at
  // once, with no line end after it.
  static ::testing::AssertionResult back_in_raw_mode(PtySession& s) {
    if (!s.wait_for_text(kModeRow, "ZIMB *")) return ::testing::AssertionFailure() << "not back; " << report(s);
    s.send(kEscCtlV);
    if (!s.wait_for_row(kEchoRow, kVersion)) return ::testing::AssertionFailure() << "keys wait; " << report(s);
    return ::testing::AssertionSuccess();
  }
  // Ctl-C is quit-no-save's key: it asks, and the edits are still there.
  static void quit_with_ctl_c(PtySession& s) {
    s.send(kCtlC);
    ASSERT_TRUE(s.wait_for_text(kEchoRow, "[y/n]? ")) << report(s);
    s.send(std::string("y") + kReturn);
    ASSERT_TRUE(s.wait_quiet(200));
    s.send("echo exited:$?\r");  // how the job ended, as the shell saw it
    ASSERT_TRUE(shows(s, "exited:0")) << report(s);
  }
};

std::string job(const std::string& command) { return command + "\r"; }

TEST_F(SuspendTest, TheSuspendKeyStopsTheJobAndFgBringsItBack) {
  write_file(dir_ / "data.bin", "ABCDEFGH");
  PtySession& s = start_shell();
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(shows(s, kPrompt)) << report(s);
  s.send(job(std::string(ZIMB_BINARY) + " data.bin"));
  ASSERT_TRUE(s.wait_for_text(kModeRow, "CURSOR=")) << report(s);
  s.send("7a");
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB *")) << report(s);
  s.send(kSuspend);
  ASSERT_TRUE(shows(s, "Stopped")) << report(s);  // the shell's screen, its job stopped
  s.send("fg\r");
  ASSERT_TRUE(back_in_raw_mode(s));
  quit_with_ctl_c(s);
}

TEST_F(SuspendTest, ASigtstpFromOutsideStopsItTheSameWay) {
  write_file(dir_ / "data.bin", "ABCDEFGH");
  PtySession& s = start_shell();
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(shows(s, kPrompt)) << report(s);
  // The job's process writes its number, then becomes the editor.
  s.send(job("sh -c 'echo $$ > zimb.pid; exec " + std::string(ZIMB_BINARY) + " data.bin'"));
  ASSERT_TRUE(s.wait_for_text(kModeRow, "CURSOR=")) << report(s);
  pid_t editor = 0;
  std::ifstream(dir_ / "zimb.pid") >> editor;
  ASSERT_GT(editor, 0);
  s.send("7a");
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB *")) << report(s);
  ASSERT_EQ(::kill(editor, SIGTSTP), 0);
  ASSERT_TRUE(shows(s, "Stopped")) << report(s);
  s.send("fg\r");
  ASSERT_TRUE(back_in_raw_mode(s));
  quit_with_ctl_c(s);
}

// Started with no shell to stop for (the editor leads its own session), it
// says so and goes on in raw mode.
TEST_F(ZimbTest, SuspendWithoutAShellSaysSoAndGoesOn) {
  PtySession& s = start();
  ASSERT_TRUE(ready(s));
  s.send(kSuspend);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "ERROR: Cannot suspend: no shell with job control started the editor"))
      << report(s);
  EXPECT_FALSE(same_line_discipline(s.modes(), s.modes_before())) << "not in raw mode";
  s.send(kEscCtlV);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
}

// Started with stops ignored, the editor keeps them ignored, even as a job
// of a shell with job control: a SIGTSTP changes nothing, and suspend says
// it cannot.
TEST_F(SuspendTest, StartedWithStopsIgnoredItKeepsThemSo) {
  PtySession& s = start_shell();
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(shows(s, kPrompt)) << report(s);
  s.send(job("(trap '' TSTP; echo $BASHPID > zimb.pid; exec " + std::string(ZIMB_BINARY) + ")"));
  ASSERT_TRUE(s.wait_for_text(kModeRow, "CURSOR=")) << report(s);
  pid_t editor = 0;
  std::ifstream(dir_ / "zimb.pid") >> editor;
  ASSERT_GT(editor, 0);
  ASSERT_EQ(::kill(editor, SIGTSTP), 0);
  ASSERT_TRUE(s.wait_quiet(300));
  EXPECT_EQ(s.screen_dump().find("Stopped"), std::string::npos) << report(s);
  s.send(kSuspend);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "ERROR: Cannot suspend: no shell with job control started the editor"))
      << report(s);
  s.send(kEscCtlV);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
}

// Stops, continues and resizes in quick succession (the stops are dropped:
// no shell waits for them, but the handler gives the terminal back each
// time) leave the editor in raw mode on its own screen, at the last size.
TEST_F(ZimbTest, AStormOfStopsAndResizesLeavesItWhole) {
  write_file(dir_ / "data.bin", "ABCDEFGH");
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));
  for (int i = 0; i < 12; ++i) {
    s.signal(i % 3 == 2 ? SIGCONT : SIGTSTP);
    if (i % 2 == 1) s.resize(i % 4 == 1 ? 30 : 25, i % 4 == 1 ? 100 : 80);
  }
  s.resize(30, 100);
  ASSERT_TRUE(s.wait_for_text(28, "CURSOR=")) << report(s);
  EXPECT_FALSE(same_line_discipline(s.modes(), s.modes_before())) << "not in raw mode";
  s.send("7a");
  s.send(kEscCtlV);
  EXPECT_TRUE(s.wait_for_text(29, kVersion)) << report(s);
  EXPECT_TRUE(s.wait_for_text(28, "ZIMB *")) << report(s);
  EXPECT_EQ(s.row_text(0).substr(0, 15), "          0: 7A") << report(s);
}

}  // namespace
}  // namespace zimb_e2e
