// complete_unit on buffers of tiny chunks (the end, an incomplete last unit,
// shifted grids, an empty buffer, a size lock) and decimal_digit_ok.
#include "edit/digit_entry.h"

#include <cstring>

#include "store/position.h"
#include "unit/store/store_fixture.h"

namespace zimb::test {
namespace {

// Each row fills a buffer with len bytes, puts the cursor at address cursor in a window with units
// of the given size, and expects complete_unit to append added zero bytes and leave the cursor at
// cursor_after. A non-zero shift moves the unit grid: double words with shift 2 have a boundary at
// 6, so ten bytes end on a whole unit.
struct CompleteCase {
  const char* what;
  uint8_t size;
  int8_t shift;
  uint32_t len;
  uint32_t cursor;
  uint32_t added;
  uint32_t cursor_after;
};

// With 9 bytes and the cursor at 8, the double word covers 8 to 11 and lacks three bytes. In the
// empty buffer with words at shift 1, the cursor ends at 1 and that unit runs to 2, so three bytes
// are added.
const CompleteCase kComplete[] = {
    {"bytes: inside", RS_BYTE, 0, 7, 3, 0, 3},
    {"bytes: at the end", RS_BYTE, 0, 7, 7, 1, 7},
    {"bytes: empty buffer", RS_BYTE, 0, 0, 0, 1, 0},
    {"words: whole last unit", RS_WORD, 0, 8, 6, 0, 6},
    {"words: at the end", RS_WORD, 0, 8, 8, 2, 8},
    {"words: incomplete last unit", RS_WORD, 0, 7, 6, 1, 6},
    {"words: empty buffer", RS_WORD, 0, 0, 0, 2, 0},
    {"double words: three bytes missing", RS_DWORD, 0, 9, 8, 3, 8},
    {"double words shift 2: last unit whole", RS_DWORD, 2, 10, 6, 0, 6},
    {"double words shift 2: at the end", RS_DWORD, 2, 10, 10, 4, 10},
    {"words shift 1: empty buffer", RS_WORD, 1, 0, 0, 3, 1},
    {"words shift 1: one byte", RS_WORD, 1, 1, 1, 2, 1},
};

class CompleteUnitTest : public StoreTest {};

TEST_F(CompleteUnitTest, AddsWhatTheUnitUnderTheCursorLacks) {
  int count = 0;
  for (const CompleteCase& c : kComplete) {
    SCOPED_TRACE(c.what);
    // The previous round deleted its window, so the store must drop its pointers before a new one
    // is made.
    ed.store.window_list = ed.store.current_window = nullptr;
    Buffer* b = make_buffer(numbered_name(count++), c.len, 5);
    Window* w = only_window(b, format_for(RT_HEX, c.size));
    w->w_shift = c.shift;
    movepos(w, static_cast<int32_t>(c.cursor), POS_CURSOR, Move::TO, Fit::EXACT);
    ASSERT_EQ(complete_unit(ed), TRUE);
    EXPECT_EQ(buffer_end(b), c.len + c.added);
    // Checked before the loop below, which moves the cursor to read the added bytes.
    EXPECT_EQ(cursor_addr(w), c.cursor_after);
    for (uint32_t i = c.len; i < c.len + c.added; ++i) {  // the added bytes are zero
      movepos(w, static_cast<int32_t>(i), POS_CURSOR, Move::TO, Fit::EXACT);
      EXPECT_EQ(w->w_curline->l_data[w->w_curoff], 0) << i;
    }
    EXPECT_EQ(check_invariants(ed), "");
    EXPECT_EQ((b->b_flags & BF_CHANGED) != 0, c.added != 0);
    --b->b_windows;
    delete w;
  }
  // The last window is deleted too, and the store must not keep pointing at it.
  ed.store.window_list = ed.store.current_window = nullptr;
}

// The same layout as the incomplete word row, where one byte would be added; the lock turns that
// into FALSE with length, cursor and changed flag untouched.
TEST_F(CompleteUnitTest, ASizeLockedBufferIsLeftAlone) {
  Buffer* b = make_buffer("locked", 7, 5);
  Window* w = only_window(b, format_for(RT_HEX, RS_WORD));
  b->b_flags |= BF_SIZELOCK;
  movepos(w, 6, POS_CURSOR, Move::TO, Fit::EXACT);
  EXPECT_EQ(complete_unit(ed), FALSE);
  EXPECT_EQ(buffer_end(b), 7u);
  EXPECT_EQ(cursor_addr(w), 6u);
  EXPECT_EQ(b->b_flags & BF_CHANGED, 0);
}

// The digit is written into text at index before the limit counts, so a refused digit stays there:
// '6' at index 2 of "250" leaves "256" and gives false for limit 255. A character that is no digit
// leaves the text alone.
TEST(DecimalDigitOk, TheDigitMustKeepTheTextWithinTheLimit) {
  struct Case {
    const char* text;
    const char* limit;
    char c;
    int index;
    bool ok;
    const char* after;
  };
  const Case cases[] = {
      {"200", "255", '3', 0, false, "300"}, {"200", "255", '1', 0, true, "100"},
      {"200", "255", 'Z', 0, false, "200"}, {"250", "255", '5', 2, true, "255"},
      {"250", "255", '6', 2, false, "256"}, {"65534", "65535", '6', 4, false, "65536"},
      {"00000", "65535", '9', 0, false, "90000"}, {"0000000000", "4294967295", '4', 0, true, "4000000000"},
      {"4294967290", "4294967295", '9', 9, false, "4294967299"},
  };
  for (const Case& c : cases) {
    // A writable copy, because the call changes the text; the longest row needs ten digits and the
    // terminator.
    char text[16];
    std::strcpy(text, c.text);
    EXPECT_EQ(decimal_digit_ok(text, c.limit, c.c, c.index), c.ok) << c.text << " " << c.c;
    EXPECT_STREQ(text, c.after) << c.text << " " << c.c;
  }
}

}  // namespace
}  // namespace zimb::test
