// Unit movement and deletion through keys: moves and deletes in bytes, words
// and double words, with a shift, at both ends and off the unit grid (one
// table), the kill chain and yank, the results, counts that cannot be negated
// in 16 bits, and deletes that fail (size lock, no memory) without looping.
#include "edit/units.h"

#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "store/buffer.h"

namespace zimb {
namespace {

using namespace test;

struct UnitCase {
  const char* what;
  uint8_t size;
  int8_t shift;
  Bytes start;
  uint32_t at;
  int unitpos;
  const char* keys;
  Bytes want;
  uint32_t addr;
  int want_unitpos;
  Bytes saved;  // the save buffer afterwards
};

const Bytes kNone = {};

const UnitCase kUnits[] = {
    // Moves.
    {"words: forw from the third digit", RS_WORD, 0, counting(8), 2, 2, "Esc,F", counting(8), 4, 0, kNone},
    {"words: back from the second digit", RS_WORD, 0, counting(8), 4, 1, "Esc,B", counting(8), 2, 0, kNone},
    {"dwords: back past the first unit", RS_DWORD, 0, counting(16), 8, 0, "Ctl-U 5 Esc,B", counting(16), 0, 0,
     kNone},
    {"dwords: forw 2 with shift 1", RS_DWORD, 1, counting(16), 1, 0, "Ctl-U 2 Esc,F", counting(16), 9, 0, kNone},
    {"words: back stops at the shift", RS_WORD, 1, counting(8), 5, 0, "Ctl-U 9 Esc,B", counting(8), 1, 0, kNone},
    {"words: forw stays at the end", RS_WORD, 0, counting(6), 6, 0, "Esc,F", counting(6), 6, 0, kNone},
    {"words: forw stops on the incomplete last unit", RS_WORD, 0, counting(11), 8, 0, "Ctl-U 5 Esc,F", counting(11),
     10, 0, kNone},
    {"words: negative forw goes back", RS_WORD, 0, counting(8), 8, 0, "Ctl-U - 2 Esc,F", counting(8), 4, 0, kNone},
    {"words: negative back goes forw", RS_WORD, 0, counting(8), 0, 0, "Ctl-U - 3 Esc,B", counting(8), 6, 0, kNone},
    {"words: forw -32768 goes back to the start", RS_WORD, 0, counting(40), 20, 0, "Ctl-U - 3 2 7 6 8 Esc,F",
     counting(40), 0, 0, kNone},
    {"words: back -32768 goes on to the end", RS_WORD, 0, counting(40), 20, 0, "Ctl-U - 3 2 7 6 8 Esc,B",
     counting(40), 40, 0, kNone},
    // Deletes forward.
    {"dwords: forw 3 removes 12 bytes", RS_DWORD, 0, counting(16), 0, 0, "Ctl-U 3 Esc,D", Bytes{12, 13, 14, 15}, 0,
     0, counting(12)},
    {"dwords: forw 3 then yank puts them back", RS_DWORD, 0, counting(16), 0, 0, "Ctl-U 3 Esc,D Ctl-Y",
     counting(16), 12, 0, counting(12)},
    {"words shift 1: forw removes the odd pair", RS_WORD, 1, counting(6), 1, 0, "Esc,D", Bytes{0, 3, 4, 5}, 1, 0,
     Bytes{1, 2}},
    {"words: forw from a digit goes to the first", RS_WORD, 0, counting(6), 2, 3, "Esc,D", Bytes{0, 1, 4, 5}, 2, 0,
     Bytes{2, 3}},
    {"words: forw cut at the end", RS_WORD, 0, counting(5), 2, 0, "Ctl-U 9 Esc,D", Bytes{0, 1}, 2, 0,
     Bytes{2, 3, 4}},
    {"words: forw at the end deletes nothing", RS_WORD, 0, counting(4), 4, 0, "Esc,D", counting(4), 4, 0, kNone},
    {"bytes: forw 32767", RS_BYTE, 0, counting(40), 30, 0, "Ctl-U 3 2 7 6 7 Esc,D", counting(30), 30, 0,
     Bytes{30, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
    {"words: forw -1 refused", RS_WORD, 0, counting(4), 0, 0, "Ctl-U - 1 Esc,D", counting(4), 0, 0, kNone},
    {"words: forw -32768 refused", RS_WORD, 0, counting(4), 0, 0, "Ctl-U - 3 2 7 6 8 Esc,D", counting(4), 0, 0,
     kNone},
    {"words: forw 0 deletes nothing", RS_WORD, 0, counting(4), 0, 0, "Ctl-U 0 Esc,D", counting(4), 0, 0, kNone},
    // Deletes back.
    {"words: back 2 keeps the digit", RS_WORD, 0, counting(8), 6, 1, "Ctl-U 2 Esc,Rubout", Bytes{0, 1, 6, 7}, 2, 1,
     Bytes{2, 3, 4, 5}},
    {"words: back 3 then yank puts them back", RS_WORD, 0, counting(8), 6, 0, "Ctl-U 3 Esc,Ctl-K Ctl-Y",
     counting(8), 6, 0, counting(6)},
    {"words: back on the first unit deletes nothing", RS_WORD, 0, counting(4), 0, 0, "Esc,Ctl-K", counting(4), 0,
     0, kNone},
    {"dwords: back 5 of 2 units deletes both", RS_DWORD, 0, counting(8), 8, 0, "Ctl-U 5 Esc,Ctl-K", kNone, 0, 0,
     counting(8)},
    {"words: back from the incomplete last unit", RS_WORD, 0, counting(11), 10, 0, "Esc,Ctl-K",
     Bytes{0, 1, 2, 3, 4, 5, 6, 7, 10}, 8, 0, Bytes{8, 9}},
    {"words shift 1: back keeps the bytes before the shift", RS_WORD, 1, counting(7), 5, 0, "Ctl-U 9 Esc,Ctl-K",
     Bytes{0, 5, 6}, 1, 0, Bytes{1, 2, 3, 4}},
    {"dwords: back 32767", RS_DWORD, 0, counting(12), 8, 0, "Ctl-U 3 2 7 6 7 Esc,Ctl-K", Bytes{8, 9, 10, 11}, 0, 0,
     counting(8)},
    {"words: back -32768 refused", RS_WORD, 0, counting(4), 4, 0, "Ctl-U - 3 2 7 6 8 Esc,Ctl-K", counting(4), 4, 0,
     kNone},
};

TEST(Units, MovesAndDeletesInEverySizeWithAShift) {
  for (const UnitCase& c : kUnits) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    fill(s, c.start);
    use_format(s, RT_HEX, c.size, 0, c.shift);
    place(s, c.at, c.unitpos);
    s.keys(c.keys).run();
    EXPECT_EQ(contents(s), c.want);
    EXPECT_EQ(cursor(s), c.addr);
    EXPECT_EQ(window(s)->w_unitpos, c.want_unitpos);
    EXPECT_EQ(contents(s.ed.store.save_buffer), c.saved);
  }
}

TEST(Units, ResultsOfMovesAndDeletes) {
  ScriptedEditor s;
  fill(s, counting(8));
  use_format(s, RT_HEX, RS_WORD);
  place(s, 4);
  EXPECT_EQ(move_back_unit(s.ed, 1, 2, KEY_NONE), TRUE);
  EXPECT_EQ(move_back_unit(s.ed, 1, 1, KEY_NONE), FALSE);  // clamped on the first unit
  place(s, 4);
  EXPECT_EQ(move_back_unit(s.ed, 1, 3, KEY_NONE), FALSE);
  EXPECT_EQ(cursor(s), 0u);
  EXPECT_EQ(move_back_unit(s.ed, 1, 0, KEY_NONE), FALSE);
  EXPECT_EQ(move_forw_unit(s.ed, 1, 9, KEY_NONE), TRUE);  // clamped at the end, still TRUE
  EXPECT_EQ(cursor(s), 8u);
  EXPECT_EQ(move_forw_unit(s.ed, 1, -1, KEY_NONE), TRUE);  // back by one, which is not clamped
  EXPECT_EQ(move_back_unit(s.ed, 1, -1, KEY_NONE), TRUE);
  EXPECT_EQ(move_forw_unit(s.ed, 1, INT16_MIN, KEY_NONE), FALSE);
  EXPECT_EQ(cursor(s), 0u);

  EXPECT_EQ(delete_back_unit(s.ed, 1, 1, KEY_NONE), TRUE);  // on the first unit: nothing, but TRUE
  EXPECT_EQ(delete_forw_unit(s.ed, 1, -1, KEY_NONE), FALSE);
  EXPECT_EQ(delete_back_unit(s.ed, 1, -1, KEY_NONE), FALSE);
  EXPECT_EQ(contents(s), counting(8));
  EXPECT_EQ(delete_forw_unit(s.ed, 1, 1, KEY_NONE), TRUE);
  EXPECT_EQ(contents(s), (Bytes{2, 3, 4, 5, 6, 7}));
}

TEST(Units, TwoDeletesInARowCollectAndAMoveBetweenRestarts) {
  ScriptedEditor s;
  fill(s, counting(12));
  use_format(s, RT_HEX, RS_WORD);
  const Buffer* save = s.ed.store.save_buffer;
  s.keys("Esc,D Esc,D").run();
  EXPECT_EQ(contents(save), (Bytes{0, 1, 2, 3}));
  s.keys("Esc,F Esc,D").run();  // the move ends the run of kills
  EXPECT_EQ(contents(s), (Bytes{4, 5, 8, 9, 10, 11}));
  EXPECT_EQ(contents(save), (Bytes{6, 7}));
  s.keys("Esc,Ctl-K").run();  // a back delete right after appends
  EXPECT_EQ(contents(save), (Bytes{6, 7, 4, 5}));
  s.keys("Esc,B Esc,Rubout").run();  // nothing before the cursor: the save buffer starts empty
  EXPECT_EQ(contents(save), kNone);
  s.keys("Ctl-U 2 Esc,D Ctl-Y").run();
  EXPECT_EQ(contents(s), (Bytes{8, 9, 10, 11}));
  EXPECT_EQ(contents(save), (Bytes{8, 9, 10, 11}));
}

// The cursor rests at an end off the unit grid only until the next screen
// update puts it on the grid, so the commands are called straight after
// placing it there: the incomplete unit before the cursor goes as one unit.
TEST(Units, BackAtAnEndOffTheGridTakesTheIncompleteUnit) {
  struct Case {
    const char* what;
    uint8_t size;
    int8_t shift;
    size_t length;
    int16_t n;
    size_t kept;
  };
  const Case cases[] = {
      {"words, 11 bytes", RS_WORD, 0, 11, 1, 10},
      {"words, 11 bytes, two units", RS_WORD, 0, 11, 2, 8},
      {"dwords shift 1, 7 bytes", RS_DWORD, 1, 7, 1, 5},
      {"dwords shift 1, 7 bytes, two units", RS_DWORD, 1, 7, 2, 1},
      {"dwords shift 1, 7 bytes, all units", RS_DWORD, 1, 7, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    fill(s, counting(c.length));
    use_format(s, RT_HEX, c.size, 0, c.shift);
    place(s, static_cast<uint32_t>(c.length));
    ASSERT_EQ(cursor(s), c.length);
    EXPECT_EQ(delete_back_unit(s.ed, 1, c.n, KEY_NONE), TRUE);
    EXPECT_EQ(contents(s), counting(c.kept));
    EXPECT_EQ(cursor(s), c.kept);
    const Bytes all = counting(c.length);
    EXPECT_EQ(contents(s.ed.store.save_buffer), Bytes(all.begin() + static_cast<long>(c.kept), all.end()));
    s.run();  // the invariants
  }
}

// A buffer whose first byte has address 1000: nothing lies before it to
// delete, whatever the count.
TEST(Units, BackDeleteStopsAtTheBuffersFirstAddress) {
  ScriptedEditor s;
  s.ed.store.current_buffer->b_header->l_addr = 0x1000;
  fill(s, counting(8));
  use_format(s, RT_HEX, RS_WORD);
  s.keys("Esc,Rubout").run();
  EXPECT_EQ(contents(s), counting(8));
  s.keys("Ctl-U 2 Esc,F Ctl-U 9 Esc,Ctl-K").run();
  EXPECT_EQ(contents(s), (Bytes{4, 5, 6, 7}));
  EXPECT_EQ(cursor(s), 0x1000u);
}

// A size-locked buffer: from a key the command loop refuses the deletes
// before they run, so the save buffer keeps its bytes; run directly (as by
// name) a delete says so once and returns FALSE, however large the count.
TEST(Units, ASizeLockedBufferLosesNothing) {
  ScriptedEditor s;
  fill(s, counting(8));
  use_format(s, RT_HEX, RS_WORD);
  s.keys("Esc,D").run();
  Buffer* b = s.ed.store.current_buffer;
  b->b_flags = BF_SIZELOCK;
  place(s, 4);
  for (const char* keys : {"Esc,D", "Esc,Ctl-K", "Esc,Rubout"}) {
    s.keys(keys).run();
    EXPECT_EQ(s.echo(), "ERROR: Buffer size can not be changed") << keys;
  }
  EXPECT_EQ(contents(s.ed.store.save_buffer), (Bytes{0, 1}));

  EXPECT_EQ(delete_forw_unit(s.ed, 1, 500, KEY_NONE), FALSE);
  EXPECT_EQ(s.echo(), "ERROR: This is size locked, cannot delete.");
  EXPECT_EQ(delete_back_unit(s.ed, 1, 500, KEY_NONE), FALSE);
  EXPECT_EQ(cursor(s), 4u);  // the cursor is put back
  EXPECT_EQ(contents(s), (Bytes{2, 3, 4, 5, 6, 7}));
  s.run();  // the invariants
}

// Without memory for the save buffer a delete of 500 units pauses once (one
// Ctl-G answers it; a second pause would run out of keys) and removes nothing.
TEST(Units, ADeleteWithoutMemoryStopsAtTheFirstFailure) {
  for (const char* keys : {"Ctl-U 5 0 0 Esc,D Ctl-G", "Ctl-U 5 0 0 Esc,Ctl-K Ctl-G"}) {
    SCOPED_TRACE(keys);
    ScriptedEditor s;
    fill(s, counting(40));
    use_format(s, RT_HEX, RS_WORD);
    place(s, 20, 1);
    s.ed.store.alloc_budget = 0;
    s.keys(keys).run();
    s.ed.store.alloc_budget = -1;
    EXPECT_EQ(s.machine.keys_left(), 0u);
    EXPECT_EQ(contents(s), counting(40));
    EXPECT_EQ(cursor(s), 20u);
    EXPECT_EQ(contents(s.ed.store.save_buffer), kNone);
  }
}

}  // namespace
}  // namespace zimb
