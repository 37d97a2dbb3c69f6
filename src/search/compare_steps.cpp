// compare-forw and compare-back: both windows' cursors go to the next or the
// previous run of differing bytes, beyond the run they are on, and the echo
// line says where and how long it is. The bytes are taken in pairs from the
// two cursors: pair k is the byte k after (before, for k < 0) the upper
// window's cursor and the byte k after the lower one's. Where one buffer ends
// before the other, its missing bytes differ from the other's: the longer
// buffer's tail is the last run. The walks go a chunk run at a time, so equal
// data costs one memcmp per run, and a file's bytes are read in windows.
#include <algorithm>
#include <cstring>
#include <string>

#include "display/window_pair.h"
#include "editor.h"
#include "row_format.h"
#include "search/compare.h"
#include "store/byte_cursor.h"
#include "store/file_chunks.h"
#include "store/line.h"
#include "store/position.h"
#include "store/progress.h"
#include "store/ring.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* MSG_NO_MORE = "No more differences";

// The pairs there are, as distances from the cursors: [low, both) have a
// byte on each side, [both, high) on one side only.
struct PairRange {
  int64_t low = 0;
  int64_t both = 0;
  int64_t high = 0;
};

// The two windows and a place among their pairs: the cursors `a` and `b` are
// on pair k, which lies in [low, both].
struct PairWalk {
  Editor& ed;
  Window* wa;
  Window* wb;
  Addr start_a;  // the cursors' addresses when the command began
  Addr start_b;
  PairRange range;
  ConstByteCursor a{nullptr, 0};
  ConstByteCursor b{nullptr, 0};
  int64_t k = 0;
  // The chunks' bytes, read from their files in windows (cheaper than
  // bringing every page of two mappings in).
  ChunkScanner scan_a;
  ChunkScanner scan_b;
  // Not asked at once: keys typed ahead (the next compare) are not dropped.
  Progress progress;
  bool stopped = false;

  PairWalk(Editor& e, Window* upper, Window* lower)
      : ed(e), wa(upper), wb(lower), start_a(cursor_addr(upper)), start_b(cursor_addr(lower)), progress(e, false) {
    const auto base_a = static_cast<int64_t>(line_addr(upper->w_buffer->b_header));
    const auto base_b = static_cast<int64_t>(line_addr(lower->w_buffer->b_header));
    const int64_t ahead_a = static_cast<int64_t>(buffer_end(upper->w_buffer)) - static_cast<int64_t>(start_a);
    const int64_t ahead_b = static_cast<int64_t>(buffer_end(lower->w_buffer)) - static_cast<int64_t>(start_b);
    range.low = -std::min(static_cast<int64_t>(start_a) - base_a, static_cast<int64_t>(start_b) - base_b);
    range.both = std::min(ahead_a, ahead_b);
    range.high = std::max(ahead_a, ahead_b);
    seek(0);  // low <= 0 <= both: a cursor stands on a byte or at its end
  }

  // Puts both cursors on pair k (in [low, both]) through the rings' indexes.
  void seek(int64_t to) {
    k = to;
    Line* line = nullptr;
    line_at(wa->w_buffer->b_header, static_cast<Addr>(static_cast<int64_t>(start_a) + k), line, a.off);
    a.line = line;
    line_at(wb->w_buffer->b_header, static_cast<Addr>(static_cast<int64_t>(start_b) + k), line, b.off);
    b.line = line;
  }

  // Counts the pairs just passed towards the progress message and the Ctl-G
  // poll; false once Ctl-G was typed.
  bool carry_on(uint64_t work) {
    const bool upper_shown = ed.store.current_window == wa;
    const Addr at = static_cast<Addr>(static_cast<int64_t>(upper_shown ? start_a : start_b) + k);
    progress.show(COMPARE_PROGRESS, ed.store.current_window->w_format->r_longfmt, at);
    stopped = progress.poll(work);
    return !stopped;
  }

  // Moves on over pairs that are equal (want_equal) or differ, up to `limit`
  // (at most both); stops on the first pair of the other kind, at the limit,
  // or on Ctl-G.
  void forward_while(bool want_equal, int64_t limit) {
    while (k < limit && !stopped) {
      a.settle();
      b.settle();
      const auto run = static_cast<uint32_t>(std::min<int64_t>({a.run(), b.run(), limit - k}));
      const uint8_t* pa = scan_a.bytes(a.line, false) + a.off;
      const uint8_t* pb = scan_b.bytes(b.line, false) + b.off;
      uint32_t i = 0;
      if (want_equal && std::memcmp(pa, pb, run) == 0) {
        i = run;
      } else {
        while (i < run && (pa[i] == pb[i]) == want_equal) ++i;
      }
      a.off = static_cast<uint16_t>(a.off + i);
      b.off = static_cast<uint16_t>(b.off + i);
      k += i;
      if (i < run) return;
      carry_on(run);
    }
  }

