// Window commands: switching between windows, splitting, deleting and resizing
// them (the windows always tile the rows above the echo line), scrolling a
// window over its buffer, asking for a full redraw, and window_popup.
#include "store/window_cmds.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "editor.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr uint8_t WF_REDRAW = WF_HARD | WF_MODE;

// Makes a window current, and its buffer the current buffer.
void make_current(Editor& ed, Window* w) {
  ed.store.current_window = w;
  ed.store.current_buffer = w->w_buffer;
}

// The window before w in window_list, or null for the first.
Window* window_before(Editor& ed, const Window* w) {
  Window* p = ed.store.window_list;
  if (p == w) return nullptr;
  while (p != nullptr && p->w_next != w) p = p->w_next;
  return p;
}

// Frees a window that has been unlinked. When it was the last window on its
// buffer, the buffer keeps its cursor, digit position and mark for the next
// visit.
void release_window(Window* w) {
  if (w->w_buffer != nullptr) window_leave_buffer(w);
  delete w;
}

// Moves a window's top chunk by count chunks (back when negative), never past
// the first or the last chunk, keeping its offset. The top is then settled on
// the byte that chunk and offset name and on the row grid, which is what the
// screen update would do with it, so that it never rests out of bounds.
void shift_top_chunks(Window* w, int count) {
  const Line* header = w->w_buffer->b_header;
  Line* top = w->w_topline;
  for (; count < 0 && top != header && top->l_prev != header; ++count) top = top->l_prev;
  for (; count > 0 && top->l_next != header; --count) top = top->l_next;
  if (top == w->w_topline) return;
  const Addr addr = line_addr(top) + w->w_topoff;
  w->w_topline = top;
  w->w_topoff = 0;
  movepos(w, static_cast<int64_t>(addr), POS_TOP, Move::TO, Fit::GRID);
}

// The window that window-enlarge and window-shrink trade rows with: the one
// below, or the one above when the current window is the last.
Window* resize_partner(Editor& ed, Window* w) {
  return w->w_next != nullptr ? w->w_next : window_before(ed, w);
}

bool only_one_window(Editor& ed) {
  if (ed.store.window_list->w_next != nullptr) return false;
  echo_message(ed, "ERROR: Only one window");
  return true;
}

// Gives `rows` rows of the current window's neighbour to the current window
// (takes them back when shrinking). The caller has checked that both keep at
// least one row.
void trade_rows(Window* w, Window* adj, int rows, bool enlarge) {
  const bool below = adj == w->w_next;
  const int step = enlarge ? rows : -rows;
  if (below) {
    shift_top_chunks(adj, step);
    adj->w_toprow = static_cast<int16_t>(adj->w_toprow + step);
  } else {
    shift_top_chunks(w, -step);
    w->w_toprow = static_cast<int16_t>(w->w_toprow - step);
  }
  w->w_rows = static_cast<int16_t>(w->w_rows + step);
  adj->w_rows = static_cast<int16_t>(adj->w_rows - step);
  w->w_flags |= WF_REDRAW;
  adj->w_flags |= WF_REDRAW;
}

// Grows the current window by n rows (shrinks it for a negative n), trading
// them with its neighbour. FALSE after a message when there is no neighbour
// or when either window would be left without rows.
Result resize_window(Editor& ed, int64_t n) {
  if (only_one_window(ed)) return FALSE;
  Window* w = ed.store.current_window;
  Window* adj = resize_partner(ed, w);
  const bool enlarge = n >= 0;
  const int64_t rows = enlarge ? n : -n;
  if ((enlarge ? adj->w_rows : w->w_rows) <= rows) {
    echo_message(ed, "ERROR: Impossible change");
    return FALSE;
  }
  trade_rows(w, adj, static_cast<int>(rows), enlarge);
  return TRUE;
}

// Moves the current window's top n rows on (back for a negative n), then
// moves the cursor by whole rows until it is inside the window again (as
// far as the buffer's end lets it), in one move however far the top went.
Result scroll_window(Editor& ed, int64_t n) {
  Window* w = ed.store.current_window;
  const int64_t row = w->w_format->r_bytes;
  movepos(w, count_distance(w, n, row), POS_TOP, Move::BY, Fit::GRID);
  const auto top = static_cast<int64_t>(top_addr(w));
  const auto at = static_cast<int64_t>(cursor_addr(w));
  const int64_t span = int64_t{w->w_rows} * row;
  if (at < top) movepos(w, (top - at + row - 1) / row * row, POS_CURSOR, Move::BY, Fit::GRID);
  else if (at >= top + span) movepos(w, -((at - (top + span) + row) / row * row), POS_CURSOR, Move::BY, Fit::GRID);
  w->w_flags |= WF_HARD;
  return TRUE;
}

}  // namespace

