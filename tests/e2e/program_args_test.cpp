// The command line of the real program on a terminal: --help and --version
// print and exit without putting the terminal in raw mode or drawing, an
// unknown option is refused in one line on standard error with status 2
// before the terminal is touched, and after "--" a name like an option is a
// file the editor opens.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

struct ArgsRun {
  const char* name;
  std::vector<std::string> args;
  const char* machine;  // ZIMB_MACHINE, or null for none
  int status;
  std::vector<std::string> output;  // texts the terminal shows
  std::string stderr_text;
};

const std::string kVersionLine = std::string("zimb ") + ZIMB_VERSION;
const std::string kRefusal = "zimb: unknown option '--hex' (a file named so: zimb -- --hex; zimb --help lists the options)\n";

const ArgsRun kArgsRuns[] = {
    {"help", {"--help"}, nullptr, 0, {"Usage: zimb [--help | --version] [--] [FILE]...", "ZIMB_MACHINE", "zimbrc", "man zimb"}, ""},
    // The options are read before the console is chosen.
    {"help_with_unknown_console", {"--help"}, "vt52", 0, {"Usage: zimb "}, ""},
    {"version", {"--version"}, nullptr, 0, {kVersionLine + "\r\n"}, ""},
    {"version_after_a_file", {"data.bin", "--version"}, nullptr, 0, {kVersionLine + "\r\n"}, ""},
    {"unknown_option", {"--hex"}, nullptr, 2, {}, kRefusal},
    {"unknown_option_before_help", {"--hex", "--help"}, nullptr, 2, {}, kRefusal},
    {"lone_dash", {"-"}, nullptr, 2, {}, "zimb: unknown option '-' (a file named so: zimb -- -; zimb --help lists the options)\n"},
    {"file_named_like_an_option", {"-dash.bin"}, nullptr, 2, {},
     "zimb: unknown option '-dash.bin' (a file named so: zimb -- -dash.bin; zimb --help lists the options)\n"},
};

std::string run_name(const ::testing::TestParamInfo<ArgsRun>& param) { return param.param.name; }

class ArgsRunTest : public ZimbTest, public ::testing::WithParamInterface<ArgsRun> {};

TEST_P(ArgsRunTest, PrintsAndExitsWithoutTouchingTheTerminal) {
  const ArgsRun& run = GetParam();
  PtyOptions o;
  o.args = run.args;
  if (run.machine != nullptr) o.env.emplace_back("ZIMB_MACHINE", run.machine);
  PtySession& s = start(o, run.machine == nullptr);
  ASSERT_TRUE(s.started());
  const auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == run.status) << report(s);
  for (const std::string& text : run.output)
    EXPECT_NE(s.raw_output().find(text), std::string::npos) << text << "\n" << report(s);
  if (run.output.empty()) {
    EXPECT_EQ(s.raw_output(), "");
  }
  EXPECT_EQ(s.stderr_text(), run.stderr_text);
  // No screen was drawn and the modes were never changed.
  EXPECT_EQ(s.raw_output().find('\x1b'), std::string::npos) << report(s);
  EXPECT_TRUE(modes_restored(s));
}

INSTANTIATE_TEST_SUITE_P(Args, ArgsRunTest, ::testing::ValuesIn(kArgsRuns), run_name);

// "--" ends the options: a file named "--help" is read and shown, not taken
// for the option.
TEST_F(ZimbTest, FileNamedLikeAnOptionIsEditedAfterDoubleDash) {
  write_file(dir_ / "--help", "AB<");
  PtySession& s = start(with_files({"--", "--help"}));
  ASSERT_TRUE(ready(s));
  EXPECT_TRUE(s.wait_for_row(0, hex_row(0, "AB<"))) << report(s);
  EXPECT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("--help", "--help", false, 0, 1))) << report(s);
  s.send(kCtlXCtlC);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << report(s);
  EXPECT_TRUE(modes_restored(s));
}

// --help into a full disk is a failure, said on standard error, not a
// success with the text lost.
TEST(ProgramArgsOutput, HelpIntoAFullDeviceFails) {
  int err_pipe[2];
  ASSERT_EQ(pipe(err_pipe), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0 || dup2(full, 1) < 0 || dup2(err_pipe[1], 2) < 0) _exit(126);
    execl(ZIMB_BINARY, ZIMB_BINARY, "--help", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err_pipe[1]);
  std::string err;
  char buf[256];
  for (ssize_t n; (n = read(err_pipe[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
  close(err_pipe[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe_status(status);
  EXPECT_EQ(err, "zimb: cannot write to standard output\n");
}

}  // namespace
}  // namespace zimb_e2e
