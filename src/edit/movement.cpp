// Cursor movement and the mark. Every move goes through movepos, which keeps
// the cursor on the unit grid and inside the buffer, and reframe, which keeps
// it in view; w_unitpos says which digit of the unit the cursor stands on.
#include "edit/movement.h"

#include <cstdint>

#include "editor.h"
#include "row_format.h"
#include "store/buffer_list.h"
#include "store/edit_target.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr int REPLY_SIZE = 32;  // "Goto byte number: " takes 31 characters

Window* cur(Editor& ed) { return ed.store.current_window; }

// Moves the cursor by a number of whole rows; a clamped move forgets the
// digit, a successful one keeps it so the cursor stays on the same digit.
Result move_rows(Editor& ed, int64_t rows) {
  const CurrentTarget t(ed);
  const int64_t distance = count_distance(t->end(), rows, t->format()->r_bytes);
  if (!t->move(distance, Move::BY, Fit::GRID)) t->unitpos() = 0;
  t->reframe();
  t->redraw(WF_MODE);
  return TRUE;
}

// A page is the window less two rows, but at least two rows.
int32_t page_bytes(const Window* w) {
  const int32_t rows = w->w_rows > 2 ? w->w_rows - 2 : 2;
  return rows * int32_t{w->w_format->r_bytes};
}

}  // namespace

// Steps back n digits; a step off the unit's first digit goes to the last
// digit of the unit before. FALSE when the steps reach past the first unit:
// the cursor is then on its first digit. The whole units are one move, so
// any count costs the same. WF_MODE is set on every path, so the mode line
// follows the digits stepped over even when the walk stops early.
Result back_chars(Editor& ed, int64_t n) {
  if (n < 0) return forw_chars(ed, -n);
  const CurrentTarget t(ed);
  const int64_t chars = t->format()->r_chars;
  int8_t& unitpos = t->unitpos();
  t->redraw(WF_MODE);
  if (n <= unitpos) {
    unitpos = static_cast<int8_t>(unitpos - n);
    return TRUE;
  }
  // Past the first digit: one unit back, then one more for every chars digits.
  const int64_t rest = n - unitpos - 1;
  const int64_t units = 1 + rest / chars;
  unitpos = 0;
  const bool moved = t->move(-count_distance(t->end(), units, t->format()->r_unit), Move::BY, Fit::GRID);
  if (moved) unitpos = static_cast<int8_t>(chars - 1 - rest % chars);
  t->reframe();
  return moved ? TRUE : FALSE;
}

// Steps forward n digits; a step off the unit's last digit goes to the first
// digit of the next unit. At the end position the steps within a unit do
// nothing, and a step to the next unit returns FALSE. The whole units are
// one move, so any count costs the same.
Result forw_chars(Editor& ed, int64_t n) {
  if (n < 0) return back_chars(ed, -n);
  const CurrentTarget t(ed);
  const int64_t chars = t->format()->r_chars;
  int8_t& unitpos = t->unitpos();
  t->redraw(WF_MODE);
  const int64_t within = chars - 1 - unitpos;  // steps left inside this unit
  if (n <= within) {
    if (t->cursor() < t->end()) unitpos = static_cast<int8_t>(unitpos + n);
    return TRUE;
  }
  if (unitpos < chars - 1 && t->cursor() >= t->end()) return TRUE;
  // Past the last digit: one unit on, then one more for every chars digits.
  const int64_t rest = n - within - 1;
  const int64_t units = 1 + rest / chars;
  unitpos = 0;
  const bool moved = t->move(count_distance(t->end(), units, t->format()->r_unit), Move::BY, Fit::GRID);
  if (moved) unitpos = static_cast<int8_t>(rest % chars);
  t->reframe();
  return moved ? TRUE : FALSE;
}

Result move_back_char(Editor& ed, int16_t, int64_t n, KeyCode) { return back_chars(ed, n); }

Result move_forw_char(Editor& ed, int16_t, int64_t n, KeyCode) { return forw_chars(ed, n); }

// The row commands. While a replace reads its two patterns these keys switch
// between them.
Result move_forw_line(Editor& ed, int16_t, int64_t n, KeyCode) {
  if (CurrentTarget(ed)->switch_pair()) return TRUE;
  return move_rows(ed, n);
}

Result move_back_line(Editor& ed, int16_t, int64_t n, KeyCode) {
  if (CurrentTarget(ed)->switch_pair()) return TRUE;
  return move_rows(ed, -n);
}