// The next window down becomes current; after the last, the first.
Result change_window_forw(Editor& ed, int16_t, int64_t, KeyCode) {
  Window* w = ed.store.current_window;
  if (w == nullptr) return FALSE;
  make_current(ed, w->w_next != nullptr ? w->w_next : ed.store.window_list);
  return TRUE;
}

// The window above becomes current; from the first, the last.
Result change_window_back(Editor& ed, int16_t, int64_t, KeyCode) {
  Window* current = ed.store.current_window;
  if (current == nullptr) return FALSE;
  Window* w = window_before(ed, current);
  if (w == nullptr) {
    w = ed.store.window_list;
    while (w->w_next != nullptr) w = w->w_next;
  }
  make_current(ed, w);
  return TRUE;
}

// The next screen update repaints every row.
Result refresh_screen(Editor& ed, int16_t, int64_t, KeyCode) {
  ed.hooks.redraw_all(ed);
  return TRUE;
}

// Splits the current window in two on the same buffer, the upper half (which
// stays current) one row smaller when the rows do not divide evenly. FALSE
// when the window has fewer than 3 rows or no record can be had.
Result window_split(Editor& ed, int16_t, int64_t, KeyCode) {
  StoreState& st = ed.store;
  Window* w = st.current_window;
  if (w->w_rows < 3) {
    const std::string text = radix_message("ERROR: Cannot split a %s line window",
                                           w->w_format->r_shortfmt, static_cast<Addr>(w->w_rows));
    echo_message(ed, text.c_str());
    return FALSE;
  }
  Window* fresh = window_create(ed);
  if (fresh == nullptr) return FALSE;

  fresh->w_buffer = st.current_buffer;
  ++st.current_buffer->b_windows;
  fresh->w_curline = w->w_curline;
  fresh->w_curoff = w->w_curoff;
  fresh->w_unitpos = w->w_unitpos;
  fresh->w_markline = w->w_markline;
  fresh->w_markoff = w->w_markoff;
  fresh->w_shift = w->w_shift;
  fresh->w_swap = w->w_swap;
  fresh->w_format = w->w_format;
  fresh->w_rowbytes = w->w_rowbytes;
  fresh->w_flags = 0;

  const int n = w->w_rows;
  const int upper = (n - 1) / 2;
  w->w_rows = static_cast<int16_t>(upper);
  fresh->w_rows = static_cast<int16_t>(n - upper - 1);
  fresh->w_toprow = static_cast<int16_t>(w->w_toprow + upper + 1);
  fresh->w_next = w->w_next;
  w->w_next = fresh;

  reframe(w);
  fresh->w_topline = w->w_topline;
  fresh->w_topoff = w->w_topoff;
  w->w_flags |= WF_REDRAW;
  fresh->w_flags |= WF_REDRAW;
  return TRUE;
}

// Deletes the current window. The top window's rows go to the window below
// it, any other window's to the window above; that window becomes current.
// FALSE, silently, for the only window or when no neighbour is found.
Result window_delete(Editor& ed, int16_t, int64_t, KeyCode) {
  StoreState& st = ed.store;
  Window* w = st.current_window;
  if (st.window_list->w_next == nullptr) return FALSE;
  Window* receiver = nullptr;
  for (Window* p = st.window_list; p != nullptr && receiver == nullptr; p = p->w_next) {
    if (w->w_toprow == 0 ? p->w_toprow == w->w_rows + 1 : p->w_toprow + p->w_rows == w->w_toprow - 1) {
      receiver = p;
    }
  }
  if (receiver == nullptr) return FALSE;
  if (w->w_toprow == 0) receiver->w_toprow = 0;
  receiver->w_rows = static_cast<int16_t>(receiver->w_rows + w->w_rows + 1);

  Window* before = window_before(ed, w);
  if (before == nullptr) {
    st.window_list = w->w_next;
  } else {
    before->w_next = w->w_next;
  }
  release_window(w);
  make_current(ed, receiver);
  receiver->w_flags |= WF_REDRAW;
  return TRUE;
}

