// The help listing: one line per bound key and one per command bound to no
// key, sorted by name and then key name, in the list buffer. A line of a
// command the user has not rebound starts with '#', so the listing written
// to a file is a bindings file whose only active lines are this run's keys.
// Apropos lists the commands that match a word, with their descriptions.
#include "core/help.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/command_table.h"
#include "core/keys.h"
#include "editor.h"
#include "store/buffer.h"
#include "store/buffer_list.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* HELP_HEADER = "#  Function name                Key binding        Key code";
constexpr size_t SORT_COLUMN = 3;  // lines sort from the command name on
constexpr int NAME_REPLY = 64;     // room for the word apropos asks for
constexpr size_t INDENT = 4;       // apropos indents a command's keys
constexpr KeyCode FIRST_PRINTABLE = 0x20;
constexpr KeyCode LAST_PRINTABLE = 0x7E;

// "#" (or a blank for a command the user bound), the name in columns 3 to 31,
// the key name in 32 to 49 and the code in 50 to 53.
std::string bound_line(const Editor& ed, const CommandEntry* e, KeyCode key) {
  char text[96];
  std::snprintf(text, sizeof text, "%c  %-29s%-18s%4X", (e->c_flags & CF_USER) != 0 ? ' ' : '#', e->c_name,
                key_name(ed, key).c_str(), static_cast<unsigned>(key));
  return text;
}

std::string unbound_line(const CommandEntry* e) {
  char text[96];
  std::snprintf(text, sizeof text, "#  %-52s", e->c_name);
  return text;
}

// Puts the listing's rows in ascending order of their text from column 3
// (equal rows keep their order). The rows are padded to one width first, as
// the list buffer pads them, so a shorter row compares as its blanks.
void help_sort(std::vector<std::string>& rows) {
  size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  for (std::string& row : rows) row.resize(width, ' ');
  std::stable_sort(rows.begin(), rows.end(), [](const std::string& a, const std::string& b) {
    return a.compare(SORT_COLUMN, std::string::npos, b, SORT_COLUMN, std::string::npos) < 0;
  });
}

// Empties the list buffer for a listing of commands: read-only, without a
// file. The clear's result: unless TRUE the old contents are kept.
Result listing_start(Editor& ed, Buffer* list) {
  const Result cleared = buffer_clear(ed, list);
  if (cleared != TRUE) return cleared;
  list->b_fname.clear();
  list->b_flags = BF_READONLY;
  list->b_type = BT_HELP;
  return TRUE;
}

// Shows the list buffer in a window that becomes current: TRUE, or
// list_show's result when no window can be had.
Result listing_show(Editor& ed, Buffer* list) {
  const Result shown = list_show(ed);
  if (shown != TRUE) return shown;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer == list) {
      ed.store.current_window = w;
      ed.store.current_buffer = list;
      break;
    }
  }
  return TRUE;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// One apropos entry: a command's name, what it does and its keys.
struct CommandSummary {
  const char* description = "";
  std::vector<std::string> keys;       // every console's, in key-code order
  std::vector<std::string> pc_keys;    // the console's special keys
  std::vector<KeyCode> printable;      // printable characters that run it
};

// The keys of a summary as one text, the console's special keys last:
// "Ctl-X,U, Alt-Backspace"; a command that most printable characters run
// names those that do not ("every printable character but ~"); one without a
// key says how to run it by name.
std::string keys_text(const Editor& ed, const std::string& name, const CommandSummary& c) {
  std::vector<std::string> keys = c.keys;
  keys.insert(keys.end(), c.pc_keys.begin(), c.pc_keys.end());
  constexpr size_t PRINTABLES = LAST_PRINTABLE - FIRST_PRINTABLE + 1;
  if (c.printable.size() > PRINTABLES / 2) {
    std::string but;
    for (KeyCode k = FIRST_PRINTABLE; k <= LAST_PRINTABLE; ++k)
      if (std::find(c.printable.begin(), c.printable.end(), k) == c.printable.end())
        but += (but.empty() ? " but " : ", ") + key_name(ed, k);
    keys.push_back("every printable character" + but);
  } else {
    for (KeyCode k : c.printable) keys.push_back(key_name(ed, k));
  }
  std::string text;
  for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
  return text.empty() ? "Esc,X " + name : text;
}

}  // namespace

