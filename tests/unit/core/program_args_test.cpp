// The command line as a table of arguments and what they make of them; the
// refusal's text; the usage's keys, which must be what a fresh editor binds;
// and the version, which the editor's own show-version must agree with.
#include "core/program_args.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/basic_cmds.h"
#include "core/command_table.h"
#include "core/keys.h"
#include "display/screen.h"
#include "editor.h"
#include "platform/scripted_machine.h"
#include "term/keyboard.h"

namespace zimb {
namespace {

struct ArgsCase {
  std::vector<std::string> args;
  ProgramAction action;
  std::vector<std::string> files;
  std::string bad_option;
};

const ArgsCase ARGS_CASES[] = {
    {{}, ProgramAction::Edit, {}, ""},
    {{"a.bin", "b.bin"}, ProgramAction::Edit, {"a.bin", "b.bin"}, ""},
    {{"--help"}, ProgramAction::Help, {}, ""},
    {{"--version"}, ProgramAction::Version, {}, ""},
    {{"a.bin", "--version"}, ProgramAction::Version, {}, ""},
    // The first option decides.
    {{"--help", "--bogus"}, ProgramAction::Help, {}, ""},
    {{"--version", "--help"}, ProgramAction::Version, {}, ""},
    {{"--bogus", "--help"}, ProgramAction::BadOption, {}, "--bogus"},
    // "--" ends the options; a second "--" is a file name.
    {{"--"}, ProgramAction::Edit, {}, ""},
    {{"--", "--help"}, ProgramAction::Edit, {"--help"}, ""},
    {{"a.bin", "--", "-x", "--", "--version"}, ProgramAction::Edit, {"a.bin", "-x", "--", "--version"}, ""},
    // Anything else that starts with '-' is refused, a lone "-" and near misses included.
    {{"-x"}, ProgramAction::BadOption, {}, "-x"},
    {{"a.bin", "-"}, ProgramAction::BadOption, {}, "-"},
    {{"--hel"}, ProgramAction::BadOption, {}, "--hel"},
    {{"--help=all"}, ProgramAction::BadOption, {}, "--help=all"},
    {{"-h"}, ProgramAction::BadOption, {}, "-h"},
    // A name with a '-' further in, and an empty argument, are file names.
    {{"a-b", ""}, ProgramAction::Edit, {"a-b", ""}, ""},
};

std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& a : args) text += "[" + a + "]";
  return text;
}

TEST(ProgramArgs, ArgumentsTable) {
  for (const ArgsCase& c : ARGS_CASES) {
    const ProgramArgs parsed = parse_program_args(c.args);
    EXPECT_EQ(parsed.action, c.action) << joined(c.args);
    EXPECT_EQ(parsed.files, c.files) << joined(c.args);
    EXPECT_EQ(parsed.bad_option, c.bad_option) << joined(c.args);
  }
}

TEST(ProgramArgs, RefusalNamesTheOptionAndHowToOpenAFileSoNamed) {
  struct Case {
    std::string option;
    std::string text;
  };
  const Case cases[] = {
      {"-dash.bin",
       "zimb: unknown option '-dash.bin' (a file named so: zimb -- -dash.bin; zimb --help lists the options)\n"},
      // A name a shell would split or expand is offered in single quotes.
      {"-a b", "zimb: unknown option '-a b' (a file named so: zimb -- '-a b'; zimb --help lists the options)\n"},
      {"-it's", "zimb: unknown option '-it's' (a file named so: zimb -- '-it'\\''s'; zimb --help lists the options)\n"},
      // An argument holding a terminal sequence and a line feed stays one
      // line and sends no escape to the terminal.
      {"-\x1b[2J\nrm\x7f",
       "zimb: unknown option '-^[[2J^Jrm^?' (a file named so: zimb -- '-^[[2J^Jrm^?'; zimb --help lists the options)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(bad_option_text(c.option), c.text) << c.option;
}

TEST(ProgramArgs, VersionTextNamesTheProgramAndTheBuildVersion) {
  const std::string text = version_text();
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), std::string("zimb ") + program_version() + "\n");
  EXPECT_NE(text.find("GPL version 3 or later"), std::string::npos) << text;
  EXPECT_STRNE(program_version(), "");
}

// show-version is the editor's own message; the build's version must be the
// one it names, so the program never gives two versions.
TEST(ProgramArgs, ShowVersionNamesTheBuildVersion) {
  ScriptedMachine machine;
  Editor ed(machine);
  detect_machine(ed);
  vt_init(ed);
  EXPECT_EQ(show_version(ed, 0, 1, KEY_NONE), TRUE);
  const auto& row = ed.screen.virtual_screen[static_cast<size_t>(ed.term.screen_rows - 1)].v_text;
  const std::string echo(row.begin(), row.end());
  EXPECT_NE(echo.find(std::string("Ver ") + program_version() + ","), std::string::npos) << echo;
}

// The name of a key that a fresh editor on the console binds to `command`,
// searched by the key's name: "" when no such key runs that command.
std::string bound_command(ConsoleKind kind, const std::string& key) {
  ScriptedMachine machine(kind);
  Editor ed(machine);
  detect_machine(ed);
  vt_init(ed);
  command_setup(ed);
  for (int code = 0; code < KEY_MAP_SIZE; ++code) {
    const CommandEntry* e = ed.keys.key_map[static_cast<size_t>(code)];
    if (e != nullptr && key_name(ed, static_cast<KeyCode>(code)) == key) return e->c_name;
  }
  return "";
}

TEST(ProgramArgs, UsageKeysRunTheCommandsTheySay) {
  ASSERT_FALSE(newcomer_keys().empty());
  for (const NewcomerKey& row : newcomer_keys()) {
    for (int i = 0; i < 2; ++i) {
      if (row.keys[i] == nullptr) continue;
      EXPECT_EQ(bound_command(ConsoleKind::Ansi, row.keys[i]), row.commands[i]) << row.keys[i];
      EXPECT_EQ(bound_command(ConsoleKind::Ibm, row.keys[i]), row.commands[i]) << row.keys[i];
      if (row.pc_keys[i] != nullptr) {
        EXPECT_EQ(bound_command(ConsoleKind::Ibm, row.pc_keys[i]), row.commands[i]) << row.pc_keys[i];
      }
    }
  }
}

TEST(ProgramArgs, UndoLimitIsAWholeNumberOfMebibytes) {
  constexpr size_t DEFAULT = 64u << 20;
  EXPECT_EQ(undo_limit_from(nullptr, DEFAULT), DEFAULT);
  EXPECT_EQ(undo_limit_from("", DEFAULT), DEFAULT);
  EXPECT_EQ(undo_limit_from("0", DEFAULT), 0u);
  EXPECT_EQ(undo_limit_from("256", DEFAULT), size_t{256} << 20);
  for (const char* bad : {"-1", "12k", " 5", "1.5", "99999999999999999999999"}) {
    EXPECT_EQ(undo_limit_from(bad, DEFAULT), std::nullopt) << bad;
  }
}

TEST(ProgramArgs, UsageFitsAnEightyColumnTerminal) {
  std::istringstream lines(usage_text());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_GT(count, 10);
  EXPECT_EQ(usage_text().rfind("Usage: zimb ", 0), 0u);
}

}  // namespace
}  // namespace zimb
