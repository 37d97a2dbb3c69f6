// The command table: every row's name and flags stay with its default key, the
// rows keep the system's order, and set-up gives the key map its bindings.
#include "core/command_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>

#include "editor.h"
#include "platform/scripted_machine.h"
#include "term/keyboard.h"

namespace zimb {
namespace {

// Compares the editor's built-in binding table with a hand-written copy, then exercises what is
// built from it. The first test walks both tables in step and needs no editor. The set-up, binding
// and completion tests build a fresh ScriptedMachine and Editor of their own, so no bindings pass
// from one to another. They call command_setup before any lookup, since it fills the entries and
// the key map that they read. A deliberate change to the default table has to be made in
// SYSTEM_ROWS too, at the same position.
struct ExpectedRow {
  // KEY_NONE marks a command without a default key. It is the one value that appears more than
  // once here, so other rows can be found by key alone.
  KeyCode key;
  // Not unique: "quit-no-save" stands under both 0x143 and 0x543, which is why rows are matched by
  // key and not by name.
  const char* name;
  uint8_t flags;
};

// The system's default bindings, in row order. The keys stay raw codes: they
// check the table's spelled keys (ctl, esc, ctlx) independently.
const ExpectedRow SYSTEM_ROWS[] = {
    {0x141, "display-byte-shift", 0x00},
    {0x142, "move-back-char", 0x0C},
    {0x143, "quit-no-save", 0x00},
    {0x144, "delete-forw-char", 0x0F},
    {0x145, "display-swap-order", 0x0C},
    {0x146, "move-forw-char", 0x0C},
    {0x147, "abort-cmd", 0x0C},
    {0x149, "ins-self", 0x0D | CF_TYPING},
    {0x148, "delete-back-char", 0x0F},
    {0x14C, "refresh-screen", 0x0C},
    {0x14E, "move-forw-line", 0x0C},
    {0x150, "move-back-line", 0x0C},
    {0x151, "insert-literally", 0x00},
    {0x152, "recall-srch-string", 0x0C},
    {0x154, "unit-twiddle", 0x0D},
    {0x156, "move-forw-page", 0x08},
    {0x157, "delete-mark-to-cursor", 0x03},
    {0x159, "yank", 0x03},
    {0x15A, "move-window-down", 0x00},
    {0x541, "insert-toggle", 0x0C},
    {0x542, "buffers-display", 0x00},
    {0x543, "quit-no-save", 0x00},
    {0x545, "quit-save-all", 0x00},
    {0x546, "buffer-set-file-name", 0x01},
    {0x549, "insert-file", 0x03},
    {0x54C, "buffer-size-lock", 0x00},
    {0x54D, "save-all-buffers", 0x00},
    {0x54E, "move-window-down", 0x00},
    {0x550, "move-window-up", 0x00},
    {0x552, "file-read", 0x00},
    {0x553, "file-save", 0x00},
    {0x556, "file-visit", 0x00},
    {0x557, "file-write", 0x00},
    {0x558, "swap-cursor-and-mark", 0x00},
    {0x55A, "window-shrink", 0x00},
    {0x43D, "show-position", 0x00},
    {0x428, "macro-start", 0x00},
    {0x429, "macro-end", 0x00},
    {0x43F, "binding-for-key", 0x00},
    {0x430, "window-delete", 0x00},
    {0x431, "window-single", 0x00},
    {0x432, "window-split", 0x00},
    {0x442, "change-buffer", 0x00},
    {0x443, "spawn-shell", 0x00},
    {0x445, "macro-execute", 0x00},
    {0x447, "move-to-byte", 0x00},
    {0x449, "insert-unit", 0x0F},
    {0x44B, "kill-buffer", 0x00},
    {0x44C, "bindings-load", 0x00},
    {0x44E, "change-window-forw", 0x00},
    {0x450, "change-window-back", 0x00},
    {0x456, "file-view", 0x00},
    {0x45A, "window-enlarge", 0x00},
    {0x341, "display-ascii", 0x0C},
    {0x342, "display-binary", 0x0C},
    {0x346, "n-way-combine", 0x03},
    {0x34E, "buffer-set-name", 0x00},
    {0x344, "display-decimal", 0x0C},
    {0x345, "display-ebcdic", 0x0C},
    {0x348, "display-hex", 0x0C},
    {0x34B, "delete-back-unit", 0x0F},
    {0x34F, "display-octal", 0x0C},
    {0x353, "n-way-split", 0x00},
    {0x356, "show-version", 0x00},
    {0x357, "show-save-buf", 0x00},
    {0x231, "display-bytes", 0x0C},
    {0x232, "display-words", 0x0C},
    {0x234, "display-double-words", 0x0C},
    {0x221, "window-reposition", 0x00},
    {0x22E, "mark-set", 0x00},
    {0x23E, "move-to-end", 0x0C},
    {0x23C, "move-to-begining", 0x0C},
    {0x22B, "change-to-next-buffer", 0x00},
    {0x22D, "change-to-prev-buffer", 0x00},
    {0x225, "replace", 0x01},
    {0x23F, "help", 0x00},
    {0x241, "auto-save", 0x00},
    {0x242, "move-back-unit", 0x0C},
    {0x243, "compare", 0x00},
    {0x244, "delete-forw-unit", 0x0F},
    {0x246, "move-forw-unit", 0x0C},
    {0x247, "move-to-buffer-split", 0x00},
    {0x24B, "bind-to-key", 0x00},
    {0x24C, "window-link", 0x00},
    {0x24F, "save-mark-to-cursor", 0x00},
    {0x250, "print-mark-to-cursor", 0x00},
    {0x252, "search-back", 0x00},
    {0x253, "search-forw", 0x00},
    {0x254, "search-again", 0x00},
    {0x255, "file-visit-split", 0x00},
    {0x256, "move-back-page", 0x08},
    {0x257, "copy-mark-to-cursor", 0x00},
    {0x258, "extended-command", 0x00},
    {0x259, "yank-buffer", 0x03},
    {0x25A, "move-window-up", 0x00},
    // The commands this editor adds.
    {0x455, "undo", CF_CHANGE},
    {0x25F, "redo", CF_CHANGE},
    {KEY_NONE, "display-row-bytes", 0x0C},
    {KEY_NONE, "display-colors", 0x00},
    {KEY_NONE, "overwrite-value", CF_CHANGE},
    {0x43E, "compare-forw", 0x00},
    {0x43C, "compare-back", 0x00},
    {0x23D, "show-values", 0x00},
    {KEY_NONE, "file-revert", 0x00},
    {0x35A, "suspend", 0x00},
    {0x454, "structure-map", 0x00},
    {KEY_NONE, "structure-load", 0x00},
    {0x14D, "structure-toggle", 0x00},
    {0x446, "structure-follow", 0x00},
    {0x453, "structure-set-field", 0x00},
    {0x444, "describe-key", 0x00},
    {KEY_NONE, "apropos", 0x00},
};

TEST(CommandTable, RowsMatchTheSystemBindingsInOrder) {
  // Every expected row is there: with the rows found in order below, equal
  // counts leave none missing and none extra.
  EXPECT_EQ(default_table_size(), static_cast<int>(std::size(SYSTEM_ROWS)));
  // Index of the first expected row not yet matched. It only grows, so a row that comes too late
  // in the table is no longer found.
  int next = 0;  // rows appear in the system's order
  for (int i = 0; i < default_table_size(); ++i) {
    const DefaultBinding& row = default_table()[i];
    int found = -1;
    // The first row from here with the key: the rows without one come in order too.
    for (int j = next; j < static_cast<int>(std::size(SYSTEM_ROWS)) && found < 0; ++j)
      if (SYSTEM_ROWS[j].key == row.key) found = j;
    // Must be an ASSERT: with found still -1 the lines below would index before the start of
    // SYSTEM_ROWS.
    ASSERT_GE(found, 0) << row.name << " is out of order or has a key of its own";
    EXPECT_STREQ(row.name, SYSTEM_ROWS[found].name);
    EXPECT_EQ(row.flags, SYSTEM_ROWS[found].flags) << row.name;
    EXPECT_NE(row.func, nullptr) << row.name;
    // Going past the match also separates the three KEY_NONE rows: after "display-row-bytes" the
    // next search starts at "display-colors".
    next = found + 1;
  }
}

// One line each, in one style: lower case first, no full stop, no blanks at
// either end, short enough that describe-key's "KEY runs NAME: TEXT" fits
// the 80-column echo line; rows of one name say the same.
TEST(CommandTable, EveryCommandHasAOneLineDescription) {
  std::map<std::string, std::string> by_name;
  for (int i = 0; i < default_table_size(); ++i) {
    const DefaultBinding& row = default_table()[i];
    const std::string text = row.description;
    ASSERT_FALSE(text.empty()) << row.name << " has no description";
    EXPECT_EQ(text.find('\n'), std::string::npos) << row.name;
    EXPECT_LE(std::strlen(row.name) + text.size(), 60u) << row.name << ": too long for the echo line";
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(text.front()))) << row.name << ": " << text;
    EXPECT_NE(text.back(), '.') << row.name << ": " << text;
    EXPECT_NE(text.back(), ' ') << row.name;
    const auto [it, first] = by_name.emplace(row.name, text);
    if (!first) {
      EXPECT_EQ(it->second, text) << row.name << " says two things";
    }
  }
}