// Pages forward: the top moves only while the buffer end is below the window,
// so near the end the cursor moves and the last rows stay in view.
Result move_forw_page(Editor& ed, int16_t, int64_t, KeyCode) {
  if (CurrentTarget(ed)->switch_pair()) return TRUE;
  Window* w = cur(ed);
  const int32_t distance = page_bytes(w);
  const Addr below = top_addr(w) + static_cast<Addr>(w->w_rows) * w->w_format->r_bytes;
  if (below < buffer_end(w->w_buffer)) movepos(w, distance, POS_TOP, Move::BY, Fit::GRID);
  if (!movepos(w, distance, POS_CURSOR, Move::BY, Fit::GRID)) w->w_unitpos = 0;
  w->w_flags |= WF_HARD;
  return TRUE;
}

Result move_back_page(Editor& ed, int16_t, int64_t, KeyCode) {
  if (CurrentTarget(ed)->switch_pair()) return TRUE;
  Window* w = cur(ed);
  const int32_t distance = page_bytes(w);
  movepos(w, -distance, POS_TOP, Move::BY, Fit::GRID);
  if (!movepos(w, -distance, POS_CURSOR, Move::BY, Fit::GRID)) w->w_unitpos = 0;
  w->w_flags |= WF_HARD;
  return TRUE;
}

// Cursor and top to address 0, which the grid and the clamp turn into the
// byte shift or the buffer's first byte.
Result move_to_begining(Editor& ed, int16_t, int64_t, KeyCode) {
  const CurrentTarget t(ed);
  t->move(0, Move::TO, Fit::GRID);
  t->move_top(0, Move::TO, Fit::GRID);
  t->unitpos() = 0;
  t->redraw(WF_HARD);
  return TRUE;
}

// Cursor to the buffer end: the last grid point at or below it.
Result move_to_end(Editor& ed, int16_t, int64_t, KeyCode) {
  const CurrentTarget t(ed);
  const Addr end = t->end();
  t->move(static_cast<int64_t>(end > INT64_MAX ? INT64_MAX : end), Move::TO, Fit::GRID);
  t->unitpos() = 0;
  t->redraw(WF_MODE);
  t->reframe();
  return TRUE;
}

bool parse_address(const char* text, uint8_t r_type, Addr& value) {
  const unsigned radix = type_radix(r_type);
  size_t pos = 0;
  Addr magnitude = 0;
  bool negative = false;
  if (!scan_addr(text, pos, radix, magnitude, negative) || negative) return false;
  value = magnitude;
  return true;
}

// Moves the cursor to an address: the argument when one was given (it must
// be above 0), else a number typed in the display radix. A cancelled or empty
// prompt, and a reply that holds no number, leave the cursor where it is.
// Addresses beyond the end land on the end.
Result move_to_byte(Editor& ed, int16_t f, int64_t n, KeyCode) {
  Window* w = cur(ed);
  Addr address = 0;
  if (f == 0) {
    char reply[REPLY_SIZE] = {};
    if (echo_reply(ed, "Goto byte number: ", reply, REPLY_SIZE) != TRUE) return TRUE;
    if (!parse_address(reply, w->w_format->r_type, address)) return TRUE;
  } else {
    if (n <= 0) {
      echo_message(ed, "ERROR: Bad number");
      return FALSE;
    }
    address = static_cast<Addr>(n);
  }
  // movepos takes a signed address; one past 2^63 - 1 lands on the end anyway.
  const int64_t target = static_cast<int64_t>(address > INT64_MAX ? INT64_MAX : address);
  movepos(w, target, POS_CURSOR, Move::TO, Fit::GRID);
  w->w_unitpos = 0;
  w->w_flags |= WF_MODE;
  reframe(w);
  return TRUE;
}

// Sets the mark at the cursor. In the list buffer the key picks the row
// under the cursor instead.
Result mark_set(Editor& ed, int16_t f, int64_t n, KeyCode key) {
  if (ed.store.current_buffer == ed.store.list_buffer) {
    (void)buffer_list_select(ed, f, n, key);  // it has said what it did or why not
    return TRUE;
  }
  Window* w = cur(ed);
  w->w_markline = w->w_curline;
  w->w_markoff = w->w_curoff;
  if (ed.macro.macro_play == MACRO_NONE) echo_message(ed, "Mark set");
  return TRUE;
}

Result swap_cursor_and_mark(Editor& ed, int16_t, int64_t, KeyCode) {
  Window* w = cur(ed);
  if (w->w_markline == nullptr) {
    echo_message(ed, "No mark in this window");
    return FALSE;
  }
  Line* line = w->w_curline;
  const uint16_t off = w->w_curoff;
  w->w_curline = w->w_markline;
  w->w_curoff = w->w_markoff;
  w->w_markline = line;
  w->w_markoff = off;
  reframe(w);
  w->w_flags |= WF_MODE;
  return TRUE;
}

}  // namespace zimb
