// Cycling through the windows in both directions (the current buffer follows),
// the rows of windows on a tall screen, and the full-redraw request.
#include "store/window_cmds.h"

#include "store_fixture.h"

namespace zimb::test {
namespace {

class WindowCmdsTest : public StoreTest {
 protected:
  Buffer* a = make_buffer("a", 40, 4);
  Buffer* b = make_buffer("b", 40, 4);
  Window* top = add_window(a, format_hex_bytes(), 0, 7);
  Window* middle = add_window(b, format_hex_bytes(), 8, 7);
  Window* bottom = add_window(a, format_hex_bytes(), 16, 7);
};

TEST_F(WindowCmdsTest, ForwardWrapsFromTheLastToTheFirst) {
  ASSERT_EQ(check_invariants(ed), "");
  const Window* order[] = {middle, bottom, top, middle};
  for (const Window* want : order) {
    EXPECT_EQ(change_window_forw(ed, 0, 1, KEY_NONE), TRUE);
    EXPECT_EQ(ed.store.current_window, want);
    EXPECT_EQ(ed.store.current_buffer, want->w_buffer);
  }
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(WindowCmdsTest, BackWrapsFromTheFirstToTheLast) {
  const Window* order[] = {bottom, middle, top, bottom};
  for (const Window* want : order) {
    EXPECT_EQ(change_window_back(ed, 0, 1, KEY_NONE), TRUE);
    EXPECT_EQ(ed.store.current_window, want);
    EXPECT_EQ(ed.store.current_buffer, want->w_buffer);
  }
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(WindowCmdsTest, OneWindowStaysCurrent) {
  store_free_all(ed);
  Buffer* only = make_buffer("only", 4, 4);
  Window* w = only_window(only);
  EXPECT_EQ(change_window_forw(ed, 0, 1, KEY_NONE), TRUE);
  EXPECT_EQ(ed.store.current_window, w);
  EXPECT_EQ(change_window_back(ed, 0, 1, KEY_NONE), TRUE);
  EXPECT_EQ(ed.store.current_window, w);
}

// On a terminal of more than 127 rows a window's top row and its number of
// rows count on past a byte: split, enlarge, delete and one-window keep the
// windows tiling the screen.
TEST_F(WindowCmdsTest, RowsCountOnPastAByteOnATallScreen) {
  store_free_all(ed);
  ed.term.screen_rows = 300;
  Buffer* only = make_buffer("only", 4096, 64);
  Window* upper = only_window(only);
  EXPECT_EQ(upper->w_rows, 298);
  ASSERT_EQ(window_split(ed, 0, 1, KEY_NONE), TRUE);
  Window* lower = upper->w_next;
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(upper->w_rows, 148);
  EXPECT_EQ(lower->w_toprow, 149);
  EXPECT_EQ(lower->w_rows, 149);
  EXPECT_EQ(check_invariants(ed), "");

  ASSERT_EQ(window_enlarge(ed, 1, 100, KEY_NONE), TRUE);
  EXPECT_EQ(upper->w_rows, 248);
  EXPECT_EQ(lower->w_toprow, 249);
  EXPECT_EQ(lower->w_rows, 49);
  EXPECT_EQ(check_invariants(ed), "");

  ASSERT_EQ(window_delete(ed, 0, 1, KEY_NONE), TRUE);  // the top window's rows go below
  EXPECT_EQ(ed.store.current_window, lower);
  EXPECT_EQ(lower->w_toprow, 0);
  EXPECT_EQ(lower->w_rows, 298);
  EXPECT_EQ(check_invariants(ed), "");

  ASSERT_EQ(window_split(ed, 0, 1, KEY_NONE), TRUE);
  ASSERT_EQ(change_window_forw(ed, 0, 1, KEY_NONE), TRUE);
  ASSERT_EQ(window_single(ed, 0, 1, KEY_NONE), TRUE);
  EXPECT_EQ(ed.store.current_window->w_toprow, 0);
  EXPECT_EQ(ed.store.current_window->w_rows, 298);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(WindowCmdsTest, RefreshAsksForAFullRedraw) {
  ed.screen.screen_garbage = false;
  EXPECT_EQ(refresh_screen(ed, 0, 1, KEY_NONE), TRUE);
  EXPECT_TRUE(ed.screen.screen_garbage);
}

}  // namespace
}  // namespace zimb::test