TEST(CommandTable, NameHashIsTheSignedByteSumModulo31) {
  EXPECT_EQ(name_hash("a"), 'a' % 31);
  // The character codes add up to 889, and 889 = 28 * 31 + 21, so the hash is 21.
  EXPECT_EQ(name_hash("abort-cmd"), 889 % 31);
  // As a signed byte 0xE9 is -23. In C++ -23 % 31 would stay negative, so the expected value adds
  // 310 first: 287 % 31 = 8.
  EXPECT_EQ(name_hash("\xe9"), (0xE9 - 256 + 31 * 10) % 31);  // bytes count as signed
}

TEST(CommandTable, SetupBindsEveryEntryAndLookupFindsTheLastRow) {
  ScriptedMachine machine;
  Editor ed(machine);
  detect_machine(ed);
  command_setup(ed);
  // Every entry has a key but those the table gives none (run by name).
  ASSERT_EQ(ed.keys.entries.size(), static_cast<size_t>(default_table_size()));
  for (int i = 0; i < default_table_size(); ++i) {
    const DefaultBinding& row = default_table()[i];
    // Entries lie in the order of the table rows, so one index serves both; the size check above
    // keeps it in range.
    const CommandEntry* e = ed.keys.entries[static_cast<size_t>(i)].get();
    EXPECT_STREQ(e->c_name, row.name);
    if (row.key == KEY_NONE) {
      EXPECT_EQ(e->c_keys, 0) << row.name;
    } else {
      // At least one, not exactly one, because set-up may give a command further keys, as it does
      // for "abort-cmd" below.
      EXPECT_GE(e->c_keys, 1) << row.name;
    }
  }
  // The keyless rows must not be stored under KEY_NONE as if it were a real key.
  EXPECT_EQ(ed.keys.key_map[KEY_NONE], nullptr);
  CommandEntry* quit = command_lookup(ed, "quit-no-save");
  ASSERT_NE(quit, nullptr);
  EXPECT_EQ(ed.keys.key_map[0x543], quit);
  // Two rows of one name make two separate entries. Lookup by name returns the later one, bound to
  // 0x543, while 0x143 keeps its own entry with the same name.
  EXPECT_NE(ed.keys.key_map[0x143], quit);
  EXPECT_STREQ(ed.keys.key_map[0x143]->c_name, "quit-no-save");
  CommandEntry* abort = command_lookup(ed, "abort-cmd");
  ASSERT_NE(abort, nullptr);
  // The table gives only 0x147; set-up adds 0x547 and 0x347, and all three slots point to the same
  // entry.
  EXPECT_EQ(abort->c_keys, 3);
  EXPECT_EQ(ed.keys.key_map[0x547], abort);
  EXPECT_EQ(ed.keys.key_map[0x347], abort);
  // Names are matched with regard to case.
  EXPECT_EQ(command_lookup(ed, "Abort-cmd"), nullptr);
}

