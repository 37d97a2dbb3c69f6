// The help listing: one line per bound key and one per command bound to no
// key, sorted by name and then key name, in the list buffer. A line of a
// command the user has not rebound starts with '#', so the listing written
// to a file is a bindings file whose only active lines are this run's keys.
#include "core/help.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/command_table.h"
#include "core/keys.h"
#include "editor.h"
#include "store/buffer.h"
#include "store/buffer_list.h"
#include "store/line.h"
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

bool sorts_before(const Line* a, const Line* b) {
  const size_t n = std::min(a->l_used, b->l_used);
  const int c = n > SORT_COLUMN ? std::memcmp(a->l_data + SORT_COLUMN, b->l_data + SORT_COLUMN, n - SORT_COLUMN) : 0;
  return c != 0 ? c < 0 : a->l_used < b->l_used;
}

// Puts the list buffer's lines in ascending order of their text from column 3
// (equal lines keep their order) and numbers them again from the base address.
void help_sort(Buffer* list) {
  Line* header = list->b_header;
  std::vector<Line*> lines;
  for (Line* c = header->l_next; c != header; c = c->l_next) lines.push_back(c);
  if (lines.empty()) return;
  std::stable_sort(lines.begin(), lines.end(), sorts_before);
  Line* prev = header;
  for (Line* c : lines) {
    prev->l_next = c;
    c->l_prev = prev;
    prev = c;
  }
  prev->l_next = header;
  header->l_prev = prev;
  ring_relink_all(header);
  list->b_curline = lines.front();
  list->b_curoff = 0;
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

  for (int code = 0; code < KEY_MAP_SIZE; ++code) {
    const CommandEntry* e = ed.keys.key_map[static_cast<size_t>(code)];
    if (e == nullptr) continue;
    if (f == 0 && std::strcmp(e->c_name, "ins-self") == 0) continue;
    if (list_addrow(ed, bound_line(ed, e, static_cast<KeyCode>(code))) != TRUE) break;
  }
  for (const CommandEntry* head : ed.keys.command_hash) {
    for (const CommandEntry* e = head; e != nullptr; e = e->c_next) {
      if (e->c_keys == 0 && list_addrow(ed, unbound_line(e)) != TRUE) break;
    }
  }
  help_sort(list);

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
