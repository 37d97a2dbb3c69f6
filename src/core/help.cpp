// The help listing: one line per bound key and one per command bound to no
// key, sorted by name and then key name, in the list buffer. A line of a
// command the user has not rebound starts with '#', so the listing written
// to a file is a bindings file whose only active lines are this run's keys.
#include "core/help.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

}  // namespace

// Fills the list buffer with the listing (the keys of ins-self only with an
// argument) and shows it in a window that becomes current. The clear's result
// when the listing's old contents are kept; FALSE when no line or no window
// can be had; else TRUE. Lines that find no memory are left out.
Result help(Editor& ed, int16_t f, int64_t, KeyCode) {
  Buffer* list = ed.store.list_buffer;
  if (list == nullptr) return FALSE;
  const Result cleared = buffer_clear(ed, list);
  if (cleared != TRUE) return cleared;
  list->b_fname.clear();
  list->b_flags = BF_READONLY;
  list->b_type = BT_HELP;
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

  const Result shown = list_show(ed);
  echo_message(ed, "");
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

}  // namespace zimb