TEST(CommandTable, BindingAKeyTwiceOrAnUnknownNameStopsTheProgram) {
  ScriptedMachine machine;
  Editor ed(machine);
  detect_machine(ed);
  command_setup(ed);
  try {
    command_bind(ed, 0x7FE, "no-such-command");
    // Reached only when command_bind returns normally; the failure is thrown as ProgramExit, which
    // lets the test read its message and status.
    FAIL() << "an unknown name must stop set-up";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.message, "ERROR: Could not find <no-such-command> in look up table\n");
    EXPECT_NE(e.status, 0);
  }
  // Set-up has already bound 0x147 to this very command, so even an identical second binding is
  // refused.
  EXPECT_THROW(command_bind(ed, 0x147, "abort-cmd"), ProgramExit);
}

TEST(CommandTable, CompletionOrderWalksChainsFromTheirHeads) {
  ScriptedMachine machine;
  Editor ed(machine);
  command_setup(ed);
  const auto names = command_names(ed);
  ASSERT_EQ(static_cast<int>(names.size()), default_table_size());
  // Below the lowest hash, 0, so that the first name passes.
  int previous_chain = -1;
  for (const char* name : names) {
    // Equal hashes are allowed because names on one chain share theirs; only a step back to a
    // lower chain fails. The order within a chain is not checked here.
    EXPECT_GE(name_hash(name), previous_chain);
    previous_chain = name_hash(name);
  }
}

}  // namespace
}  // namespace zimb
