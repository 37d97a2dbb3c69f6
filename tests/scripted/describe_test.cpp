// Finding commands: describe-key says what a key runs and what that does, and
// apropos lists the commands whose name or description holds a word, with
// their keys. Descriptions are read from the command table, never copied.
#include <set>
#include <string>
#include <vector>

#include "bindings_fixture.h"

namespace zimb::test {
namespace {

std::string description_of(const char* name) {
  for (int i = 0; i < default_table_size(); ++i)
    if (std::string(default_table()[i].name) == name) return default_table()[i].description;
  ADD_FAILURE() << name << " is not in the table";
  return {};
}

std::string runs(const char* key, const char* name) {
  return std::string(key) + " runs " + name + ": " + description_of(name);
}

TEST(DescribeKey, SaysWhatTheKeyRunsAndWhatThatDoes) {
  const struct {
    ConsoleKind console;
    const char* keys;
    std::string echo;
  } cases[] = {
      {ConsoleKind::Ansi, "Ctl-X,U", runs("Ctl-X,U", "undo")},
      {ConsoleKind::Ansi, "Esc,X", runs("Esc,X", "extended-command")},
      {ConsoleKind::Ansi, "Ctl-G", runs("Ctl-G", "abort-cmd")},  // named like any key outside a replay
      {ConsoleKind::Ansi, "Esc,J", "Esc,J is unbound"},
      {ConsoleKind::Ibm, "Alt-Backspace", runs("Alt-Backspace", "undo")},
      {ConsoleKind::Ibm, "F1", runs("F1", "help")},
      {ConsoleKind::Ibm, "Alt-F1", runs("Alt-F1", "describe-key")},  // its own PC key
  };
  for (const auto& c : cases) {
    ScriptedEditor s(c.console);
    s.keys("Ctl-X,D").keys(c.keys).run();
    if (c.console == ConsoleKind::Ansi) {  // the PC console draws through its BIOS, not this output
      EXPECT_NE(s.machine.output().find("Display key binding for which key? (hit key now!)"), std::string::npos);
    }
    EXPECT_EQ(s.echo(), c.echo) << c.keys;
  }
}

class Apropos : public BindingsTest {
 protected:
  // The names the list buffer shows, one per command (its rows of keys,
  // indented, left out), in the listing's order.
  std::vector<std::string> listed() const {
    std::vector<std::string> names;
    for (int r = 0; r < list_rows(); ++r) {
      const std::string text = list_text(r);
      if (!text.empty() && text[0] != ' ') names.push_back(text.substr(0, text.find(' ')));
    }
    return names;
  }
  // The row after a command's own: its keys.
  std::string keys_of_listed(const std::string& name) const {
    for (int r = 0; r + 1 < list_rows(); ++r)
      if (list_text(r).substr(0, name.size() + 1) == name + " ") return list_text(r + 1);
    return "(not listed)";
  }
};

TEST_F(Apropos, ListsTheCommandsWhoseNameOrDescriptionHoldsTheWord) {
  const struct {
    const char* word;
    std::vector<std::string> names;
  } cases[] = {
      {"redo", {"redo"}},          // a name; undo's description says nothing of redoing
      {"UNDO", {"redo", "undo"}},  // any case; redo's description names undo
      {"character", {"display-ascii", "display-ebcdic", "ins-self", "move-back-char", "move-forw-char"}},  // descriptions only
      {"compare", {"compare", "compare-back", "compare-forw"}},
  };
  for (const auto& c : cases) {
    command("Esc,X", "apropos").type(c.word).keys("Return").run();
    EXPECT_NE(s.machine.output().find("Apropos: "), std::string::npos);
    EXPECT_EQ(listed(), c.names) << c.word;
    EXPECT_EQ(s.ed.store.current_buffer, s.ed.store.list_buffer) << c.word;
  }
  // Each command's row holds its description, and the next its keys.
  EXPECT_EQ(list_text(0), "compare                      " + description_of("compare"));
  EXPECT_EQ(list_text(1), "    Esc,C");
  command("Esc,X", "apropos").type("toggle").keys("Return").run();
  EXPECT_EQ(keys_of_listed("insert-toggle"), "    Ctl-X,Ctl-A");
  EXPECT_EQ(keys_of_listed("structure-toggle"), "    Return");
  command("Esc,X", "apropos").type("abort").keys("Return").run();
  EXPECT_EQ(keys_of_listed("abort-cmd"), "    Ctl-G, Esc,Ctl-G, Ctl-X,Ctl-G");
}

TEST_F(Apropos, KeysAreAllNamedAndACommandWithoutOneSaysHowToRunIt) {
  command("Esc,X", "apropos").type("type").keys("Return").run();
  EXPECT_EQ(keys_of_listed("ins-self"), "    Tab, every printable character");
  s.keys("Esc,K").type("file-save").keys("Return ~").run();  // one printable key rebound
  command("Esc,X", "apropos").type("type").keys("Return").run();
  EXPECT_EQ(keys_of_listed("ins-self"), "    Tab, every printable character but ~");
  command("Esc,X", "apropos").type("file-save").keys("Return").run();
  EXPECT_EQ(keys_of_listed("file-save"), "    Ctl-X,Ctl-S, ~");
  command("Esc,X", "apropos").type("revert").keys("Return").run();
  EXPECT_EQ(keys_of_listed("file-revert"), "    Esc,X file-revert");
  // On the PC console its own keys come after those every console has.
  ScriptedEditor pc(ConsoleKind::Ibm);
  pc.keys("Esc,X").type("apropos").keys("Return").type("buffers-d").keys("Return").run();
  EXPECT_EQ(list_row_text(pc.ed, 1), "    Ctl-X,Ctl-B, Ctl-F1");
}

TEST_F(Apropos, ReturnAloneListsEveryCommandOnceSortedByName) {
  command("Esc,X", "apropos").keys("Return").run();
  std::set<std::string> names;
  for (int i = 0; i < default_table_size(); ++i) names.insert(default_table()[i].name);
  const std::vector<std::string> all(names.begin(), names.end());
  EXPECT_EQ(listed(), all);
  EXPECT_EQ(list_rows(), 2 * static_cast<int>(all.size()));
}

TEST_F(Apropos, NoMatchSaysSoAndLeavesTheListAlone) {
  s.keys("Esc,?").run();
  const int help_rows = list_rows();
  command("Esc,X", "apropos").type("zebra").keys("Return").run();
  EXPECT_EQ(s.echo(), "No command matches \"zebra\"");
  EXPECT_EQ(list_rows(), help_rows);
  command("Esc,X", "apropos").keys("Ctl-G").run();  // given up: nothing listed
  EXPECT_EQ(list_rows(), help_rows);
}

}  // namespace
}  // namespace zimb::test
