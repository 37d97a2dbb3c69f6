// The command line: the options read before the terminal is touched (--help,
// --version, and -- which ends them), the file names, and the texts the
// options print: the usage, the version line and the one-line refusal.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zimb {

enum class ProgramAction {
  Edit,       // run the editor on the files
  Help,       // print the usage and exit 0
  Version,    // print the name and version and exit 0
  BadOption,  // print the refusal on standard error and exit EXIT_BAD_OPTION
};

// The exit status of an option the program does not know.
constexpr int EXIT_BAD_OPTION = 2;

struct ProgramArgs {
  ProgramAction action = ProgramAction::Edit;
  std::vector<std::string> files;  // the file names, in command-line order
  std::string bad_option;          // the argument refused, for BadOption
};

// Reads the arguments that follow the program name. Up to "--" an argument
// starting with '-' is an option, and the first option decides: --help,
// --version, or a refusal for any other (a lone "-" included); the rest are
// file names. After "--" every argument is a file name.
ProgramArgs parse_program_args(const std::vector<std::string>& args);

// The program's version, one place for it: the build's project version.
const char* program_version();

// "zimb <version>" and a line feed.
std::string version_text();
// The usage printed by --help: synopsis, options, ZIMB_MACHINE, where zimbrc
// is looked for, the keys a newcomer needs and where the full list is.
std::string usage_text();
// One line for standard error naming the refused option and how to open a
// file of that name; its control bytes are shown as caret pairs so the line
// stays one line and no terminal sequence passes through.
std::string bad_option_text(const std::string& option);

// A line of the usage's key list: up to two keys of every console, each with
// the command it runs, the PC console's keys for the same commands (which the
// text names in plain words), and what they do.
// The undo history's memory limit from ZIMB_UNDO_MIB (mebibytes of typed or
// pasted bytes a buffer's history keeps): the default for null or empty, none
// for anything but a whole number from 0 to 1048576.
std::optional<size_t> undo_limit_from(const char* mebibytes, size_t default_limit);

struct NewcomerKey {
  const char* keys[2];      // key names as the editor shows them; the second may be null
  const char* commands[2];  // the command each key runs
  const char* pc_keys[2];   // the PC console's keys for those commands, or null
  const char* what;
};
const std::vector<NewcomerKey>& newcomer_keys();

}  // namespace zimb
