// Leaving the editor on a real terminal: the quit keys end it with status 0
// (asking first when a buffer has changed), and a quit or a terminating
// signal puts the terminal back in the modes it had before the editor started.
#include <termios.h>

#include <csignal>
#include <cstring>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

struct QuitKey {
  const char* name;
  const char* bytes;
  friend void PrintTo(const QuitKey& key, std::ostream* os) { *os << key.name; }
};

std::string quit_key_name(const ::testing::TestParamInfo<QuitKey>& param) {
  return param.param.name;
}

class QuitTest : public ZimbTest, public ::testing::WithParamInterface<QuitKey> {};

// With no buffer changed the quit asks nothing: the editor leaves normal video
// and the cursor at the start of the erased bottom row, for the shell prompt.
// That row is seen on a terminal without an alternate screen; on one with it
// the user's own screen comes back (alternate_screen_test.cpp).
TEST_P(QuitTest, ExitsWithZeroAndRestoresTheTerminal) {
  PtyOptions options;
  options.env = {{"TERM", "vt100"}};
  PtySession& s = start(options);
  ASSERT_TRUE(ready(s));
  ASSERT_FALSE(same_line_discipline(s.modes(), s.modes_before())) << "not in raw mode";
  s.send(GetParam().bytes);
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_status(*status);
  EXPECT_TRUE(modes_restored(s));
  EXPECT_FALSE(s.pen_reverse());
  EXPECT_EQ(s.cursor(), std::make_pair(kEchoRow, 0)) << report(s);
  EXPECT_EQ(s.row_text(kEchoRow), std::string(80, ' '));
  EXPECT_EQ(s.stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitTest,
                         ::testing::Values(QuitKey{"CtlX_CtlC", kCtlXCtlC}, QuitKey{"CtlC", kCtlC}),
                         quit_key_name);

// A changed buffer makes the quit ask first; "n" keeps the editor running,
// "y" ends it as before.
TEST_F(ZimbTest, QuitAsksFirstWhenABufferChanged) {
  PtySession& s = start();
  ASSERT_TRUE(ready(s));
  s.send("4");
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB *I main")) << report(s);
  const std::string question = "quit-no-save [y/n]? ";
  s.send(kCtlXCtlC);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, question)) << report(s);
  s.send(std::string("n") + kReturn);
  s.send(kEscCtlV);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
  s.send(kCtlXCtlC);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, question)) << report(s);
  s.send(std::string("y") + kReturn);
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_status(*status);
  EXPECT_TRUE(modes_restored(s));
}

std::string signal_name(const ::testing::TestParamInfo<int>& param) {
  return sigabbrev_np(param.param);
}

class SignalTest : public ZimbTest, public ::testing::WithParamInterface<int> {};

// The editor puts the terminal back and then dies of the signal, so that its
// parent sees why it ended. A fault signal sent by another program ends it
// too (a file is open, so the guard of mapped files sees SIGBUS first).
TEST_P(SignalTest, RestoresTheTerminalAndEndsByTheSignal) {
  write_file(dir_ / "data.bin", "ABCDEFGH");
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));
  ASSERT_FALSE(same_line_discipline(s.modes(), s.modes_before())) << "not in raw mode";
  s.signal(GetParam());
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(ended_by_signal(s, *status, GetParam()));
  EXPECT_TRUE(modes_restored(s));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGBUS, SIGABRT),
                         signal_name);


class EmergencySaveTest : public ZimbTest, public ::testing::WithParamInterface<int> {};

// A hang-up or a termination with a changed buffer saves it aside first: to
// "<file>.save", or ".save.1" when that exists; the file itself, its backup
// and the older .save stay as they were, and standard error names the file.
TEST_P(EmergencySaveTest, ChangedBuffersAreSavedAsideAndTheProgramEndsByTheSignal) {
  const std::string original = "ABCDEFGH";
  write_file(dir_ / "data.bin", original);
  const bool taken = GetParam() == SIGTERM;
  if (taken) write_file(dir_ / "data.bin.save", "older");
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));
  auto status = change_then_signal(s, GetParam());
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam()) << describe_status(*status);
  EXPECT_TRUE(modes_restored(s));
  const std::string saved_name = taken ? "data.bin.save.1" : "data.bin.save";
  EXPECT_EQ(read_file(dir_ / saved_name), "zBCDEFGH");
  EXPECT_EQ(read_file(dir_ / "data.bin"), original);
  if (taken) {
    EXPECT_EQ(read_file(dir_ / "data.bin.save"), "older");
  }
  EXPECT_EQ(s.stderr_text(), "zimb: saved data.bin to " + saved_name + "\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, EmergencySaveTest, ::testing::Values(SIGHUP, SIGTERM, SIGINT, SIGQUIT), signal_name);


// ZIMB_CHECK=1 runs the store's checker after every command of a real
// session; an edit, a save and a quit report nothing anywhere.
TEST_F(ZimbTest, CheckedSessionReportsNothing) {
  write_file(dir_ / "data.bin", "ABCDEFGH");
  PtyOptions o = with_files({"data.bin"});
  o.env.push_back({"ZIMB_CHECK", "1"});
  PtySession& s = start(o);
  ASSERT_TRUE(ready(s));
  s.send("7a");
  s.send(kCtlXCtlS);
  ASSERT_TRUE(s.wait_for_text(kEchoRow, "Wrote 8 bytes")) << report(s);
  s.send(kCtlXCtlC);
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_status(*status);
  EXPECT_EQ(s.stderr_text(), "");
  EXPECT_EQ(read_file(dir_ / "data.bin"), "zBCDEFGH");
}

}  // namespace
}  // namespace zimb_e2e