// Keeps only the current window, which then takes every row above the echo
// line; its top goes back one chunk for each row that was above it.
Result window_single(Editor& ed, int16_t, int64_t, KeyCode) {
  StoreState& st = ed.store;
  Window* keep = st.current_window;
  for (Window* w = st.window_list; w != nullptr;) {
    Window* next = w->w_next;
    if (w != keep) release_window(w);
    w = next;
  }
  st.window_list = keep;
  keep->w_next = nullptr;
  shift_top_chunks(keep, -keep->w_toprow);
  keep->w_toprow = 0;
  keep->w_rows = static_cast<int16_t>(windows_area(ed) - 1);
  keep->w_flags |= WF_REDRAW;
  return TRUE;
}

// n rows more for the current window, taken from the window below (or above,
// for the last window); a negative n shrinks it.
Result window_enlarge(Editor& ed, int16_t, int64_t n, KeyCode) { return resize_window(ed, n); }

// n rows fewer for the current window, given to the window below (or above,
// for the last window); a negative n enlarges it.
Result window_shrink(Editor& ed, int16_t, int64_t n, KeyCode) { return resize_window(ed, -n); }

// Scrolls the current window so that the cursor stands in its middle (or as
// near as the start of the buffer allows); the cursor does not move.
Result window_reposition(Editor& ed, int16_t, int64_t, KeyCode) {
  Window* w = ed.store.current_window;
  const int64_t half = int64_t{w->w_format->r_bytes} * w->w_rows / 2;
  const int64_t target = static_cast<int64_t>(cursor_addr(w)) - half;
  movepos(w, target, POS_TOP, Move::TO, Fit::GRID);
  w->w_flags |= WF_HARD;
  return TRUE;
}

// Scrolls the current window n rows towards the end of the buffer (back for
// a negative n), dragging the cursor along when it would leave the window.
Result move_window_up(Editor& ed, int16_t, int64_t n, KeyCode) { return scroll_window(ed, n); }

Result move_window_down(Editor& ed, int16_t, int64_t n, KeyCode) { return scroll_window(ed, -n); }

bool windows_fit_screen(Editor& ed) {
  StoreState& st = ed.store;
  constexpr int least = 2;  // one text row and the mode line
  const int total = windows_area(ed);
  auto count_windows = [&st] {
    int n = 0;
    for (const Window* w = st.window_list; w != nullptr; w = w->w_next) ++n;
    return n;
  };
  bool current_listed = false;
  for (const Window* w = st.window_list; w != nullptr; w = w->w_next) current_listed |= w == st.current_window;
  // While a pattern is typed the windows wait for it to end.
  if ((!current_listed || st.edit_target != nullptr) && count_windows() * least > total) return false;
  while (count_windows() * least > total) {
    Window* victim = nullptr;  // the lowest window but the current one
    for (Window* w = st.window_list; w != nullptr; w = w->w_next) {
      if (w != st.current_window) victim = w;
    }
    if (victim == nullptr) break;
    Window* before = window_before(ed, victim);
    if (before == nullptr) st.window_list = victim->w_next;
    else before->w_next = victim->w_next;
    release_window(victim);
  }
  int old_total = 0;
  for (const Window* w = st.window_list; w != nullptr; w = w->w_next) old_total += w->w_rows + 1;
  if (old_total <= 0) return true;
  // Each window's lower edge at the same fraction of the screen as before,
  // then every window given at least its least rows, the spare taken back
  // from the windows below.
  int used_old = 0;
  int top = 0;
  for (Window* w = st.window_list; w != nullptr; w = w->w_next) {
    used_old += w->w_rows + 1;
    int edge = static_cast<int>((int64_t{used_old} * total + old_total / 2) / old_total);
    int windows_below = 0;
    for (const Window* b = w->w_next; b != nullptr; b = b->w_next) ++windows_below;
    if (w->w_next == nullptr) edge = total;
    edge = std::clamp(edge, top + least, total - windows_below * least);
    w->w_toprow = static_cast<int16_t>(top);
    w->w_rows = static_cast<int16_t>(edge - top - 1);
    w->w_flags |= WF_REDRAW;
    top = edge;
  }
  return true;
}

int windows_area(const Editor& ed) { return ed.term.screen_rows - 1 - ed.store.rows_below_windows; }

Window* window_popup(Editor& ed) {
  StoreState& st = ed.store;
  if (st.window_list->w_next == nullptr && window_split(ed, 0, 1, KEY_NONE) != TRUE) return nullptr;
  for (Window* w = st.window_list; w != nullptr; w = w->w_next) {
    if (w != st.current_window) return w;
  }
  return nullptr;
}

}  // namespace zimb
