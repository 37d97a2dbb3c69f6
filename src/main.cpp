// Program entry: read the options (--help and --version print and exit, any
// other option is refused before the terminal is touched), pick the console
// from ZIMB_MACHINE, put the terminal in raw mode, run the editor until a quit
// command, and restore the terminal. When the terminal goes away or a
// termination signal comes, the changed buffers are saved aside first and the
// program then ends by that signal.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "caret_text.h"
#include "core/command_loop.h"
#include "core/program_args.h"
#include "editor.h"
#include "files/emergency_save.h"
#include "platform/host_machine.h"

namespace {

// Prints what an option asked for; 0, or 1 after a message when standard
// output could not take it (a full disk, a closed descriptor), so a failed
// --help is not reported as a success.
int print_to_stdout(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fputs("zimb: cannot write to standard output\n", stderr);
  return 1;
}

// One line on standard error. Names in it (a file's, a buffer's) may hold
// control bytes: they show as caret pairs, so no name sends a sequence to
// the terminal.
void print_error_line(const std::string& line) {
  std::fprintf(stderr, "zimb: %s\n", zimb::caret_text(line).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const zimb::ProgramArgs args = zimb::parse_program_args(std::vector<std::string>(argv + 1, argv + argc));
  switch (args.action) {
    case zimb::ProgramAction::Help:
      return print_to_stdout(zimb::usage_text());
    case zimb::ProgramAction::Version:
      return print_to_stdout(zimb::version_text());
    case zimb::ProgramAction::BadOption:
      std::fputs(zimb::bad_option_text(args.bad_option).c_str(), stderr);
      return zimb::EXIT_BAD_OPTION;
    case zimb::ProgramAction::Edit:
      break;
  }
  const char* machine_name = std::getenv("ZIMB_MACHINE");
  const auto kind = zimb::console_kind_from_name(machine_name ? machine_name : "");
  if (!kind) {
    std::fprintf(stderr, "zimb: ZIMB_MACHINE must be ansi, ibm, wang or wang-pc\n");
    return 2;
  }
  const auto undo_limit = zimb::undo_limit_from(std::getenv("ZIMB_UNDO_MIB"), zimb::StoreState{}.undo_limit);
  if (!undo_limit) {
    std::fprintf(stderr, "zimb: ZIMB_UNDO_MIB must be a whole number of mebibytes\n");
    return 2;
  }
  zimb::HostMachine host(*kind);
  const std::string why = host.start();
  if (!why.empty()) {
    print_error_line(why);
    return 1;
  }
  const std::vector<std::string>& files = args.files;
  zimb::ProgramExit exit_with;
  int end_signal = 0;
  std::vector<std::string> saved;
  std::vector<std::string> reports;
  {
    zimb::Editor ed(host);
    const char* check = std::getenv("ZIMB_CHECK");
    ed.cmd.check_each_command = check != nullptr && std::string(check) == "1";
    ed.store.undo_limit = *undo_limit;
    try {
      zimb::run_editor(ed, files);
    } catch (const zimb::ProgramExit& e) {
      exit_with = e;
    } catch (const zimb::TerminalGone& gone) {
      // The terminal is gone or the program was told to end: the changed
      // buffers are saved aside before anything else.
      saved = zimb::emergency_save(ed);
      end_signal = gone.signal;
      exit_with.status = 1;
    }
    reports = ed.echo.reports;
  }
  host.stop();
  for (const std::string& report : reports) print_error_line(report);
  for (const std::string& line : saved) print_error_line(line);
  if (end_signal != 0) {
    std::signal(end_signal, SIG_DFL);
    std::raise(end_signal);
  }
  if (!exit_with.message.empty()) std::fputs(exit_with.message.c_str(), stdout);
  return exit_with.status;
}
