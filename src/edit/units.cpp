// Moving and deleting by whole units of the window's format, whatever digit
// of the unit the cursor stands on. Deleted units always go to the save
// buffer, consecutive deleting commands collecting into it. A count of any
// size is one move, held to the buffer's ends.
#include "edit/units.h"

#include <algorithm>
#include <cstdint>

#include "editor.h"
#include "row_format.h"
#include "store/edit_target.h"

namespace zimb {

namespace {

Result forw_units(Editor& ed, int64_t n);

// Moves the cursor back n units, onto a unit's first digit; a move past the
// first unit stops there. FALSE when it was clamped, and when n is 0.
Result back_units(Editor& ed, int64_t n) {
  if (n < 0) return forw_units(ed, -n);
  const CurrentTarget t(ed);
  t->unitpos() = 0;
  Result result = FALSE;
  if (n > 0) {
    const int64_t distance = count_distance(t->end(), n, t->format()->r_unit);
    result = t->move(-distance, Move::BY, Fit::GRID) ? TRUE : FALSE;
  }
  t->reframe();
  t->redraw(WF_MODE);
  return result;
}

// Moves the cursor on n units, onto a unit's first digit; at the end it
// stays. Always TRUE.
Result forw_units(Editor& ed, int64_t n) {
  if (n < 0) return back_units(ed, -n);
  const CurrentTarget t(ed);
  t->unitpos() = 0;
  t->move(count_distance(t->end(), n, t->format()->r_unit), Move::BY, Fit::GRID);
  t->reframe();
  t->redraw(WF_MODE);
  return TRUE;
}

// The bytes that n units back from the cursor cover: an incomplete unit
// the cursor ends (at an end off the unit grid) counts as one unit, and no
// unit starts before the byte shift or the first byte.
Addr bytes_back(const EditTarget& t, Addr n) {
  const Addr at = t.cursor();
  const auto shift = static_cast<Addr>(t.shift());
  const Addr lowest = std::max<Addr>(shift, t.base());
  if (n == 0 || at <= lowest) return 0;
  const Addr unit = t.format()->r_unit;
  const Addr partial = (at - shift) % unit;
  if (partial != 0) --n;
  const Addr start = at - partial;
  const Addr whole = (start - shift) / unit;
  return std::min(partial + (n < whole ? n : whole) * unit, at - lowest);
}

}  // namespace

Result move_back_unit(Editor& ed, int16_t, int64_t n, KeyCode) { return back_units(ed, n); }

Result move_forw_unit(Editor& ed, int16_t, int64_t n, KeyCode) { return forw_units(ed, n); }

// Deletes n units from the cursor on (cut at the end) into the save buffer
// with one delete. FALSE for a negative count, and when the delete fails
// (size lock, no memory), which leaves the bytes where they were. Sets
// WF_HARD and TF_KILL; the cursor goes to its unit's first digit.
Result delete_forw_unit(Editor& ed, int16_t, int64_t n, KeyCode) {
  if (n < 0) return FALSE;
  const CurrentTarget t(ed);
  t->kill_start();
  Result result = TRUE;
  if (n > 0) result = t->remove(static_cast<Addr>(count_distance(t->end(), n, t->format()->r_unit)), true);
  t->redraw(WF_HARD);
  t->unitpos() = 0;
  return result;
}

// Deletes the n units before the cursor into the save buffer with one delete,
// fewer when the bytes start sooner (on the first unit nothing goes, and
// that is still TRUE). An incomplete last unit before the cursor counts as
// one. FALSE for a negative count, and when the delete fails: the cursor is
// then put back and nothing has gone. Sets WF_HARD and TF_KILL; the digit
// the cursor stands on is kept.
Result delete_back_unit(Editor& ed, int16_t, int64_t n, KeyCode) {
  if (n < 0) return FALSE;
  const CurrentTarget t(ed);
  t->kill_start();
  const Addr count = bytes_back(*t, static_cast<Addr>(n));
  Result result = TRUE;
  if (count > 0) {
    const Addr at = t->cursor();
    t->move(-static_cast<int64_t>(count), Move::BY, Fit::GRID);
    result = t->remove(count, true);
    if (result != TRUE) t->move(static_cast<int64_t>(at), Move::TO, Fit::EXACT);
  }
  t->redraw(WF_HARD);
  return result;
}

}  // namespace zimb
