// The help listing: its layout, the sort by name and key name, the keys of
// ins-self only with an argument, the lines of rebound and unbound commands,
// and a listing written with file-write read back as a bindings file.
#include "core/help.h"

#include <fstream>
#include <sstream>

#include "bindings_fixture.h"
#include "core/bindings.h"
#include "store/buffer.h"
#include "store/line.h"

namespace zimb::test {
namespace {

using HelpTest = BindingsTest;

std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST_F(HelpTest, TheFirstRowsInOrder) {
  s.keys("Esc,?").run();
  const char* rows[] = {
      "#  Function name                Key binding        Key code",
      "#  abort-cmd                    Ctl-G              147",
      "#  abort-cmd                    Ctl-X,Ctl-G        547",
      "#  abort-cmd                    Esc,Ctl-G          347",
      "#  apropos",
      "#  auto-save                    Esc,A              241",
      "#  bind-to-key                  Esc,K              24B",
      "#  binding-for-key              Ctl-X,?            43F",
      "#  bindings-load                Ctl-X,L            44C",
      "#  buffer-set-file-name         Ctl-X,Ctl-F        546",
      "#  buffer-set-name              Esc,Ctl-N          34E",
      "#  buffer-size-lock             Ctl-X,Ctl-L        54C",
      "#  buffers-display              Ctl-X,Ctl-B        542",
  };
  for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) EXPECT_EQ(list_text(r), rows[r]) << r;

  // Every key but the 96 of ins-self (the table's 95 rows hold Tab), the three
  // of undo and redo, display-row-bytes, display-colors, overwrite-value and
  // file-revert without a key, the keys of the compare steps, show-values and
  // suspend, the four keys of the structure view and structure-load without
  // one, describe-key's key and apropos without one, and the order holds
  // throughout.
  EXPECT_EQ(list_rows(), 1 + 94 + 5 + 4 + 3 + 3 + 1 + 5 + 2);
  int unbound = 0;
  for (int r = 0; r < list_rows(); ++r)
    unbound += list_text(r) == "#  display-row-bytes" || list_text(r) == "#  display-colors" ||
               list_text(r) == "#  overwrite-value" || list_text(r) == "#  apropos";
  EXPECT_EQ(unbound, 4);
  for (int r = 2; r < list_rows(); ++r) EXPECT_LE(list_text(r - 1).substr(3), list_text(r).substr(3)) << r;
  EXPECT_EQ(list_text(list_rows() - 1).substr(0, 32), "#  yank-buffer                  ");

  const Buffer* list = s.ed.store.list_buffer;
  EXPECT_EQ(list->b_type, BT_HELP);
  EXPECT_EQ(list->b_flags, BF_READONLY);
  EXPECT_EQ(list->b_fname, "");
  EXPECT_EQ(buffer_end(list), 128u * static_cast<uint32_t>(list_rows()));
  EXPECT_EQ(s.ed.store.current_buffer, list);
  EXPECT_EQ(s.ed.store.current_window->w_buffer, list);
  EXPECT_EQ(s.echo(), "Esc,X apropos lists commands by a word");
}

TEST_F(HelpTest, WithAnArgumentTheKeysOfInsSelfAreListed) {
  s.keys("Ctl-U Esc,?").run();
  EXPECT_EQ(list_rows(), 1 + 94 + 5 + 4 + 3 + 3 + 1 + 5 + 2 + 96);
  int ins = 0;
  for (int r = 0; r < list_rows(); ++r) ins += list_text(r).substr(0, 12) == "#  ins-self ";
  EXPECT_EQ(ins, 96);
}

// On the PC, F1 given to file-save: file-save's lines (its own keys and
// Sh-F3) lose their '#' and are ordered by key name; help keeps Esc,? alone; extended-command, whose
// only key went to show-version, gets a line without a key.
TEST_F(HelpTest, ReboundAndUnboundCommands) {
  ScriptedEditor pc(ConsoleKind::Ibm);
  pc.keys("Esc,K").type("file-save").keys("Return F1").run();
  pc.keys("Esc,K").type("show-version").keys("Return Esc,X").run();
  pc.keys("Esc,?").run();
  std::vector<std::string> lines;
  const Line* h = pc.ed.store.list_buffer->b_header;
  for (const Line* c = h->l_next; c != h; c = c->l_next) {
    std::string text(c->l_data, c->l_data + c->l_used);
    lines.push_back(text);
  }
  auto lines_of = [&](const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.substr(3, name.size() + 1) == name + " ") out.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
    return out;
  };
  EXPECT_EQ(lines_of("file-save"), (std::vector<std::string>{
                                       "   file-save                    Ctl-X,Ctl-S        553",
                                       "   file-save                    F1                 4BB",
                                       "   file-save                    Sh-F3              4D6",
                                   }));
  EXPECT_EQ(lines_of("extended-command"), (std::vector<std::string>{"#  extended-command"}));
  EXPECT_EQ(lines_of("help"), (std::vector<std::string>{"#  help                         Esc,?              23F"}));
}

// The listing written with file-write is a bindings file: read at start-up by
// a fresh editor it makes the same key map, with the same marks.
TEST_F(HelpTest, AWrittenListingReadsBackAsABindingsFile) {
  s.ed.hooks.help = help;  // file-write rebuilds the listing through this hook
  s.keys("Esc,K").type("file-save").keys("Return Esc,J").run();
  s.keys("Esc,K").type("show-version").keys("Return Ctl-^ Space").run();  // "Ctl- ", a blank in its name
  s.keys("Esc,K").type("mark-set").keys("Return Esc,X").run();
  ASSERT_EQ(bound(0x120), "show-version");
  s.keys("Ctl-U Esc,?").run();  // with an argument; the write lists without
  s.keys("Ctl-X,Ctl-W").type(dir.file("zimbrc")).keys("Return").run();

  const std::vector<std::string> lines = file_lines(dir.file("zimbrc"));
  ASSERT_EQ(static_cast<int>(lines.size()), list_rows());
  // The default keys, display-row-bytes, display-colors, overwrite-value and
  // file-revert without one, two new keys, the compare steps' two,
  // show-values' one, suspend's one, extended-command without a key, and
  // the structure view's four keys and structure-load without one,
  // describe-key's key and apropos without one.
  EXPECT_EQ(lines.size(), 1u + 94 + 5 + 4 + 3 + 2 + 3 + 1 + 1 + 5 + 2);
  for (const std::string& l : lines) EXPECT_EQ(l.size(), 54u) << l;
  EXPECT_EQ(lines[0], "#  Function name                Key binding        Key");
  // Active lines: the two keys of each of the three rebound commands.
  int active = 0;
  for (const std::string& l : lines) active += l[0] != '#';
  EXPECT_EQ(active, 6);

  EnvGuard::put("HOME", dir.path());
  ScriptedEditor fresh;
  bindings_startup(fresh.ed);
  for (int code = 0; code < KEY_MAP_SIZE; ++code)
    EXPECT_EQ(bound(fresh.ed, static_cast<KeyCode>(code)), bound(static_cast<KeyCode>(code))) << code;
  ASSERT_EQ(fresh.ed.keys.entries.size(), s.ed.keys.entries.size());
  for (size_t i = 0; i < s.ed.keys.entries.size(); ++i) {
    const CommandEntry& was = *s.ed.keys.entries[i];
    const CommandEntry& now = *fresh.ed.keys.entries[i];
    EXPECT_EQ(now.c_flags, was.c_flags) << was.c_name;
    EXPECT_EQ(now.c_keys, was.c_keys) << was.c_name;
  }
}

}  // namespace
}  // namespace zimb::test
