// compare: walks the cursors of the two windows on the screen forward together
// and stops on the first pair of bytes that differ, at the end of either
// buffer, or on Ctl-G. The walk goes a run at a time: a run is as long as both
// cursors stay inside their current chunks, so equal data costs one memcmp per
// run, and the cursors move once per run, to where a byte-by-byte walk stops.
#include "search/compare.h"

#include <cstring>

#include "display/window_pair.h"
#include "editor.h"
#include "row_format.h"
#include "store/byte_cursor.h"
#include "store/position.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* MSG_END = "Compare reached the end of a buffer";
constexpr const char* MSG_DIFFERENT = "Difference is detected at the two cursor positions";
// The progress message and the Ctl-G poll come when the low 8 bits of the
// count of compared bytes (started at the current cursor's address) are 0.
constexpr ProgressCadence COMPARE_CADENCE{0xFF};

// The bytes from a window's cursor to the end of its chunk; 0 at the end of
// the buffer. A cursor at the end of a chunk that is not the last reads from
// the start of the next one, as a move onto it would.
uint32_t run_at(const Window* w, const uint8_t*& bytes) {
  ConstByteCursor at{w->w_curline, w->w_curoff};
  if (!at.settle()) return 0;
  bytes = at.data();
  return at.run();
}

// Index of the first differing byte of the two runs, or len when they agree.
uint32_t first_difference(const uint8_t* a, const uint8_t* b, uint32_t len) {
  if (std::memcmp(a, b, len) == 0) return len;
  uint32_t i = 0;
  while (a[i] == b[i]) ++i;
  return i;
}

// Moves both cursors forward by n bytes, both always; true when neither
// reached the end of its buffer.
bool advance(Window* a, Window* b, uint32_t n) {
  if (n == 0) return true;
  const bool a_ok = movepos(a, static_cast<int64_t>(n), POS_CURSOR, Move::BY, Fit::EXACT);
  const bool b_ok = movepos(b, static_cast<int64_t>(n), POS_CURSOR, Move::BY, Fit::EXACT);
  return a_ok && b_ok;
}

// The walk itself; returns the message that tells how it ended. `count` is
// the 16-bit compare count of the pair under the cursors: a pair is compared
// first, then at a count whose low 8 bits are 0 the progress is shown and
// the keyboard polled, then both cursors move on. Ctl-G leaves the cursors on
// the pair of that count, which compared equal.
const char* walk(Editor& ed, Window* a, Window* b) {
  Window* shown = ed.store.current_window;
  uint16_t count = static_cast<uint16_t>(cursor_addr(shown));
  Progress progress(ed, COMPARE_CADENCE);
  bool polled = false;
  uint64_t unpolled = 0;  // bytes compared since the last poll
  for (;;) {
    const uint8_t* bytes_a = nullptr;
    const uint8_t* bytes_b = nullptr;
    const uint32_t left_a = run_at(a, bytes_a);
    const uint32_t left_b = run_at(b, bytes_b);
    if (left_a == 0 || left_b == 0) return MSG_END;
    const uint32_t run = left_a < left_b ? left_a : left_b;
    const uint32_t equal = first_difference(bytes_a, bytes_b, run);

    // Of the equal pairs of this run at a progress point, the cursors go to
    // the first (at the first poll, so that a Ctl-G typed ahead stops where
    // a walk byte by byte stops) or else the last, to show and poll there.
    Addr last = 0;
    if (progress.cadence().last_in(count, Addr{count} + equal, last)) {
      const auto to_first = static_cast<uint32_t>(progress.cadence().next_from(count) - count);
      const auto to_last = static_cast<uint32_t>(last - count);
      const uint32_t at = polled ? to_last : to_first;
      advance(a, b, at);  // inside both runs: no end is reached
      count = static_cast<uint16_t>(count + at);
      progress.show(COMPARE_PROGRESS, shown->w_format->r_longfmt, cursor_addr(shown));
      const bool stop = progress.poll(unpolled + at);
      polled = true;
      unpolled = 0;
      if (stop) return COMPARE_STOPPED;
      if (!advance(a, b, equal - at)) return MSG_END;
      count = static_cast<uint16_t>(count + equal - at);
      unpolled += equal - at;
    } else {
      if (!advance(a, b, equal)) return MSG_END;
      count = static_cast<uint16_t>(count + equal);
      unpolled += equal;
    }
    if (equal < run) return MSG_DIFFERENT;
  }
}

}  // namespace

// Compares the two windows on the screen from their cursors. FALSE (after a
// message) unless there are exactly two windows; otherwise TRUE whatever the
// outcome, which the echo line tells. Both windows get WF_EDIT and are
// reframed around where their cursors stopped.
bool compared_windows(Editor& ed, Window*& upper, Window*& lower) {
  upper = ed.store.window_list;
  lower = upper != nullptr ? upper->w_next : nullptr;
  if (lower == nullptr || lower->w_next != nullptr) {
    echo_message(ed, "ERROR: There must be exactly two windows displayed to use Compare");
    return false;
  }
  return true;
}

Result compare(Editor& ed, int16_t, int64_t, KeyCode) {
  Window* a = nullptr;
  Window* b = nullptr;
  if (!compared_windows(ed, a, b)) return FALSE;
  a->w_flags |= WF_EDIT;
  b->w_flags |= WF_EDIT;
  ed.screen.compared = pair_at_cursors(a, b);
  const char* result = walk(ed, a, b);
  echo_message(ed, result);
  reframe(a);
  reframe(b);
  return TRUE;
}

}  // namespace zimb
