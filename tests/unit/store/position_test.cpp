// movepos on the unit and row grid (alignment, clamping, both ends, a base
// address), reframe above, below and inside the window, and reframe_all.
#include "store/position.h"

#include "store_fixture.h"

namespace zimb::test {
namespace {

// Checks cursor and top positions, each a chunk pointer plus an offset, by turning them into
// addresses and comparing those with tables of worked cases. A test builds a buffer of tiny
// chunks, puts the window's positions on known addresses with place(), runs the store function and
// reads the address back. Since one address at a chunk boundary could be held in two ways,
// expect_canonical() also checks the chunk and offset themselves. The tables keep bytes, words and
// double words, shifts and base addresses in one loop each.
class PositionTest : public StoreTest {
 protected:
  // Puts a window position on an address, held the canonical way: offset 0
  // of the later chunk at a boundary, (last chunk, l_used) at the end.
  static void place(Window* w, WhichPos which, Addr addr) {
    Line* h = w->w_buffer->b_header;
    // In an empty buffer the header's l_next is the header itself, so the loop ends at once and
    // the offset is forced to 0. With 5-byte chunks, address 10 goes to offset 0 of the third
    // chunk, and address 20 of 20 stays in the fourth at offset 5.
    Line* line = h->l_next;
    while (line->l_next != h && addr >= line_addr(line) + line->l_used) line = line->l_next;
    uint16_t off = line == h ? 0 : static_cast<uint16_t>(addr - line_addr(line));
    (which == POS_CURSOR ? w->w_curline : w->w_topline) = line;
    (which == POS_CURSOR ? w->w_curoff : w->w_topoff) = off;
  }

