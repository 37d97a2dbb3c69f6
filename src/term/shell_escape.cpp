// spawn-shell: the terminal is handed to a command interpreter in its normal
// modes and the whole screen is redrawn when it ends. The interpreter's prompt
// is marked "[ZIMB]" through PROMPT in its own environment only; the editor's
// environment is never changed, so nothing can fail half-way around the run.
// suspend: the terminal is given back to the shell the editor was started
// from, which continues it later.
#include "term/shell_escape.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor.h"
#include "platform/machine.h"
#include "platform/path_search.h"
#include "term/echo.h"
#include "term/screen_output.h"

namespace zimb {

namespace {

constexpr const char* DEFAULT_SHELL = "/bin/sh";
constexpr const char* PROMPT_MARK = "[ZIMB]";
constexpr const char* MSG_CANNOT_RUN = "ERROR: Cannot run ";
constexpr const char* MSG_CANNOT_SUSPEND = "ERROR: Cannot suspend: no shell with job control started the editor";

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The interpreter to run: COMSPEC when it names an absolute path, else SHELL
// when it is set and not empty, else /bin/sh. A name without '/' is looked up
// in PATH; found is false (and the name returned as it stands) when it is not
// there. The value is a program path, never a command line.
std::string interpreter(bool& found) {
  found = true;
  const std::string comspec = environment_value("COMSPEC");
  if (!comspec.empty() && comspec.front() == '/') return comspec;
  std::string shell = environment_value("SHELL");
  if (shell.empty()) shell = DEFAULT_SHELL;
  if (shell.find('/') != std::string::npos) return shell;
  std::string located = path_search(std::getenv("PATH"), shell, is_executable_file);
  if (located.empty()) {
    found = false;
    return shell;
  }
  return located;
}

// The child's PROMPT: the mark, then the editor's own PROMPT whole.
std::string child_prompt() { return std::string("PROMPT=") + PROMPT_MARK + environment_value("PROMPT"); }

}  // namespace

// Runs the interpreter and waits for it. TRUE when it ran; FALSE after
// "ERROR: Cannot run <path>" when it could not be started. Either way the
// next screen update clears the terminal and redraws every row.
Result spawn_shell(Editor& ed, int16_t, int64_t, KeyCode) {
  tt_attr(ed, 1);
  tt_move(ed, ed.term.screen_rows - 1, 0);
  tt_flush(ed);
  break_on(ed);

  bool found = false;
  const std::string path = interpreter(found);
  const std::vector<std::string> child_env{child_prompt()};
  const bool ran = found && ed.machine->run_program(path.c_str(), child_env) >= 0;

  break_off(ed);
  ed.hooks.redraw_all(ed);
  if (ran) return TRUE;
  // Redrawn first, so the message is not wiped by the redraw.
  ed.hooks.update_screen(ed);
  echo_message(ed, (MSG_CANNOT_RUN + path).c_str());
  return FALSE;
}

// Stops the editor for its shell (as Ctl-Z stops a shell's job) and redraws
// everything once the shell brings it back. TRUE then; FALSE after the
// message when no job-control shell waits for it.
Result suspend(Editor& ed, int16_t, int64_t, KeyCode) {
  tt_attr(ed, 1);
  tt_flush(ed);
  const bool stopped = ed.machine->suspend_job();
  ed.hooks.redraw_all(ed);
  if (stopped) return TRUE;
  ed.hooks.update_screen(ed);
  echo_message(ed, MSG_CANNOT_SUSPEND);
  return FALSE;
}

}  // namespace zimb
