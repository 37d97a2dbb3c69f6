// spawn-shell over a whole editor on the scripted machine, which records the
// program it was asked to run and the environment entries given to it: which
// interpreter is chosen, the child's PROMPT while the editor's own stays as it
// was, the message when no interpreter can be started, and the redraw after.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "common/env_guard.h"
#include "scripted_editor.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

void make_program(const std::string& path, mode_t mode) {
  write_file(path, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

struct ShellChoice {
  const char* name;
  std::optional<std::string> comspec;
  std::optional<std::string> shell;
  const char* expected;  // "<dir>" stands for the test's PATH directory
};

// COMSPEC only when absolute, then SHELL when not empty, then /bin/sh; a bare
// SHELL is found in PATH, skipping an empty element and a file that cannot be
// run, and a value with blanks is one program name, not a command line.
TEST(SpawnShell, ChoosesTheInterpreter) {
  const std::vector<ShellChoice> cases = {
      {"absolute COMSPEC", "/opt/cmd/command", "/bin/bash", "/opt/cmd/command"},
      {"drive-letter COMSPEC", "C:\\COMMAND.COM", "/bin/zsh", "/bin/zsh"},
      {"relative COMSPEC", "command", std::nullopt, "/bin/sh"},
      {"empty SHELL", std::nullopt, "", "/bin/sh"},
      {"no SHELL", std::nullopt, std::nullopt, "/bin/sh"},
      {"SHELL with blanks", std::nullopt, "/bin/sh -c true", "/bin/sh -c true"},
      {"bare SHELL in PATH", std::nullopt, "fakesh", "<dir>/fakesh"},
  };
  TempDir dir;
  const std::string not_runnable = dir.file("first");
  ASSERT_EQ(::mkdir(not_runnable.c_str(), 0755), 0);
  make_program(not_runnable + "/fakesh", 0644);
  const std::string runnable = dir.file("second");
  ASSERT_EQ(::mkdir(runnable.c_str(), 0755), 0);
  make_program(runnable + "/fakesh", 0755);

  for (const ShellChoice& c : cases) {
    SCOPED_TRACE(c.name);
    EnvGuard guard{"COMSPEC", "SHELL", "PROMPT", "PATH"};
    EnvGuard::put("COMSPEC", c.comspec);
    EnvGuard::put("SHELL", c.shell);
    EnvGuard::put("PATH", "::" + not_runnable + ":" + runnable);
    ScriptedEditor s;
    s.keys("Ctl-X,C").run();
    std::string expected = c.expected;
    if (expected.rfind("<dir>", 0) == 0) expected = runnable + expected.substr(5);
    ASSERT_EQ(s.machine.programs_run(), std::vector<std::string>{expected});
    EXPECT_EQ(s.echo(), "");
  }
}

// PROMPT reaches the child marked and whole, however long; the editor's own
// PROMPT is never touched, set or unset, and stays so over two escapes.
TEST(SpawnShell, PromptIsSetForTheChildOnly) {
  const std::string long_prompt(200, 'p');
  const std::vector<std::optional<std::string>> prompts = {"$P$G", long_prompt, std::nullopt};
  for (const auto& prompt : prompts) {
    SCOPED_TRACE(prompt.value_or("(unset)").substr(0, 10));
    EnvGuard guard{"COMSPEC", "SHELL", "PROMPT", "PATH"};
    EnvGuard::put("COMSPEC", std::nullopt);
    EnvGuard::put("PROMPT", prompt);
    ScriptedEditor s;
    s.keys("Ctl-X,C Ctl-X,C").run();
    const std::vector<std::string> child = {"PROMPT=[ZIMB]" + prompt.value_or("")};
    EXPECT_EQ(s.machine.program_environments(), (std::vector<std::vector<std::string>>{child, child}));
    EXPECT_EQ(EnvGuard::get("PROMPT"), prompt);
  }
}

// Writes junk over the console's screen, as a program run from the editor
// does, so that only a full redraw brings the editor's screen back.
void scribble(ScriptedMachine& m) {
  for (char c : std::string("\x1b[2J\x1b[1;1Hjunk from the shell\r\n$ exit\r\n")) {
    m.dos_direct_output(static_cast<uint8_t>(c));
  }
}

void expect_screen_redrawn(ScriptedEditor& s) {
  for (int r = 0; r < s.ed.term.screen_rows; ++r) EXPECT_EQ(s.machine.screen_row(r), s.row(r)) << "row " << r;
  EXPECT_FALSE(s.machine.break_check_on());
}

TEST(SpawnShell, RedrawsTheWholeScreenAfterTheShell) {
  EnvGuard guard{"COMSPEC", "SHELL", "PROMPT", "PATH"};
  EnvGuard::put("COMSPEC", std::nullopt);
  EnvGuard::put("SHELL", "/bin/sh");
  ScriptedEditor s;
  s.run();
  scribble(s.machine);
  s.keys("Ctl-X,C").run();
  ASSERT_EQ(s.machine.programs_run().size(), 1u);
  EXPECT_NE(s.row(s.ed.term.screen_rows - 2).find("CURSOR="), std::string::npos);
  expect_screen_redrawn(s);
}

// An interpreter that cannot be started, or a bare name not found in PATH
// (which is then not run at all, not even from the current directory), is
// named in an error; the screen is redrawn all the same.
TEST(SpawnShell, AnInterpreterThatCannotRunIsReported) {
  {
    EnvGuard guard{"COMSPEC", "SHELL", "PROMPT", "PATH"};
    EnvGuard::put("COMSPEC", "/no/such/command");
    ScriptedEditor s;
    s.machine.set_program_result(-1);
    s.run();
    scribble(s.machine);
    s.keys("Ctl-X,C").run();
    EXPECT_EQ(s.echo(), "ERROR: Cannot run /no/such/command");
    expect_screen_redrawn(s);
  }
  {
    TempDir dir;
    EnvGuard guard{"COMSPEC", "SHELL", "PROMPT", "PATH"};
    EnvGuard::put("COMSPEC", std::nullopt);
    EnvGuard::put("SHELL", "nosuchshell");
    EnvGuard::put("PATH", dir.path());
    ScriptedEditor s;
    s.run();
    scribble(s.machine);
    s.keys("Ctl-X,C").run();
    EXPECT_TRUE(s.machine.programs_run().empty());
    EXPECT_EQ(s.echo(), "ERROR: Cannot run nosuchshell");
    expect_screen_redrawn(s);
  }
}

// suspend, by its key and by name: the editor stops for its shell and the
// whole screen is drawn again once it goes on; with no shell to stop for it
// says so, the screen drawn again all the same.
TEST(Suspend, StopsForTheShellAndRedraws) {
  for (bool stopped : {true, false}) {
    for (const char* keys : {"Esc,Ctl-Z", "Esc,X"}) {
      SCOPED_TRACE(std::string(keys) + (stopped ? ", stopped" : ", no shell"));
      ScriptedEditor s;
      s.machine.set_suspend_result(stopped);
      s.run();
      scribble(s.machine);
      s.keys(keys);
      if (std::string(keys) == "Esc,X") s.type("suspend").keys("Return");
      s.run();
      EXPECT_EQ(s.machine.suspends(), 1);
      EXPECT_EQ(s.echo(), stopped ? "" : "ERROR: Cannot suspend: no shell with job control started the editor");
      expect_screen_redrawn(s);
    }
  }
}

}  // namespace
}  // namespace zimb::test
