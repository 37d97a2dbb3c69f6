// Window positions on the unit and row grid: move the cursor or the top by or
// to an address, clamped into the buffer, and keep the cursor in view.
#pragma once
#include <cstdint>

#include "defs.h"
#include "row_format.h"

namespace zimb {

struct Editor;
struct Window;

enum WhichPos { POS_CURSOR = 0, POS_TOP = 1 };
// A move by a distance from where the position is, or to an address.
enum class Move : uint8_t { BY, TO };
// Whether the target is put on the grid (the unit grid for the cursor, the
// row grid for the top) and clamped into the buffer, or taken as it is.
enum class Fit : uint8_t { GRID, EXACT };

// Moves the window's cursor or top: movepos(w, 1, POS_CURSOR, Move::BY,
// Fit::EXACT) is one byte on. True when the position reached is the one asked
// for; false when the target was clamped or the walk stopped at the first
// byte or at the end position (so reaching the end is always false).
bool movepos(Window* w, int64_t n, WhichPos which, Move how, Fit fit);
// The distance of count steps of size bytes for movepos, held to the
// buffer's end and a step beyond (no move can reach further), so that a
// count of any size is one move and nothing overflows.
int64_t count_distance(const Window* w, int64_t count, int64_t size);
// The same for bytes that end at end.
int64_t count_distance(Addr end, int64_t count, int64_t size);

// x less its remainder on a grid of `step` (any positive step, so rows of 20
// or 24 bytes as well as powers of two): rounds down, also below 0, as
// masking off the low bits did for steps that are powers of two.
int64_t grid_floor(int64_t x, int64_t step);
// Puts target on the grid of `step` bytes from `shift` and holds it between
// the shift and the last grid point of bytes that end at `end` (the end
// itself when it lies on the grid). False when it had to be held.
bool grid_fit(int64_t& target, int64_t step, int64_t shift, int64_t end);

// Scrolls a frame (a window's rows, or the pattern's row on the echo line)
// so that its cursor is visible: a cursor above the top ends about a third of
// the frame below the top, one below the last row about a third above the
// bottom. A frame too short for that third (one row, or a top shifted off the
// row grid) has its top put at the start of the cursor's own row. True when
// the top moved; false (nothing changed) when the cursor was in view and the
// top on the row grid. The frame gives format(), rows(), shift(), top(),
// cursor() and move_top(n, how, fit), which moves its top as movepos does.
template <class Frame>
bool reframe_frame(Frame& f) {
  const RowFormat* fmt = f.format();
  const int64_t align = fmt->r_align;
  const int64_t cur = f.cursor();
  const int64_t span = f.rows() * fmt->r_bytes;
  const int64_t third = static_cast<int64_t>(static_cast<uint64_t>(span) / 3);
  auto keep_cursor_shown = [&] {
    const int64_t top = f.top();
    if (cur >= top && cur < top + span) return;
    f.move_top(grid_floor(cur - f.shift(), align) + f.shift(), Move::TO, Fit::EXACT);
  };
  const int64_t top = f.top();
  if (cur < top) {
    f.move_top(cur - top - third, Move::BY, Fit::GRID);
    keep_cursor_shown();
    return true;
  }
  int64_t d = cur - top - (span - 1);
  if (d > 0) {
    if (align != 1) d = grid_floor(d, align) + align;
    f.move_top(d + third, Move::BY, Fit::GRID);
    keep_cursor_shown();
    return true;
  }
  if (top == grid_floor(top, align) + f.shift()) return false;
  f.move_top(0, Move::BY, Fit::GRID);
  return true;
}
// Scrolls the window so that its cursor is visible (see reframe_frame); sets
// WF_HARD and returns true when the top moved.
bool reframe(Window* w);
void reframe_all(Editor& ed);
// Address of a position (chunk l_addr + offset).
Addr cursor_addr(const Window* w);
Addr top_addr(const Window* w);

}  // namespace zimb
