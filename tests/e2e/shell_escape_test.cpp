// spawn-shell on a real terminal: a stand-in interpreter (a script named by
// SHELL) records its arguments, its PROMPT and the terminal's modes and draws
// over the screen; the editor must hand it a terminal in its normal modes,
// give it the marked PROMPT without changing its own, and redraw afterwards.
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

constexpr const char* kMarker = "SHELL WAS HERE";

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> out;
  for (std::string w; in >> w;) out.insert(w);
  return out;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool screen_shows(const PtySession& s, const std::string& text) {
  for (int r = 0; r <= kEchoRow; ++r)
    if (s.row_text(r).find(text) != std::string::npos) return true;
  return false;
}

TEST_F(ZimbTest, ShellGetsANormalTerminalAndItsOwnPromptAndTheScreenIsRedrawn) {
  const std::filesystem::path record = dir_ / "record";
  const std::filesystem::path shell = dir_ / "fakesh";
  {
    std::ofstream script(shell);
    script << "#!/bin/sh\n"
           << "{ echo \"args=$#:$0\"; echo \"prompt=${PROMPT-unset}\"; stty -a; echo end; } >> '"
           << record.string() << "' 2>&1\n"
           << "printf '\\033[2J\\033[H" << kMarker << "\\r\\n'\n"
           << "exit 3\n";
  }
  ASSERT_EQ(::chmod(shell.c_str(), 0755), 0);

  PtyOptions options;
  options.env = {{"SHELL", shell.string()}, {"COMSPEC", ""}, {"PROMPT", "orig>"}};
  PtySession& s = start(options);
  ASSERT_TRUE(ready(s));
  const std::string first_row = s.row_text(kModeRow);

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    s.send(kCtlXC);
    ASSERT_TRUE(s.wait_until([&] { return count_of(s.raw_output(), kMarker) == static_cast<size_t>(run); }))
        << report(s);
    // Redrawn: the interpreter's drawing gone, the mode line back.
    ASSERT_TRUE(s.wait_until([&] { return !screen_shows(s, kMarker) && s.row_text(kModeRow) == first_row; }))
        << report(s);
    // Raw mode again: one key runs a command without Return.
    ASSERT_FALSE(screen_shows(s, kVersion));
    s.send(kEscCtlV);
    ASSERT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
  }

  const std::string text = read_all(record);
  const std::string entry_start = "args=0:" + shell.string() + "\nprompt=[ZIMB]orig>\n";
  ASSERT_EQ(text.find(entry_start), 0u) << text;
  const size_t second = text.find(entry_start, 1);
  ASSERT_NE(second, std::string::npos) << "the second run's PROMPT differs:\n" << text;
  const std::set<std::string> modes = words(text.substr(0, second));
  for (const char* normal : {"icanon", "echo", "isig", "icrnl", "opost"}) EXPECT_EQ(modes.count(normal), 1u) << normal;
  EXPECT_TRUE(same_line_discipline(s.modes(), s.modes_before()) == false) << "not back in raw mode";

  s.send(kCtlXCtlC);
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << describe_status(*status);
  EXPECT_TRUE(modes_restored(s));
}

// A hang-up while the interpreter runs: the editor notes it, and once the
// interpreter has ended (on its own, or killed by the hang-up as well) saves
// the changed buffer aside and ends by the signal.
TEST_F(ZimbTest, AHangUpDuringTheShellSavesTheChangesAside) {
  struct Case {
    const char* what;
    bool shell_killed;
  };
  const Case cases[] = {{"the shell ends later", false}, {"the shell is killed too", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path pid_file = dir_ / "shell.pid";
    const std::filesystem::path go = dir_ / "go";
    const std::filesystem::path shell = dir_ / "waitsh";
    std::filesystem::remove(pid_file);
    std::filesystem::remove(go);
    std::filesystem::remove(dir_ / "data.bin.save");
    {
      std::ofstream script(shell);
      script << "#!/bin/sh\n"
             << "echo $$ > '" << pid_file.string() << ".new'\n"
             << "mv '" << pid_file.string() << ".new' '" << pid_file.string() << "'\n"
             << "while [ ! -e '" << go.string() << "' ]; do sleep 0.05; done\n";
    }
    ASSERT_EQ(::chmod(shell.c_str(), 0755), 0);
    const std::string original = "ABCDEFGH";
    write_file(dir_ / "data.bin", original);

    PtyOptions options = with_files({"data.bin"});
    options.env = {{"SHELL", shell.string()}, {"COMSPEC", ""}};
    PtySession& s = start(options);
    ASSERT_TRUE(ready(s));
    s.send("7a");
    ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB *")) << report(s);
    s.send(kCtlXC);
    std::optional<std::string> pid_text;
    ASSERT_TRUE(s.wait_until([&] { return (pid_text = read_file(pid_file)).has_value(); })) << report(s);
    const pid_t shell_pid = static_cast<pid_t>(std::stol(*pid_text));

    s.signal(SIGHUP);
    if (c.shell_killed) {
      ASSERT_EQ(::kill(shell_pid, SIGHUP), 0);
    } else {
      write_file(go, "");
    }
    auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value()) << report(s);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << describe_status(*status);
    EXPECT_TRUE(modes_restored(s));
    EXPECT_EQ(read_file(dir_ / "data.bin.save"), "zBCDEFGH");
    EXPECT_EQ(read_file(dir_ / "data.bin"), original);
    EXPECT_EQ(s.stderr_text(), "zimb: saved data.bin to data.bin.save\n");
    write_file(go, "");  // lets a shell that outlived a failed check end
  }
}

}  // namespace
}  // namespace zimb_e2e
