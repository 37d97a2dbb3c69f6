// The user's own screen is given back: what the terminal showed before the
// editor started is there again after a quit, while a shell escape runs, and
// after a hang-up, a termination or a fatal signal, and the editor's screen
// does not remain. A terminal without an alternate screen is never sent the
// sequences.
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <fstream>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

constexpr const char* kEarlier[] = {"$ ls -l earlier-output", "-rw-r--r-- 1 user user 8 data.bin"};
constexpr const char* kAlternateScreen = "\x1b[?1049";

PtyOptions after_earlier_output(PtyOptions options = {}, std::vector<std::pair<std::string, std::string>> env = {}) {
  options.env.insert(options.env.end(), env.begin(), env.end());
  options.printed_first = std::string(kEarlier[0]) + "\n" + kEarlier[1] + "\n";
  return options;
}

bool screen_shows(const PtySession& s, const std::string& text) {
  for (int r = 0; r <= kEchoRow; ++r)
    if (s.row_text(r).find(text) != std::string::npos) return true;
  return false;
}

// The two earlier lines on the top rows, and nothing of the editor's screen.
::testing::AssertionResult own_screen_shown(PtySession& s) {
  for (int r = 0; r < 2; ++r) {
    std::string want = kEarlier[r];
    want.resize(80, ' ');
    if (s.row_text(r) != want) return ::testing::AssertionFailure() << "row " << r << " differs; " << report(s);
  }
  if (screen_shows(s, "CURSOR=")) return ::testing::AssertionFailure() << "the editor's screen remains; " << report(s);
  return ::testing::AssertionSuccess();
}

struct Console {
  const char* name;
  const char* machine;
  friend void PrintTo(const Console& c, std::ostream* os) { *os << c.name; }
};

class GivenBackOnQuit : public ZimbTest, public ::testing::WithParamInterface<Console> {};

// The editor draws over the whole screen while it runs; at the quit the
// earlier output is back and the cursor under it, where the shell's next
// prompt goes.
TEST_P(GivenBackOnQuit, EarlierOutputIsBackAndTheCursorUnderIt) {
  PtySession& s = start(after_earlier_output({}, {{"ZIMB_MACHINE", GetParam().machine}}));
  ASSERT_TRUE(ready(s));
  EXPECT_FALSE(screen_shows(s, kEarlier[1])) << report(s);
  s.send(kCtlXCtlC);
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_status(*status);
  EXPECT_TRUE(own_screen_shown(s));
  EXPECT_EQ(s.cursor(), std::make_pair(2, 0));
  EXPECT_FALSE(s.pen_reverse());
  EXPECT_TRUE(modes_restored(s));
}

INSTANTIATE_TEST_SUITE_P(Consoles, GivenBackOnQuit,
                         ::testing::Values(Console{"Ansi", "ansi"}, Console{"Ibm", "ibm"}, Console{"Wang", "wang"}),
                         [](const auto& param) { return std::string(param.param.name); });

// The shell runs on the user's screen, below the earlier output, and the
// editor's screen comes back whole when it ends; after the quit the user's
// screen holds what the shell wrote too.
TEST_F(ZimbTest, ShellEscapeRunsOnTheUsersScreen) {
  const std::filesystem::path shell = dir_ / "waitsh";
  {
    std::ofstream script(shell);
    // Each run says its number: the user's screen keeps what the first said.
    script << "#!/bin/sh\nn=$(cat runs 2>/dev/null || echo 0)\nn=$((n + 1))\necho $n > runs\n"
              "printf 'shell running %s\\n' $n\nread reply\nexit 0\n";
  }
  ASSERT_EQ(::chmod(shell.c_str(), 0755), 0);
  PtySession& s = start(after_earlier_output({}, {{"SHELL", shell.string()}, {"COMSPEC", ""}}));
  ASSERT_TRUE(ready(s));
  const std::string mode_line = s.row_text(kModeRow);

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    s.send(kCtlXC);
    const std::string running = "shell running " + std::to_string(run);
    ASSERT_TRUE(s.wait_until([&] { return screen_shows(s, running); })) << report(s);
    EXPECT_TRUE(own_screen_shown(s));
    EXPECT_TRUE(same_line_discipline(s.modes(), s.modes_before())) << "the shell has no normal terminal";
    s.send(kReturn);  // the shell ends
    ASSERT_TRUE(s.wait_until([&] { return s.row_text(kModeRow) == mode_line; })) << report(s);
    EXPECT_FALSE(screen_shows(s, kEarlier[1])) << report(s);
    EXPECT_FALSE(screen_shows(s, "shell running")) << report(s);
    s.send(kEscCtlV);  // keys reach the editor again
    ASSERT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
  }

  s.send(kCtlXCtlC);
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_status(*status);
  EXPECT_TRUE(own_screen_shown(s));
  EXPECT_TRUE(screen_shows(s, "shell running"));
}

class GivenBackOnSignal : public ZimbTest, public ::testing::WithParamInterface<int> {};

// A hang-up or termination ends the editor after the changed buffer is saved
// aside; a fatal signal ends it at once. Either way the user's screen is back
// before it ends.
TEST_P(GivenBackOnSignal, EarlierOutputIsBackWhenTheSignalEndsTheEditor) {
  write_file(dir_ / "data.bin", "ABCDEFGH");
  PtySession& s = start(after_earlier_output(with_files({"data.bin"})));
  ASSERT_TRUE(ready(s));
  auto status = change_then_signal(s, GetParam());
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(ended_by_signal(s, *status, GetParam()));
  EXPECT_TRUE(own_screen_shown(s));
  EXPECT_TRUE(modes_restored(s));
}

INSTANTIATE_TEST_SUITE_P(Signals, GivenBackOnSignal, ::testing::Values(SIGHUP, SIGTERM, SIGSEGV, SIGBUS, SIGABRT),
                         [](const auto& param) { return std::string(sigabbrev_np(param.param)); });

class WithoutAlternateScreen : public ZimbTest, public ::testing::WithParamInterface<const char*> {};

// Where TERM says the terminal has no alternate screen, none is asked for:
// the editor draws on the terminal's only screen, as it did.
TEST_P(WithoutAlternateScreen, NoSequenceIsSent) {
  PtySession& s = start(after_earlier_output({}, {{"TERM", GetParam()}}));
  ASSERT_TRUE(ready(s));
  s.send(kCtlXCtlC);
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_EQ(s.raw_output().find(kAlternateScreen), std::string::npos);
  EXPECT_TRUE(screen_shows(s, "CURSOR=")) << report(s);
}

INSTANTIATE_TEST_SUITE_P(Terms, WithoutAlternateScreen, ::testing::Values("dumb", "vt100", "linux", ""),
                         [](const auto& param) { return *param.param ? std::string(param.param) : std::string("Empty"); });

}  // namespace
}  // namespace zimb_e2e