  // Moves back over pairs before the cursors that are equal (want_equal) or
  // differ, down to `limit` (at least low): the cursors stop after the first
  // pair of the other kind, at the limit, or on Ctl-G.
  void back_while(bool want_equal, int64_t limit) {
    while (k > limit && !stopped) {
      a.settle_back();
      b.settle_back();
      const auto run = static_cast<uint32_t>(std::min<int64_t>({a.run_back(), b.run_back(), k - limit}));
      const uint8_t* ea = scan_a.bytes(a.line, true) + a.off;  // the pairs before are ea[-1], ea[-2] ...
      const uint8_t* eb = scan_b.bytes(b.line, true) + b.off;
      uint32_t i = 0;
      if (want_equal && std::memcmp(ea - run, eb - run, run) == 0) {
        i = run;
      } else {
        while (i < run && (ea[-1 - static_cast<int64_t>(i)] == eb[-1 - static_cast<int64_t>(i)]) == want_equal) ++i;
      }
      a.off = static_cast<uint16_t>(a.off - i);
      b.off = static_cast<uint16_t>(b.off - i);
      k -= i;
      if (i < run) return;
      carry_on(run);
    }
  }

  // The pairs of the differing run that starts at pair k, the tail included.
  int64_t run_length() {
    const int64_t from = k;
    if (k < range.both) forward_while(false, range.both);
    if (stopped) return 0;
    return (k < range.both ? k : range.high) - from;
  }

  // Both windows' cursors on pair `at`, in view.
  void place(int64_t at) {
    movepos(wa, static_cast<int64_t>(start_a) + at, POS_CURSOR, Move::TO, Fit::EXACT);
    movepos(wb, static_cast<int64_t>(start_b) + at, POS_CURSOR, Move::TO, Fit::EXACT);
    wa->w_flags |= WF_EDIT;
    wb->w_flags |= WF_EDIT;
    reframe(wa);
    reframe(wb);
  }

  // Cursors on the run found at `at` of `len` pairs, and the message.
  void found(int64_t at, int64_t len) {
    place(at);
    progress.finish();
    const Addr where_a = static_cast<Addr>(static_cast<int64_t>(start_a) + at);
    const Addr where_b = static_cast<Addr>(static_cast<int64_t>(start_b) + at);
    const std::string text = radix_message("Difference at %s", wa->w_format->r_longfmt, where_a) +
                             radix_message(" and %s", wb->w_format->r_longfmt, where_b) +
                             radix_message(", %s bytes", ed.store.current_window->w_format->r_longfmt,
                                           static_cast<Addr>(len));
    echo_message(ed, text.c_str());
  }

  // Ctl-G: the cursors stay on the pair the walk had reached.
  void interrupted() {
    place(k);
    progress.finish();
    echo_message(ed, COMPARE_STOPPED);
  }

  void none_left() {
    progress.finish();
    echo_message(ed, MSG_NO_MORE);
  }
};

void step_forward(PairWalk& p) {
  const PairRange r = p.range;
  // Past the run the cursors are on.
  if (p.k < r.both) {
    p.forward_while(false, r.both);
    if (p.stopped) return p.interrupted();
    if (p.k == r.both) return p.none_left();  // the run went on into the tail
  } else {
    return p.none_left();  // on the tail (or past both ends): it is the last run
  }
  p.forward_while(true, r.both);
  if (p.stopped) return p.interrupted();
  if (p.k == r.both) {
    if (r.both < r.high) return p.found(r.both, r.high - r.both);  // the longer one's tail
    return p.none_left();
  }
  const int64_t at = p.k;
  const int64_t len = p.run_length();
  if (p.stopped) return p.interrupted();
  p.found(at, len);
}

// The pair under the cursors differs (both have a byte there).
bool differs_here(const PairWalk& p) {
  ConstByteCursor a = p.a;
  ConstByteCursor b = p.b;
  return a.settle() && b.settle() && *a.data() != *b.data();
}

// The tail of the longer buffer never lies before the cursors: a cursor
// cannot stand past its buffer's end.
void step_back(PairWalk& p) {
  const PairRange r = p.range;
  // Back to the start of the run the cursors are on.
  const bool on_tail = r.both == 0 && r.high > 0;
  if (on_tail || (r.both > 0 && differs_here(p))) p.back_while(false, r.low);
  if (p.stopped) return p.interrupted();
  p.back_while(true, r.low);
  if (p.stopped) return p.interrupted();
  if (p.k == r.low) return p.none_left();
  const int64_t end = p.k;
  p.back_while(false, r.low);
  if (p.stopped) return p.interrupted();
  p.found(p.k, end - p.k);
}

// Both steps: the two windows, the pair they leave for the colours, the walk.
Result compare_step(Editor& ed, void (*step)(PairWalk&)) {
  Window* upper = nullptr;
  Window* lower = nullptr;
  if (!compared_windows(ed, upper, lower)) return FALSE;
  ed.screen.compared = pair_at_cursors(upper, lower);
  PairWalk walk(ed, upper, lower);
  step(walk);
  return TRUE;
}

}  // namespace

Result compare_forw(Editor& ed, int16_t, int64_t, KeyCode) { return compare_step(ed, step_forward); }

Result compare_back(Editor& ed, int16_t, int64_t, KeyCode) { return compare_step(ed, step_back); }

}  // namespace zimb
