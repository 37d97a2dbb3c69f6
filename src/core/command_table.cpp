// The default bindings and the set-up of the command table and key map. A name
// that occurs in several rows gets one entry per row; lookup finds the last.
#include "core/command_table.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/basic_cmds.h"
#include "core/bindings.h"
#include "core/help.h"
#include "core/macro.h"
#include "display/display_cmds.h"
#include "display/values_pane.h"
#include "edit/data_entry.h"
#include "edit/movement.h"
#include "edit/split_combine.h"
#include "edit/undo_cmds.h"
#include "edit/units.h"
#include "edit/value_cmds.h"
#include "editor.h"
#include "files/file_cmds.h"
#include "files/file_insert.h"
#include "files/region_dump.h"
#include "search/compare.h"
#include "search/pattern_entry.h"
#include "search/search.h"
#include "store/buffer_cmds.h"
#include "store/buffer_list.h"
#include "structure/descriptions.h"
#include "structure/structure_cmds.h"
#include "store/kill_buffer.h"
#include "store/region_cmds.h"
#include "store/window_cmds.h"
#include "term/echo.h"
#include "term/keyboard.h"
#include "term/shell_escape.h"

namespace zimb {

namespace {

// Turns static rows of key, function, name and flags into the two ways a command is reached:
// key_map, indexed by key code, and command_hash, chains of entries searched by name. Each row
// becomes one CommandEntry owned by ed.keys.entries; the map and the chains hold plain pointers to
// it, and c_keys counts the keys that lead to it. command_setup drives the work in a fixed order,
// table rows first, because the extra, printable and special keys are attached to entries found by
// name. A row or extra key that meets a taken slot throws ProgramExit.
constexpr uint8_t CF_MOVE = CF_SEARCH | CF_REPLACE;  // allowed while patterns are typed

// Keys as their names read (defs.h): ctlx(ctl('A')) is Ctl-X,Ctl-A, esc('1') is Esc,1.
const DefaultBinding DEFAULT_TABLE[] = {
    {ctl('A'), display_byte_shift, "display-byte-shift", 0x00, "start the units one byte later"},
    {ctl('B'), move_back_char, "move-back-char", CF_MOVE, "move back one digit or character"},
    {ctl('C'), quit_no_save, "quit-no-save", 0x00, "quit, asking first when a buffer is changed"},
    {ctl('D'), delete_forw_char, "delete-forw-char", CF_CHANGE | CF_RESIZE | CF_MOVE,
     "delete the unit under the cursor"},
    {ctl('E'), display_swap_order, "display-swap-order", CF_MOVE, "swap the units' byte order"},
    {ctl('F'), move_forw_char, "move-forw-char", CF_MOVE, "move forward one digit or character"},
    {ctl('G'), abort_cmd, "abort-cmd", CF_MOVE, "cancel the prompt or the command in progress"},
    {KEY_TAB, ins_self, "ins-self", CF_CHANGE | CF_MOVE | CF_TYPING, "type the key's digit or character"},
    {KEY_BACKSPACE, delete_back_char, "delete-back-char", CF_CHANGE | CF_RESIZE | CF_MOVE,
     "delete the unit before the cursor"},
    {ctl('L'), refresh_screen, "refresh-screen", CF_MOVE, "draw the whole screen again"},
    {ctl('N'), move_forw_line, "move-forw-line", CF_MOVE, "move down one row"},
    {ctl('P'), move_back_line, "move-back-line", CF_MOVE, "move up one row"},
    {ctl('Q'), insert_literally, "insert-literally", 0x00, "enter the next key's byte as it is"},
    {ctl('R'), recall_srch_string, "recall-srch-string", CF_MOVE, "bring back the last search pattern"},
    {ctl('T'), unit_twiddle, "unit-twiddle", CF_CHANGE | CF_MOVE, "swap this unit and the one before"},
    {ctl('V'), move_forw_page, "move-forw-page", CF_REPLACE, "move forward one page"},
    {ctl('W'), delete_mark_to_cursor, "delete-mark-to-cursor", CF_CHANGE | CF_RESIZE,
     "kill the region into the save buffer"},
    {ctl('Y'), yank, "yank", CF_CHANGE | CF_RESIZE, "insert the save buffer's bytes at the cursor"},
    {ctl('Z'), move_window_down, "move-window-down", 0x00, "scroll the window's contents down a row"},
    {ctlx(ctl('A')), insert_toggle, "insert-toggle", CF_MOVE, "switch between insert and overwrite"},
    {ctlx(ctl('B')), buffers_display, "buffers-display", 0x00, "list the buffers in a window"},
    {ctlx(ctl('C')), quit_no_save, "quit-no-save", 0x00, "quit, asking first when a buffer is changed"},
    {ctlx(ctl('E')), quit_save_all, "quit-save-all", 0x00, "save every changed buffer, then quit"},
    {ctlx(ctl('F')), buffer_set_file_name, "buffer-set-file-name", CF_CHANGE, "change the buffer's file name"},
    {ctlx(KEY_TAB), insert_file, "insert-file", CF_CHANGE | CF_RESIZE, "insert a file's bytes at the cursor"},
    {ctlx(ctl('L')), buffer_size_lock, "buffer-size-lock", 0x00, "lock or unlock the buffer's size"},
    {ctlx(KEY_RETURN), save_all_buffers, "save-all-buffers", 0x00, "save every changed buffer"},
    {ctlx(ctl('N')), move_window_down, "move-window-down", 0x00, "scroll the window's contents down a row"},
    {ctlx(ctl('P')), move_window_up, "move-window-up", 0x00, "scroll the window's contents up a row"},
    {ctlx(ctl('R')), file_read, "file-read", 0x00, "read a file in place of the buffer's bytes"},
    {ctlx(ctl('S')), file_save, "file-save", 0x00, "write the buffer to its file"},
    {ctlx(ctl('V')), file_visit, "file-visit", 0x00, "show a file in a buffer of its own"},
    {ctlx(ctl('W')), file_write, "file-write", 0x00, "write the buffer or a range to a named file"},
    {ctlx(ctl('X')), swap_cursor_and_mark, "swap-cursor-and-mark", 0x00, "swap the cursor and the mark"},
    {ctlx(ctl('Z')), window_shrink, "window-shrink", 0x00, "make the window a row smaller"},
    {ctlx('='), show_position, "show-position", 0x00, "show the cursor's address and the size"},
    {ctlx('('), macro_start, "macro-start", 0x00, "start recording keys as the macro"},
    {ctlx(')'), macro_end, "macro-end", 0x00, "stop recording the macro"},
    {ctlx('?'), binding_for_key, "binding-for-key", 0x00, "name the command a key runs"},
    {ctlx('0'), window_delete, "window-delete", 0x00, "remove the window; the others take its rows"},
    {ctlx('1'), window_single, "window-single", 0x00, "make the current window the only one"},
    {ctlx('2'), window_split, "window-split", 0x00, "split the window in two"},
    {ctlx('B'), change_buffer, "change-buffer", 0x00, "show another buffer in the window, by name"},
    {ctlx('C'), spawn_shell, "spawn-shell", 0x00, "run a shell; exit it to come back"},
    {ctlx('E'), macro_execute, "macro-execute", 0x00, "replay the recorded macro"},
    {ctlx('G'), move_to_byte, "move-to-byte", 0x00, "go to an address typed in the window's radix"},
    {ctlx('I'), insert_unit, "insert-unit", CF_CHANGE | CF_RESIZE | CF_MOVE,
     "open room for a unit of zeros at the cursor"},
    {ctlx('K'), kill_buffer, "kill-buffer", 0x00, "remove a buffer, by name"},
    {ctlx('L'), bindings_load, "bindings-load", 0x00, "read a bindings file and apply its keys"},
    {ctlx('N'), change_window_forw, "change-window-forw", 0x00, "make the next window current"},
    {ctlx('P'), change_window_back, "change-window-back", 0x00, "make the previous window current"},
    {ctlx('V'), file_view, "file-view", 0x00, "show a file read-only in a buffer of its own"},
    {ctlx('Z'), window_enlarge, "window-enlarge", 0x00, "make the window a row larger"},
    {esc(ctl('A')), display_ascii, "display-ascii", CF_MOVE, "show the bytes as ASCII characters"},
    {esc(ctl('B')), display_binary, "display-binary", CF_MOVE, "show the units in binary"},
    {esc(ctl('F')), n_way_combine, "n-way-combine", CF_CHANGE | CF_RESIZE,
     "interleave the other windows' buffers here"},
    {esc(ctl('N')), buffer_set_name, "buffer-set-name", 0x00, "rename the current buffer"},
    {esc(ctl('D')), display_decimal, "display-decimal", CF_MOVE, "show the units in decimal"},
    {esc(ctl('E')), display_ebcdic, "display-ebcdic", CF_MOVE, "show the bytes as EBCDIC characters"},
    {esc(KEY_BACKSPACE), display_hex, "display-hex", CF_MOVE, "show the units in hexadecimal"},
    {esc(ctl('K')), delete_back_unit, "delete-back-unit", CF_CHANGE | CF_RESIZE | CF_MOVE,
     "delete the whole unit before the cursor"},
    {esc(ctl('O')), display_octal, "display-octal", CF_MOVE, "show the units in octal"},
    {esc(ctl('S')), n_way_split, "n-way-split", 0x00, "deal the bytes out to the other windows"},
    {esc(ctl('V')), show_version, "show-version", 0x00, "show the program's name and version"},
    {esc(ctl('W')), show_save_buf, "show-save-buf", 0x00, "show the save buffer in a window"},
    {esc('1'), display_bytes, "display-bytes", CF_MOVE, "show the data as bytes"},
    {esc('2'), display_words, "display-words", CF_MOVE, "show the data as 16-bit words"},
    {esc('4'), display_double_words, "display-double-words", CF_MOVE, "show the data as 32-bit double words"},
    {esc('!'), window_reposition, "window-reposition", 0x00, "scroll the cursor's row to the middle"},
    {esc('.'), mark_set, "mark-set", 0x00, "set the mark at the cursor"},
    {esc('>'), move_to_end, "move-to-end", CF_MOVE, "go to the end of the buffer"},
    {esc('<'), move_to_begining, "move-to-begining", CF_MOVE, "go to the start of the buffer"},
    {esc('+'), change_to_next_buffer, "change-to-next-buffer", 0x00, "show the next buffer"},
    {esc('-'), change_to_prev_buffer, "change-to-prev-buffer", 0x00, "show the previous buffer"},
    {esc('%'), replace, "replace", CF_CHANGE, "replace a pattern, asking at each match"},
    {esc('?'), help, "help", 0x00, "list every command with its keys"},
    {esc('A'), auto_save, "auto-save", 0x00, "save buffers after so many changes (0: never)"},
    {esc('B'), move_back_unit, "move-back-unit", CF_MOVE, "move back one whole unit"},
    {esc('C'), compare, "compare", 0x00, "find where the two windows first differ"},
    {esc('D'), delete_forw_unit, "delete-forw-unit", CF_CHANGE | CF_RESIZE | CF_MOVE,
     "delete the whole unit under the cursor"},
    {esc('F'), move_forw_unit, "move-forw-unit", CF_MOVE, "move forward one whole unit"},
    {esc('G'), move_to_buffer_split, "move-to-buffer-split", 0x00, "split the window and show a buffer above"},
    {esc('K'), bind_to_key, "bind-to-key", 0x00, "bind a command to a key"},
    {esc('L'), window_link, "window-link", 0x00, "link or unlink the windows' movement"},
    {esc('O'), save_mark_to_cursor, "save-mark-to-cursor", 0x00, "copy the region into a named buffer"},
    {esc('P'), print_mark_to_cursor, "print-mark-to-cursor", 0x00, "write the region's rows to a text file"},
    {esc('R'), search_back, "search-back", 0x00, "search backward for a pattern"},
    {esc('S'), search_forw, "search-forw", 0x00, "search forward for a pattern"},
    {esc('T'), search_again, "search-again", 0x00, "find the next match in the same direction"},
    {esc('U'), file_visit_split, "file-visit-split", 0x00, "split the window and visit a file"},
    {esc('V'), move_back_page, "move-back-page", CF_REPLACE, "move back one page"},
    {esc('W'), copy_mark_to_cursor, "copy-mark-to-cursor", 0x00, "copy the region into the save buffer"},
    {esc('X'), extended_command, "extended-command", 0x00, "run a command by its name"},
    {esc('Y'), yank_buffer, "yank-buffer", CF_CHANGE | CF_RESIZE, "insert another buffer's bytes at the cursor"},
    {esc('Z'), move_window_up, "move-window-up", 0x00, "scroll the window's contents up a row"},
    // Commands this editor adds, after the system's rows.
    {ctlx('U'), undo, "undo", CF_CHANGE, "take back the last change"},
    {esc('_'), redo, "redo", CF_CHANGE, "make again the change undo took back"},
    {KEY_NONE, display_row_bytes, "display-row-bytes", CF_MOVE, "set the bytes a row holds (0: all that fit)"},
    {KEY_NONE, display_colors, "display-colors", 0x00, "colour every byte by its class, or stop"},
    {KEY_NONE, overwrite_value, "overwrite-value", CF_CHANGE, "write a typed value at the cursor"},
    {ctlx('>'), compare_forw, "compare-forw", 0x00, "step to the next run of differences"},
    {ctlx('<'), compare_back, "compare-back", 0x00, "step to the previous run of differences"},
    {esc('='), show_values, "show-values", 0x00, "show what the bytes at the cursor mean"},
    {KEY_NONE, file_revert, "file-revert", 0x00, "read the buffer's file again from disk"},
    {esc(ctl('Z')), suspend, "suspend", 0x00, "stop the editor until the shell's fg"},
    {ctlx('T'), structure_map, "structure-map", 0x00, "show the file's fields beside the bytes"},
    {KEY_NONE, structure_load, "structure-load", 0x00, "compile one more structure description file"},
    {KEY_RETURN, structure_toggle, "structure-toggle", 0x00, "open or close the field"},
    {ctlx('F'), structure_follow_offset, "structure-follow", 0x00, "go to the bytes an offset field names"},
    {ctlx('S'), structure_set_field, "structure-set-field", 0x00, "write a value into the field"},
    {ctlx('D'), describe_key, "describe-key", 0x00, "say what a key runs and what that does"},
    {KEY_NONE, apropos, "apropos", 0x00, "list the commands that match a word"},
};

// Keys bound to a second name after the table is built.
struct ExtraBinding {
  // Has to be free once DEFAULT_TABLE is in, since command_bind throws on a taken slot.
  KeyCode key;
  // Has to match the name of a DEFAULT_TABLE row exactly; an unknown name makes command_bind
  // throw.
  const char* name;
};
// These keys share the entry that exists already, where a second row in DEFAULT_TABLE would make a
// separate one. So redo is one entry with two keys from here, Esc,_ and Ctl-X,R, while
// quit-no-save is two entries with one key each.
const ExtraBinding EXTRA_BINDINGS[] = {
    {ctlx(ctl('G')), "abort-cmd"},
    {esc(ctl('G')), "abort-cmd"},
    {KEY_RUBOUT, "delete-back-char"},
    {esc('Q'), "insert-literally"},
    {esc(KEY_RUBOUT), "delete-back-unit"},
    {ctlx('R'), "redo"},
};

}  // namespace

const DefaultBinding* default_table() { return DEFAULT_TABLE; }
// Counts the rows bound to KEY_NONE too, but not EXTRA_BINDINGS or the printable keys.
int default_table_size() { return static_cast<int>(sizeof DEFAULT_TABLE / sizeof DEFAULT_TABLE[0]); }

// Adds up the characters and folds the sum into a bucket index; "help" gives 104 + 101 + 108 + 112
// = 425 before the fold, and an empty name gives bucket 0. command_add and command_lookup must
// both use it, or a name would be sought in the wrong chain.
int name_hash(const char* name) {
  int sum = 0;
  // The cast gives bytes above 0x7F the same value whether plain char is signed or not, so the sum
  // can be negative.
  for (const char* p = name; *p; ++p) sum += static_cast<signed char>(*p);
  // The remainder of a negative sum is negative or zero in C++. Adding the size and reducing again
  // brings it into 0 to COMMAND_HASH_SIZE - 1: a remainder of -3 becomes COMMAND_HASH_SIZE - 3.
  return ((sum % COMMAND_HASH_SIZE) + COMMAND_HASH_SIZE) % COMMAND_HASH_SIZE;
}

void command_add(Editor& ed, KeyCode key, CommandFn func, const char* name, uint8_t flags,
                 const char* description) {
  auto entry = std::make_unique<CommandEntry>();
  CommandEntry* e = entry.get();
  ed.keys.entries.push_back(std::move(entry));
  const int h = name_hash(name);
  e->c_next = ed.keys.command_hash[h];
  ed.keys.command_hash[h] = e;
  e->c_name = name;
  e->c_func = func;
  e->c_flags = flags;
  e->c_description = description;
  if (key == KEY_NONE) return;  // named only: extended-command or a binding runs it
  if (ed.keys.key_map[key] != nullptr)
    throw ProgramExit{3, std::string("ERROR: default key bound twice: ") + name + "\n"};
  ed.keys.key_map[key] = e;
  e->c_keys = 1;
}

// Compares entries, not names or functions: Ctl-C and Ctl-X,Ctl-C both run quit_no_save but have
// an entry each by default, so they differ. Two unbound keys within the map compare equal, as both
// slots are null.
bool same_command(const Editor& ed, KeyCode a, KeyCode b) {
  if (a >= KEY_MAP_SIZE || b >= KEY_MAP_SIZE) return false;
  return ed.keys.key_map[a] == ed.keys.key_map[b];
}

bool key_bound(const Editor& ed, KeyCode key) { return key < KEY_MAP_SIZE && ed.keys.key_map[key] != nullptr; }

bool types_itself(const Editor& ed, KeyCode key) {
  return key < KEY_MAP_SIZE && ed.keys.key_map[key] != nullptr && ed.keys.key_map[key]->c_func == ins_self;
}

// Start-up binding only onto an empty slot; rebind_key is the one that replaces a binding, lowers
// the old entry's count and marks the new one CF_USER. The key must be below KEY_MAP_SIZE.
void command_bind(Editor& ed, KeyCode key, const char* name) {
  CommandEntry* e = command_lookup(ed, name);
  if (ed.keys.key_map[key] != nullptr || e == nullptr)
    throw ProgramExit{3, std::string("ERROR: Could not find <") + name + "> in look up table\n"};
  ed.keys.key_map[key] = e;
  ++e->c_keys;
}

// The match is exact, including case, and null means that no command has the name.
CommandEntry* command_lookup(const Editor& ed, const char* name) {
  for (CommandEntry* e = ed.keys.command_hash[name_hash(name)]; e; e = e->c_next)
    if (std::strcmp(e->c_name, name) == 0) return e;
  return nullptr;
}

// Needs the named entries in place, since command_bind throws for a command it cannot find.
// Without a table for this keyboard it binds nothing and shows no message.
void bind_special_keys(Editor& ed) {
  const SpecialKey* table = special_table(ed);
  if (table == nullptr) return;
  unsigned count = 0;
  // A row with code 0 ends the table; a row without a command is stepped over and leaves its key
  // unbound.
  for (const SpecialKey* row = table; row->code != 0; ++row, ++count)
    if (row->command != nullptr) command_bind(ed, row->code, row->command);
  char text[40];
  std::snprintf(text, sizeof text, "%u special keys bound\n", count);
  echo_message(ed, text);
}

void command_setup(Editor& ed) {
  ed.keys.key_map.fill(nullptr);
  for (const DefaultBinding& row : DEFAULT_TABLE)
    command_add(ed, row.key, row.func, row.name, row.flags, row.description);
  for (const ExtraBinding& extra : EXTRA_BINDINGS) command_bind(ed, extra.key, extra.name);
  // Every printable character types itself.
  if (CommandEntry* ins = command_lookup(ed, "ins-self")) {
    for (KeyCode c = 0x20; c <= 0x7E; ++c) {
      ed.keys.key_map[c] = ins;
      ++ins->c_keys;
    }
  }
  bind_special_keys(ed);
}

// Names come bucket by bucket, newest entry first, so they are unsorted, and one with two rows,
// such as move-window-down, appears twice. The pointers are the entries' own, not copies.
std::vector<const char*> command_names(const Editor& ed) {
  std::vector<const char*> names;
  for (CommandEntry* head : ed.keys.command_hash)
    for (CommandEntry* e = head; e; e = e->c_next) names.push_back(e->c_name);
  return names;
}

}  // namespace zimb
