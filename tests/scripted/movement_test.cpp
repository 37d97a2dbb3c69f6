// Cursor movement through keys: digit steps, rows, pages, both ends and typed
// addresses, on shifted grids and a buffer based at 0x1000; the end position
// of the character steps; the mark.
#include <gtest/gtest.h>

#include "edit/movement.h"
#include "edit_fixture.h"
#include "store/line.h"

namespace zimb {
namespace {

using namespace test;

// One row of the table: the grid and buffer length, where the cursor starts, what is typed, and
// where the cursor must be once the screen has been updated. Both unitpos fields count digits
// within the unit, from 0 at its first digit.
struct MoveCase {
  const char* what;
  uint8_t type, size;
  // Offsets the unit grid in bytes: with words and a shift of 1, units start on odd addresses, so
  // the first whole unit is at 1.
  int8_t shift;
  size_t len;
  uint32_t from;
  int from_unitpos;
  const char* keys;
  const char* typed;  // reply text after the keys
  uint32_t addr;
  int unitpos;
};

const MoveCase kMoves[] = {
    {"hex: first digit to second", RT_HEX, RS_BYTE, 0, 8, 0, 0, "Ctl-F", "", 0, 1},
    {"hex: second digit to next byte", RT_HEX, RS_BYTE, 0, 8, 0, 0, "Ctl-F Ctl-F", "", 1, 0},
    {"hex: back to the last digit", RT_HEX, RS_BYTE, 0, 8, 1, 0, "Ctl-B", "", 0, 1},
    {"hex: negative count steps back", RT_HEX, RS_BYTE, 0, 8, 2, 0, "Ctl-U - 3 Ctl-F", "", 0, 1},
    {"hex: back stops on the first byte", RT_HEX, RS_BYTE, 0, 8, 1, 1, "Ctl-U 5 Ctl-B", "", 0, 0},
    {"ascii: one byte a step", RT_ASCII, RS_BYTE, 0, 8, 0, 0, "Ctl-F", "", 1, 0},
    {"ascii: back", RT_ASCII, RS_BYTE, 0, 8, 2, 0, "Ctl-B", "", 1, 0},
    {"binary words: last digit to next unit", RT_BINARY, RS_WORD, 0, 8, 0, 15, "Ctl-F", "", 2, 0},
    {"words, 11 bytes: end", RT_HEX, RS_WORD, 0, 11, 0, 2, "Esc,>", "", 10, 0},
    {"words shift 1: begining", RT_HEX, RS_WORD, 1, 12, 7, 2, "Esc,<", "", 1, 0},
    {"words shift 1: end", RT_HEX, RS_WORD, 1, 12, 1, 0, "Esc,>", "", 11, 0},
    {"row down keeps the digit", RT_HEX, RS_BYTE, 0, 40, 3, 1, "Ctl-N", "", 19, 1},
    {"row down from the last row", RT_HEX, RS_BYTE, 0, 40, 35, 1, "Ctl-N", "", 40, 0},
    {"negative rows go up", RT_HEX, RS_BYTE, 0, 40, 35, 1, "Ctl-U - 2 Ctl-N", "", 3, 1},
    {"row up from the first row", RT_HEX, RS_BYTE, 0, 40, 3, 1, "Ctl-P", "", 0, 0},
    {"binary words: a row is 8 bytes", RT_BINARY, RS_WORD, 0, 40, 2, 3, "Ctl-U 2 Ctl-N", "", 18, 3},
    {"to byte by argument", RT_HEX, RS_BYTE, 0, 40, 0, 1, "Ctl-U 5 Ctl-X,G", "", 5, 0},
    {"to byte typed in hex", RT_HEX, RS_BYTE, 0, 40, 0, 1, "Ctl-X,G", "1f\r", 0x1F, 0},
    {"to byte typed in decimal", RT_DECIMAL, RS_BYTE, 0, 40, 0, 1, "Ctl-X,G", "31\r", 31, 0},
    {"to byte typed in octal", RT_OCTAL, RS_BYTE, 0, 40, 0, 1, "Ctl-X,G", "17\r", 15, 0},
    {"to byte in words aligns", RT_HEX, RS_WORD, 0, 40, 0, 1, "Ctl-X,G", "7\r", 6, 0},
    {"to byte beyond the end", RT_HEX, RS_BYTE, 0, 40, 0, 1, "Ctl-X,G", "ffffffff\r", 40, 0},
    {"a reply with no number", RT_HEX, RS_BYTE, 0, 40, 9, 1, "Ctl-X,G", "zz\r", 9, 1},
    {"an empty reply", RT_HEX, RS_BYTE, 0, 40, 9, 1, "Ctl-X,G", "\r", 9, 1},
};

TEST(Movement, KeysMoveTheCursor) {
  for (const MoveCase& c : kMoves) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    fill(s, counting(c.len));
    use_format(s, c.type, c.size, 0, c.shift);
    place(s, c.from, c.from_unitpos);
    s.keys(c.keys).type(c.typed).run();
    EXPECT_EQ(cursor(s), c.addr);
    EXPECT_EQ(window(s)->w_unitpos, c.unitpos);
    // Movement must leave the bytes alone; a count or address digit taken as data would show up
    // here.
    EXPECT_EQ(contents(s), counting(c.len));
  }
}

// Right after the command, before an update puts the cursor back on the grid.
TEST(Movement, ForwardAtTheEndPosition) {
  ScriptedEditor s;
  fill(s, counting(11));
  use_format(s, RT_HEX, RS_WORD);
  // Digit 3 is the last of a hex word's four, so a single step has to leave the unit. The next one
  // would start at 12, past the 11 bytes, hence the stop at 11.
  place(s, 10, 3);
  EXPECT_EQ(move_forw_char(s.ed, 0, 1, KEY_NONE), FALSE);  // off the last digit onto the end
  EXPECT_EQ(cursor(s), 11u);

  // In hex bytes a unit has two digits, so a step from digit 0 stays inside the unit and counts as
  // success, although no byte is there.
  use_format(s, RT_HEX, RS_BYTE);
  place(s, 11, 0);
  EXPECT_EQ(move_forw_char(s.ed, 0, 1, KEY_NONE), TRUE);  // steps within the unit do nothing
  EXPECT_EQ(window(s)->w_unitpos, 0);
  EXPECT_EQ(cursor(s), 11u);

  // An ASCII unit has one position, so the same step would leave the unit and is refused.
  use_format(s, RT_ASCII, RS_BYTE);
  place(s, 11, 0);
  EXPECT_EQ(move_forw_char(s.ed, 0, 1, KEY_NONE), FALSE);
  EXPECT_EQ(cursor(s), 11u);
}

TEST(Movement, PagesByTheWindowLessTwoRowsButAtLeastTwo) {
  struct Case {
    int rows;
    uint32_t cursor, top;
  };
  // Rows are 16 bytes. Six rows page by four (64) and three by one (16); with one or two rows
  // nothing is left after taking off two, so the page is two rows (32).
  const Case cases[] = {{1, 32, 32}, {2, 32, 32}, {3, 16, 16}, {6, 64, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    ScriptedEditor s;
    fill(s, counting(1000));
    shrink_window(s, c.rows);
    s.keys("Ctl-V").run();
    EXPECT_EQ(cursor(s), c.cursor);
    EXPECT_EQ(top_addr(window(s)), c.top);
    s.keys("Esc,V").run();
    EXPECT_EQ(cursor(s), 0u);
    EXPECT_EQ(top_addr(window(s)), 0u);
  }
}

// The 40 bytes fill rows 0, 16 and 32, which all fit in three window rows, so the top has no
// reason to move.
TEST(Movement, PagingNearTheEndMovesOnlyTheCursor) {
  ScriptedEditor s;
  fill(s, counting(40));
  shrink_window(s, 3);
  place(s, 0, 1);
  s.keys("Ctl-V").run();
  EXPECT_EQ(cursor(s), 16u);
  EXPECT_EQ(top_addr(window(s)), 0u);
  EXPECT_EQ(window(s)->w_unitpos, 1);
  // From 16 the pages go to 32 and then 48, which is cut to 40; the digit kept so far drops to 0
  // there.
  s.keys("Ctl-V Ctl-V").run();  // clamped on the end position
  EXPECT_EQ(cursor(s), 40u);
  EXPECT_EQ(window(s)->w_unitpos, 0);
}

// A positive argument is itself the address, so these are refused without asking for one, and the
// cursor stays put.
TEST(Movement, BadNumberForAnArgumentOfZeroOrLess) {
  for (const char* keys : {"Ctl-U 0 Ctl-X,G", "Ctl-U - 4 Ctl-X,G"}) {
    ScriptedEditor s;
    fill(s, counting(40));
    place(s, 7);
    s.keys(keys).run();
    EXPECT_EQ(s.echo(), "ERROR: Bad number") << keys;
    EXPECT_EQ(cursor(s), 7u) << keys;
  }
}

TEST(Movement, ABufferBasedAt0x1000) {
  ScriptedEditor s;
  fill(s, counting(40));
  Buffer* b = s.ed.store.current_buffer;
  // The base is set by hand on both the header and the first line, then renumber carries it on
  // from that line. Typed addresses are absolute: 0 lies below the base and is clamped to 0x1000,
  // and the end is 0x1000 + 40 = 0x1028.
  b->b_header->l_addr = 0x1000;
  b->b_header->l_next->l_addr = 0x1000;
  renumber(b->b_header->l_next);
  s.keys("Ctl-X,G").type("0\r").run();
  EXPECT_EQ(cursor(s), 0x1000u);
  s.keys("Ctl-X,G").type("1005\r").run();
  EXPECT_EQ(cursor(s), 0x1005u);
  s.keys("Esc,<").run();
  EXPECT_EQ(cursor(s), 0x1000u);
  s.keys("Esc,>").run();
  EXPECT_EQ(cursor(s), 0x1028u);
}

TEST(Mark, SetAndSwapWithTheCursor) {
  ScriptedEditor s;
  fill(s, counting(40));
  s.keys("Ctl-X,Ctl-X").run();
  EXPECT_EQ(s.echo(), "No mark in this window");

  place(s, 5);
  s.keys("Esc,.").run();
  EXPECT_EQ(s.echo(), "Mark set");
  // Twenty digit steps in hex are ten bytes, so the cursor goes from 5 to 15 before the swap,
  // which leaves the mark at 15.
  s.keys("Ctl-U 2 0 Ctl-F Ctl-X,Ctl-X").run();
  EXPECT_EQ(cursor(s), 5u);
  const Window* w = window(s);
  EXPECT_EQ(line_addr(w->w_markline) + w->w_markoff, 15u);
}

}  // namespace
}  // namespace zimb
