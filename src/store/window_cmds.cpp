// Window commands: moving the cursor to the next or previous window and asking
// the screen update for a full redraw.
#include "store/window_cmds.h"

#include "editor.h"

namespace zimb {

namespace {

// Makes a window current, and its buffer the current buffer.
void make_current(Editor& ed, Window* w) {
  ed.store.current_window = w;
  ed.store.current_buffer = w->w_buffer;
}

}  // namespace

// The next window down becomes current; after the last, the first.
Result change_window_forw(Editor& ed, int16_t, int16_t, KeyCode) {
  Window* w = ed.store.current_window;
  if (w == nullptr) return FALSE;
  make_current(ed, w->w_next != nullptr ? w->w_next : ed.store.window_list);
  return TRUE;
}

// The window above becomes current; from the first, the last.
Result change_window_back(Editor& ed, int16_t, int16_t, KeyCode) {
  Window* current = ed.store.current_window;
  if (current == nullptr) return FALSE;
  Window* w = ed.store.window_list;
  if (w == current) {
    while (w->w_next != nullptr) w = w->w_next;
  } else {
    while (w->w_next != current) w = w->w_next;
  }
  make_current(ed, w);
  return TRUE;
}

// The next screen update repaints every row.
Result refresh_screen(Editor& ed, int16_t, int16_t, KeyCode) {
  ed.screen.screen_garbage = true;
  return TRUE;
}

}  // namespace zimb
