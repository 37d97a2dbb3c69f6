// The command line and what its options print. The version comes from the
// build (the project's version, passed to this file alone), so the program,
// its manual page and the installed files name one version.
#include "core/program_args.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "caret_text.h"

#ifndef ZIMB_VERSION
#error "ZIMB_VERSION must be defined by the build"
#endif

namespace zimb {

namespace {

// Turns the command line into a ProgramArgs value and builds the texts its options print. The
// parser only classifies arguments and prints nothing, so the caller acts on the action it gets
// back. The text functions return whole strings ending in a line feed, built from one program
// name, the build's version and one key table. That table also goes out by reference, so the
// printed keys and what other code reads from it cannot differ. Nothing here changes shared state,
// so the functions need no order of calls among themselves.
constexpr const char* PROGRAM_NAME = "zimb";

const std::vector<NewcomerKey> NEWCOMER_KEYS = {
    {{"Ctl-F", "Ctl-B"}, {"move-forw-char", "move-back-char"}, {"East", "West"},
     "forward and back one digit (right and left arrows)"},
    {{"Ctl-N", "Ctl-P"}, {"move-forw-line", "move-back-line"}, {"South", "North"},
     "next and previous row (down and up arrows)"},
    {{"Ctl-V", "Esc,V"}, {"move-forw-page", "move-back-page"}, {"PageDown", "PageUp"},
     "next and previous page (PageDown and PageUp)"},
    {{"Esc,<", "Esc,>"}, {"move-to-begining", "move-to-end"}, {"Home", "End"},
     "start and end of the buffer (Home and End)"},
    {{"Ctl-X,Ctl-V", nullptr}, {"file-visit", nullptr}, {"Sh-F4", nullptr}, "visit another file (Shift-F4)"},
    {{"Ctl-X,Ctl-S", nullptr}, {"file-save", nullptr}, {"Sh-F3", nullptr},
     "save (Shift-F3); the first save keeps the old file as NAME.bak"},
    {{"Ctl-X,Ctl-C", nullptr}, {"quit-no-save", nullptr}, {"Sh-F10", nullptr},
     "quit, asking first when a buffer is changed (Shift-F10)"},
    {{"Ctl-X,U", nullptr}, {"undo", nullptr}, {"Alt-Backspace", nullptr},
     "undo the last change, a command at a time (Ctl-_)"},
    {{"Esc,_", nullptr}, {"redo", nullptr}, {nullptr, nullptr}, "redo what undo took back"},
    {{"Ctl-G", nullptr}, {"abort-cmd", nullptr}, {"F10", nullptr}, "cancel a prompt or a command (F10)"},
    {{"Ctl-X,T", nullptr}, {"structure-map", nullptr}, {"Sh-F11", nullptr},
     "show the fields the file is made of (Shift-F11)"},
    {{"Esc,?", nullptr}, {"help", nullptr}, {"F1", nullptr}, "list every command with its keys (F1)"},
    {{"Ctl-X,D", nullptr}, {"describe-key", nullptr}, {"Alt-F1", nullptr},
     "say what a key runs and what that does (Alt-F1)"},
};

// The keys of a usage line, two blanks apart, padded to the text's column.
std::string key_column(const NewcomerKey& row) {
  std::string keys = row.keys[0];
  if (row.keys[1] != nullptr) keys += std::string("  ") + row.keys[1];
  // At least two blanks follow the keys, even when they outgrow the column. "Ctl-F  Ctl-B" has 12
  // characters and "Ctl-X,Ctl-V" has 11, so both are padded to 14; keys of 15 would give 17 and
  // push that row's text to the right.
  keys.resize(std::max<size_t>(keys.size() + 2, 14), ' ');
  return keys;
}

// The name as one shell word the user can type back: as it is when it holds
// only characters no shell treats specially, else in single quotes.
std::string shell_word(const std::string& name) {
  const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("-_.,/+=:@%", c) != nullptr;
  });
  if (plain) return name;
  std::string quoted = "'";
  for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

ProgramArgs parse_program_args(const std::vector<std::string>& args) {
  ProgramArgs parsed;
  bool options_ended = false;
  for (const std::string& arg : args) {
    // An empty argument counts as a file name. Once "--" has been seen, a second "--" or a
    // "--help" is a file name too.
    if (options_ended || arg.empty() || arg[0] != '-') {
      parsed.files.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else {
      // The first option decides; what follows it is not read.
      parsed.files.clear();
      if (arg == "--help") {
        parsed.action = ProgramAction::Help;
      } else if (arg == "--version") {
        parsed.action = ProgramAction::Version;
      } else {
        // A lone "-" also ends here, since it starts with a dash and matches no option.
        parsed.action = ProgramAction::BadOption;
        parsed.bad_option = arg;
      }
      // File names gathered before the option were cleared above, so "a --help" yields Help with
      // no files.
      return parsed;
    }
  }
  return parsed;
}

const char* program_version() { return ZIMB_VERSION; }

std::string version_text() {
  return std::string(PROGRAM_NAME) + " " + program_version() +
         "\n"
         "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string usage_text() {
  // The program name is spelled out in this text, so changing PROGRAM_NAME alone does not change
  // the usage.
  std::string text =
      "Usage: zimb [--help | --version] [--] [FILE]...\n"
      "Edit binary files on a terminal of at least 80 columns by 25 rows. Each FILE\n"
      "is read into a buffer of its own and the first is shown; with no FILE the\n"
      "editor starts on an empty buffer named main.\n"
      "\n"
      "Options:\n"
      "  --help      print this help and exit\n"
      "  --version   print the name and version and exit\n"
      "  --          end the options: the arguments after it are file names,\n"
      "              even those that start with '-'\n"
      "\n"
      "Environment:\n"
      "  ZIMB_MACHINE  the console: ibm (the default; the PC's arrow, page and\n"
      "                function keys work), ansi (control and Esc keys only),\n"
      "                wang or wang-pc\n"
      "\n"
      "Files:\n"
      "  zimbrc        key bindings read at start-up from $HOME/zimbrc, else\n"
      "                ./zimbrc, else zimbrc in the first directory of PATH that\n"
      "                has one\n"
      "\n"
      "Keys (Ctl-X,Ctl-S is Ctl-X then Ctl-S; Esc,V is Esc then V; the PC console's\n"
      "keys are in parentheses):\n";
  for (const NewcomerKey& row : NEWCOMER_KEYS) text += "  " + key_column(row) + row.what + "\n";
  text +=
      "\n"
      "Esc,? (F1) in the editor lists every command with its keys; so does the\n"
      "manual page, man zimb.\n";
  return text;
}

std::string bad_option_text(const std::string& option) {
  const std::string shown = caret_text(option);
  return std::string(PROGRAM_NAME) + ": unknown option '" + shown + "' (a file named so: zimb -- " +
         shell_word(shown) + "; zimb --help lists the options)\n";
}

const std::vector<NewcomerKey>& newcomer_keys() { return NEWCOMER_KEYS; }

std::optional<size_t> undo_limit_from(const char* mebibytes, size_t default_limit) {
  // Only null or empty text selects the default; "0" is a real limit of zero bytes.
  if (mebibytes == nullptr || *mebibytes == '\0') return default_limit;
  constexpr size_t MOST = size_t{1} << 20;  // a tebibyte: more than any machine lends the history
  size_t value = 0;
  for (const char* p = mebibytes; *p != '\0'; ++p) {
    // Signs, blanks and unit letters are refused, while leading zeros are accepted, so "007" is 7.
    if (*p < '0' || *p > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(*p - '0');
    // Testing after each digit keeps value at or below 1048576 before the next multiplication, so
    // a long run of digits cannot wrap round to a small number.
    if (value > MOST) return std::nullopt;
  }
  // Mebibytes become bytes: "64" is read as 6, then 64, and returns 67108864.
  return value << 20;
}

}  // namespace zimb