  // The position must be canonical: place() of its own address gives it back.
  static void expect_canonical(Window* w, WhichPos which) {
    Line* line = which == POS_CURSOR ? w->w_curline : w->w_topline;
    uint16_t off = which == POS_CURSOR ? w->w_curoff : w->w_topoff;
    // Works on a copy, so the check leaves the window under test as it was.
    Window probe = *w;
    place(&probe, which, line_addr(line) + off);
    EXPECT_EQ(line, which == POS_CURSOR ? probe.w_curline : probe.w_topline);
    EXPECT_EQ(off, which == POS_CURSOR ? probe.w_curoff : probe.w_topoff);
  }
};

// The moved position begins at address start; n is a target address, or a distance from start when
// relative is set. A false result goes with a move that was cut short or that reached the buffer's
// end.
struct MoveCase {
  const char* what;
  uint32_t size;
  uint32_t base;
  uint8_t type, unit_size;
  int8_t shift;
  WhichPos which;
  uint32_t start;
  int32_t n;
  bool fix, relative;
  uint32_t want;
  bool result;
};

constexpr WhichPos CUR = POS_CURSOR;
constexpr WhichPos TOP = POS_TOP;

// The GRID rows expect the address rounded down to the unit, or to the row for the top, and then
// the shift added. Double words with shift 3 take 9 to 8 and then 11; the shifted top takes 37 to
// 32 and then 33. Address 0 with shift 1 gives 1 but counts as out of range, so the result is
// false.
const MoveCase kMoves[] = {
    {"bytes forward across chunks", 20, 0, RT_HEX, RS_BYTE, 0, CUR, 3, 9, false, true, 12, true},
    {"bytes back across chunks", 20, 0, RT_HEX, RS_BYTE, 0, CUR, 12, -9, false, true, 3, true},
    {"onto a chunk boundary", 20, 0, RT_HEX, RS_BYTE, 0, CUR, 3, 7, false, true, 10, true},
    {"relative past the end", 20, 0, RT_HEX, RS_BYTE, 0, CUR, 3, 100, false, true, 20, false},
    {"relative past the start", 20, 0, RT_HEX, RS_BYTE, 0, CUR, 12, -100, false, true, 0, false},
    {"reaching the end is false", 20, 0, RT_HEX, RS_BYTE, 0, CUR, 0, 20, false, false, 20, false},
    {"fix clamps to the end", 20, 0, RT_HEX, RS_BYTE, 0, CUR, 0, 100, true, false, 20, false},
    {"words: fix aligns down", 11, 0, RT_HEX, RS_WORD, 0, CUR, 0, 7, true, false, 6, true},
    {"words, 11 bytes: fix to the end", 11, 0, RT_HEX, RS_WORD, 0, CUR, 0, 11, true, false, 10, true},
    {"words, 11 bytes: +2 from 10", 11, 0, RT_HEX, RS_WORD, 0, CUR, 10, 2, true, true, 11, false},
    {"words shift 1: odd address", 12, 0, RT_HEX, RS_WORD, 1, CUR, 1, 4, true, false, 5, true},
    {"words shift 1: last odd below the end", 12, 0, RT_HEX, RS_WORD, 1, CUR, 1, 100, true, false, 11, false},
    {"words shift 1: below the shift", 12, 0, RT_HEX, RS_WORD, 1, CUR, 5, 0, true, false, 1, false},
    {"words shift 1: relative", 12, 0, RT_HEX, RS_WORD, 1, CUR, 5, 1, true, true, 7, true},
    {"double words shift 3", 20, 0, RT_HEX, RS_DWORD, 3, CUR, 3, 9, true, false, 11, true},
    {"base 0x1000: fix to 0", 20, 0x1000, RT_HEX, RS_BYTE, 0, CUR, 0x1008, 0, true, false, 0x1000, false},
    {"base 0x1000: relative", 20, 0x1000, RT_HEX, RS_BYTE, 0, CUR, 0x1000, 7, true, true, 0x1007, true},
    {"top on the row grid", 40, 0, RT_HEX, RS_BYTE, 0, TOP, 0, 37, true, false, 32, true},
    {"top on the shifted row grid", 40, 0, RT_HEX, RS_WORD, 1, TOP, 1, 37, true, false, 33, true},
    {"binary words: top on 8-byte rows", 40, 0, RT_BINARY, RS_WORD, 0, TOP, 0, 13, true, false, 8, true},
};

TEST_F(PositionTest, MoveposTable) {
  int count = 0;
  for (const MoveCase& c : kMoves) {
    SCOPED_TRACE(c.what);
    // Each case gets a buffer name of its own, because the buffers of earlier cases are still in
    // the editor.
    Buffer* b = make_buffer(numbered_name(count++), c.size, 5, c.base);
    Window w{};
    w.w_buffer = b;
    w.w_format = format_for(c.type, c.unit_size);
    ASSERT_NE(w.w_format, nullptr);
    w.w_shift = c.shift;
    // Both positions are made valid first; only then is the one under test moved to its start.
    place(&w, CUR, c.base);
    place(&w, TOP, c.base);
    place(&w, c.which, c.start);
    EXPECT_EQ(movepos(&w, c.n, c.which, c.relative ? Move::BY : Move::TO, c.fix ? Fit::GRID : Fit::EXACT), c.result);
    EXPECT_EQ(c.which == CUR ? cursor_addr(&w) : top_addr(&w), c.want);
    expect_canonical(&w, c.which);
  }
}

TEST_F(PositionTest, EmptyBufferStaysOnTheHeader) {
  Buffer* b = make_buffer("empty", 0, 5);
  Window* w = only_window(b, format_for(RT_HEX, RS_WORD));
  // With a shift of 1 the first grid address would be 1, which an empty buffer does not have.
  w->w_shift = 1;
  for (int32_t n : {-3, 0, 1, 5}) {
    EXPECT_FALSE(movepos(w, n, POS_CURSOR, Move::TO, Fit::GRID));
    EXPECT_FALSE(movepos(w, n, POS_TOP, Move::BY, Fit::EXACT));
    EXPECT_EQ(w->w_curline, b->b_header);
    EXPECT_EQ(w->w_curoff, 0);
    EXPECT_EQ(w->w_topline, b->b_header);
  }
}

// top and cur are the addresses before the call. moved is both the expected return value and
// whether WF_HARD must be set; cur must come out unchanged.
struct FrameCase {
  const char* what;
  int8_t shift;
  uint32_t top, cur;
  uint32_t want_top;
  bool moved;
};

// A 4-row window of hexadecimal bytes: 64 bytes in view, a third is 21.
const FrameCase kFrames[] = {
    {"cursor above the top", 0, 256, 100, 64, true},
    {"cursor far below", 0, 0, 200, 160, true},
    {"cursor one row below", 0, 0, 64, 32, true},
    {"cursor on the last row", 0, 0, 63, 0, false},
    {"cursor on the last byte", 0, 0, 511, 480, true},
    {"top off the row grid", 0, 5, 10, 0, true},
    {"top on the shifted grid", 1, 17, 20, 17, false},
    {"top off the shifted grid", 1, 16, 20, 17, true},
};

TEST_F(PositionTest, ReframeTable) {
  Buffer* b = make_buffer("a", 512, 5);
  Window* w = add_window(b, format_hex_bytes(), 0, 4);
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.what);
    w->w_shift = c.shift;
    // The window is shared by all cases, so a WF_HARD left by the case before would spoil the
    // exact comparison of the flags.
    w->w_flags = 0;
    place(w, POS_TOP, c.top);
    place(w, POS_CURSOR, c.cur);
    EXPECT_EQ(reframe(w), c.moved);
    EXPECT_EQ(top_addr(w), c.want_top);
    EXPECT_EQ(cursor_addr(w), c.cur);
    EXPECT_EQ(w->w_flags, c.moved ? WF_HARD : 0);
    expect_canonical(w, POS_TOP);
  }
}

TEST_F(PositionTest, ReframeAllVisitsEveryWindowAndKeepsTheCurrentOne) {
  Buffer* a = make_buffer("a", 512, 5);
  Buffer* b = make_buffer("b", 512, 7);
  Window* w1 = add_window(a, format_hex_bytes(), 0, 11);
  Window* w2 = add_window(b, format_hex_bytes(), 12, 11);
  // The current window is the second one, so a walk over the windows that failed to restore it
  // would show.
  ed.store.current_window = w2;
  ed.store.current_buffer = b;
  // Both cursors lie beyond the first 176 bytes, which is all that 11 rows of 16 bytes can show.
  place(w1, POS_CURSOR, 400);
  place(w2, POS_CURSOR, 300);
  reframe_all(ed);
  EXPECT_EQ(ed.store.current_window, w2);
  EXPECT_EQ(ed.store.current_buffer, b);
  for (Window* w : {w1, w2}) {
    EXPECT_LE(top_addr(w), cursor_addr(w));
    EXPECT_LT(cursor_addr(w), top_addr(w) + 11u * 16u);
    EXPECT_TRUE(w->w_flags & WF_HARD);
  }
  EXPECT_EQ(check_invariants(ed), "");
}

}  // namespace
}  // namespace zimb::test
