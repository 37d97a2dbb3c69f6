// Window positions on the unit and row grid: movepos moves the cursor or the
// top by or to an address (aligned and clamped when asked), reframe scrolls a
// window so its cursor is in view, reframe_all does that for every window.
#include "store/position.h"

#include <algorithm>

#include "editor.h"
#include "row_format.h"
#include "store/byte_cursor.h"
#include "store/line.h"
#include "store/window_cmds.h"

namespace zimb {

namespace {

// A move further than this finds its chunk through the index instead of
// walking the chunks in between.
constexpr int64_t FAR_MOVE = 256 * 1024;

}  // namespace

Addr cursor_addr(const Window* w) { return line_addr(w->w_curline) + w->w_curoff; }

int64_t grid_floor(int64_t x, int64_t step) {
  const int64_t rem = x % step;
  return rem < 0 ? x - rem - step : x - rem;
}

bool grid_fit(int64_t& target, int64_t step, int64_t shift, int64_t end) {
  if (shift > target) {
    target = shift;
    return false;
  }
  target = grid_floor(target, step) + shift;
  const int64_t grid = grid_floor(end, step) + shift;
  const int64_t limit = grid > end ? grid - step : end;
  if (target <= limit) return true;
  target = limit;
  return false;
}

int64_t count_distance(const Window* w, int64_t count, int64_t size) {
  return count_distance(buffer_end(w->w_buffer), count, size);
}

int64_t count_distance(Addr end, int64_t count, int64_t size) {
  const auto reach = static_cast<int64_t>(end) + size;
  if (count > reach / size) return reach;
  if (count < -(reach / size)) return -reach;
  return count * size;
}
Addr top_addr(const Window* w) { return line_addr(w->w_topline) + w->w_topoff; }

// Address arithmetic is signed and 64-bit wide so that nothing wraps.
bool movepos(Window* w, int64_t n, WhichPos which, Move how, Fit fit) {
  const bool cursor = which == POS_CURSOR;
  Line*& line = cursor ? w->w_curline : w->w_topline;
  uint16_t& off = cursor ? w->w_curoff : w->w_topoff;
  // The cursor's grid is the unit, the top's the row.
  const int64_t step = cursor ? int64_t{w->w_format->r_size} + 1 : int64_t{w->w_format->r_align};
  const int64_t shift = w->w_shift;

  const auto current = static_cast<int64_t>(line_addr(line) + off);
  // A position on the header of a buffer with bytes (where a window taking
  // the buffer puts its top) is its first byte: the walk starts from the first
  // chunk, so a step back stops there instead of wrapping to the last chunk.
  if (is_header(line) && !is_header(line->l_next)) {
    line = line->l_next;
    off = 0;
  }
  int64_t target = how == Move::BY ? current + n : n;
  bool result = true;

  if (fit == Fit::GRID) result = grid_fit(target, step, shift, static_cast<int64_t>(buffer_end(w->w_buffer)));

  int64_t d = target - current;
  if (d > FAR_MOVE || d < -FAR_MOVE) {
    // Far away: the ring's index finds the chunk; the result is the walk's.
    Line* header = w->w_buffer->b_header;
    line_at(header, static_cast<Addr>(std::max<int64_t>(target, 0)), line, off);
    const auto base = static_cast<int64_t>(line_addr(header));
    return result && target >= base && target < static_cast<int64_t>(buffer_end(w->w_buffer));
  }
  // Near: a walk over the chunks in between. Stopping on the first byte short
  // of the target, or anywhere on the end position, is running out.
  ByteCursor at{line, off};
  const auto distance = static_cast<uint64_t>(d < 0 ? -d : d);
  const bool whole = d < 0 ? at.retreat(distance) == distance : at.advance(distance) == distance && at.run() > 0;
  line = at.line;
  off = at.off;
  return result && whole;
}

namespace {

// A window's top and cursor as reframe_frame sees them.
struct WindowFrame {
  Window* w;
  const RowFormat* format() const { return w->w_format; }
  int64_t rows() const { return w->w_rows; }
  int64_t shift() const { return w->w_shift; }
  int64_t top() const { return static_cast<int64_t>(top_addr(w)); }
  int64_t cursor() const { return static_cast<int64_t>(cursor_addr(w)); }
  void move_top(int64_t n, Move how, Fit fit) { movepos(w, n, POS_TOP, how, fit); }
};

}  // namespace

bool reframe(Window* w) {
  WindowFrame frame{w};
  if (!reframe_frame(frame)) return false;
  w->w_flags |= WF_HARD;
  return true;
}

// Reframes every window, visiting them in list order from the current one and
// leaving the same window (and its buffer) current.
void reframe_all(Editor& ed) {
  Window* start = ed.store.current_window;
  if (start == nullptr) return;
  do {
    reframe(ed.store.current_window);
    (void)change_window_forw(ed, 0, 1, KEY_NONE);  // always succeeds
  } while (ed.store.current_window != start);
}

}  // namespace zimb