// Fills the list buffer with the listing (the keys of ins-self only with an
// argument) and shows it in a window that becomes current; the echo line then
// points to apropos. The clear's result when the listing's old contents are
// kept; FALSE when no line or no window can be had; else TRUE. Lines that
// find no memory are left out.
Result help(Editor& ed, int16_t f, int64_t, KeyCode) {
  Buffer* list = ed.store.list_buffer;
  if (list == nullptr) return FALSE;
  const Result started = listing_start(ed, list);
  if (started != TRUE) return started;
  echo_message(ed, "Building help buffer");

  if (list_addrow(ed, HELP_HEADER) != TRUE) return FALSE;
  std::vector<std::string> rows;
  for (int code = 0; code < KEY_MAP_SIZE; ++code) {
    const CommandEntry* e = ed.keys.key_map[static_cast<size_t>(code)];
    if (e == nullptr) continue;
    if (f == 0 && std::strcmp(e->c_name, "ins-self") == 0) continue;
    rows.push_back(bound_line(ed, e, static_cast<KeyCode>(code)));
  }
  for (const CommandEntry* head : ed.keys.command_hash) {
    for (const CommandEntry* e = head; e != nullptr; e = e->c_next) {
      if (e->c_keys == 0) rows.push_back(unbound_line(e));
    }
  }
  help_sort(rows);
  for (const std::string& row : rows) {
    if (list_addrow(ed, row) != TRUE) break;
  }

  const Result shown = listing_show(ed, list);
  echo_message(ed, shown == TRUE ? "Esc,X apropos lists commands by a word" : "");
  return shown;
}

// Asks for a word and lists, sorted by name, the commands whose name or
// description holds it whatever its case (Return alone: every command): per
// command a row of its name and description and a row of its keys. FALSE
// with a message when none matches (the list buffer is left as it was), the
// reply's or the clear's result when it is not TRUE, else as help.
Result apropos(Editor& ed, int16_t, int64_t, KeyCode) {
  char reply[NAME_REPLY] = {};
  const Result asked = echo_reply(ed, "Apropos: ", reply, NAME_REPLY);
  if (asked == ABORT) return ABORT;
  const std::string word = lower(asked == TRUE ? reply : "");

  std::map<std::string, CommandSummary> found;  // sorted by name
  for (const CommandEntry* head : ed.keys.command_hash) {
    for (const CommandEntry* e = head; e != nullptr; e = e->c_next) {
      if (lower(e->c_name).find(word) == std::string::npos && lower(e->c_description).find(word) == std::string::npos)
        continue;
      found[e->c_name].description = e->c_description;
    }
  }
  if (found.empty()) {
    echo_message(ed, ("No command matches \"" + std::string(reply) + "\"").c_str());
    return FALSE;
  }
  for (int code = 0; code < KEY_MAP_SIZE; ++code) {
    const CommandEntry* e = ed.keys.key_map[static_cast<size_t>(code)];
    if (e == nullptr) continue;
    const auto at = found.find(e->c_name);
    if (at == found.end()) continue;
    const auto key = static_cast<KeyCode>(code);
    CommandSummary& c = at->second;
    if (key >= FIRST_PRINTABLE && key <= LAST_PRINTABLE) {
      c.printable.push_back(key);
    } else {
      ((key & KEY_SPECIAL) != 0 ? c.pc_keys : c.keys).push_back(key_name(ed, key));
    }
  }

  Buffer* list = ed.store.list_buffer;
  if (list == nullptr) return FALSE;
  const Result started = listing_start(ed, list);
  if (started != TRUE) return started;
  for (const auto& [name, command] : found) {
    char text[96];
    std::snprintf(text, sizeof text, "%-28s %s", name.c_str(), command.description);
    if (list_addrow(ed, text) != TRUE || list_addrow(ed, std::string(INDENT, ' ') + keys_text(ed, name, command)) != TRUE)
      break;
  }
  return listing_show(ed, list);
}

}  // namespace zimb
