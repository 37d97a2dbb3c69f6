// Window commands over a whole editor: splitting and its sizes, deleting (who
// gets the rows), keeping one window, resizing and its refusals, scrolling
// with the cursor dragged along, repositioning, and the cursor and mark that
// a buffer keeps when its last window goes.
#include "store/window_cmds.h"

#include "store/line.h"
#include "store_commands_fixture.h"

namespace zimb::test {
namespace {

using WindowCommands = StoreCommands;

struct Band {
  int toprow;
  int rows;
};

std::vector<Band> bands(const Editor& ed) {
  std::vector<Band> out;
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) out.push_back({w->w_toprow, w->w_rows});
  return out;
}

void expect_bands(const Editor& ed, const std::vector<Band>& want, const char* what) {
  const std::vector<Band> got = bands(ed);
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].toprow, want[i].toprow) << what << ", window " << i;
    EXPECT_EQ(got[i].rows, want[i].rows) << what << ", window " << i;
  }
}

TEST_F(WindowCommands, SplitHalvesTheWindowDownToTwoRows) {
  fill(cur(), 600, 100);
  cursor_to(0x45);
  win()->w_markline = win()->w_curline;
  win()->w_markoff = 3;
  Window* upper = win();
  s.keys("Ctl-X,2").run();
  expect_bands(s.ed, {{0, 11}, {12, 11}}, "23 rows");
  EXPECT_EQ(win(), upper);
  Window* lower = upper->w_next;
  EXPECT_EQ(lower->w_buffer, cur());
  EXPECT_EQ(cur()->b_windows, 2);
  EXPECT_EQ(cursor_addr(lower), 0x45u);
  EXPECT_EQ(lower->w_markline, upper->w_markline);
  EXPECT_EQ(lower->w_markoff, 3);
  EXPECT_EQ(s.row(11).substr(0, 4), "ZIMB");  // the upper window's mode line
  EXPECT_EQ(s.row(23).substr(0, 4), "ZIMB");

  s.keys("Ctl-U 7 Ctl-X,Ctl-Z Ctl-X,2").run();  // 4 rows split into 1 and 2
  expect_bands(s.ed, {{0, 1}, {2, 2}, {5, 18}}, "4 rows");
  s.keys("Ctl-X,N Ctl-X,2").run();
  EXPECT_EQ(s.echo(), "ERROR: Cannot split a 2 line window");
  expect_bands(s.ed, {{0, 1}, {2, 2}, {5, 18}}, "2 rows");
}

TEST_F(WindowCommands, SplitWithoutMemoryChangesNothing) {
  s.ed.store.alloc_budget = 0;
  s.keys("Ctl-X,2 Ctl-G").run();
  s.ed.store.alloc_budget = -1;
  EXPECT_EQ(s.ed.store.window_list->w_next, nullptr);
  EXPECT_EQ(cur()->b_windows, 1);
}

TEST_F(WindowCommands, DeleteGivesTheRowsToTheRightNeighbour) {
  s.keys("Ctl-X,2 Ctl-X,N Ctl-X,2").run();  // 11 | 5 | 5
  expect_bands(s.ed, {{0, 11}, {12, 5}, {18, 5}}, "three windows");
  Window* top = s.ed.store.window_list;
  Window* middle = top->w_next;

  s.keys("Ctl-X,N Ctl-X,0").run();  // the bottom one: rows go to the middle
  expect_bands(s.ed, {{0, 11}, {12, 11}}, "bottom deleted");
  EXPECT_EQ(win(), middle);

  s.keys("Ctl-X,P Ctl-X,0").run();  // the top one: rows go below, from row 0
  expect_bands(s.ed, {{0, 23}}, "top deleted");
  EXPECT_EQ(win(), middle);
  EXPECT_EQ(cur()->b_windows, 1);

  s.keys("Ctl-X,0").run();  // the only window stays
  expect_bands(s.ed, {{0, 23}}, "only window");
}

TEST_F(WindowCommands, TheLastWindowOnABufferLeavesItsCursorAndMark) {
  fill(cur(), 300, 100);
  s.keys("Ctl-X,2").run();
  command("Ctl-X,B", "other").run();  // the upper window leaves main
  fill(cur(), 300, 100);
  cursor_to(0x120);
  s.keys("Esc,.").run();
  cursor_to(0x77);
  s.keys("Ctl-X,N Ctl-X,1").run();  // only the lower window (on main) stays
  Buffer* other = find("other");
  EXPECT_EQ(other->b_windows, 0);
  EXPECT_EQ(line_addr(other->b_curline) + other->b_curoff, 0x77u);
  EXPECT_EQ(line_addr(other->b_markline) + other->b_markoff, 0x120u);
  expect_bands(s.ed, {{0, 23}}, "single");
  command("Ctl-X,B", "other").run();
  EXPECT_EQ(cursor_addr(win()), 0x77u);
  EXPECT_EQ(line_addr(win()->w_markline) + win()->w_markoff, 0x120u);
}

TEST_F(WindowCommands, SingleMovesTheTopBackOneChunkPerRowAbove) {
  fill(cur(), 40 * 16, 16);  // one row per chunk
  s.keys("Ctl-X,2").run();
  cursor_to(0);
  s.keys("Ctl-X,N").run();
  cursor_to(30 * 16);
  s.run();
  const Addr top_before = top_addr(win());
  s.keys("Ctl-X,1").run();
  // 12 rows were above the lower window; the cursor stays in view.
  EXPECT_EQ(top_addr(win()), top_before - 12 * 16);
  expect_bands(s.ed, {{0, 23}}, "single");
}

TEST_F(WindowCommands, ResizingTradesRowsOrRefuses) {
  s.keys("Ctl-U 3 Ctl-X,Z").run();
  EXPECT_EQ(s.echo(), "ERROR: Only one window");
  s.keys("Ctl-X,Ctl-Z").run();
  EXPECT_EQ(s.echo(), "ERROR: Only one window");

  s.keys("Ctl-X,2 Ctl-U 8 Ctl-X,Z").run();
  expect_bands(s.ed, {{0, 19}, {20, 3}}, "enlarged by 8");
  s.keys("Ctl-U 3 Ctl-X,Z").run();  // the window below has exactly 3 rows
  EXPECT_EQ(s.echo(), "ERROR: Impossible change");
  expect_bands(s.ed, {{0, 19}, {20, 3}}, "refused");
  s.keys("Ctl-U 1 9 Ctl-X,Ctl-Z").run();  // would leave no rows
  EXPECT_EQ(s.echo(), "ERROR: Impossible change");
  s.keys("Ctl-U - 2 Ctl-X,Ctl-Z").run();  // shrinking by -2 enlarges
  expect_bands(s.ed, {{0, 21}, {22, 1}}, "shrunk by -2");

  s.keys("Ctl-X,N Ctl-U 4 Ctl-X,Z").run();  // the last window takes from above
  expect_bands(s.ed, {{0, 17}, {18, 5}}, "last enlarged");
  s.keys("Ctl-U 2 Ctl-X,Ctl-Z").run();
  expect_bands(s.ed, {{0, 19}, {20, 3}}, "last shrunk");
}

TEST_F(WindowCommands, ScrollingDragsTheCursorAlong) {
  fill(cur(), 4096, 1000);
  s.keys("Ctl-U 1 0 Ctl-X,Ctl-P").run();  // top 10 rows on: the cursor follows
  EXPECT_EQ(top_addr(win()), 160u);
  EXPECT_EQ(cursor_addr(win()), 160u);

  s.keys("Ctl-U 4 9 0 Ctl-X,G").run();  // on the last row shown
  EXPECT_EQ(top_addr(win()), 160u);
  s.keys("Ctl-U 2 Ctl-Z").run();  // top 2 rows back: 128 to 495 shown
  EXPECT_EQ(top_addr(win()), 128u);
  EXPECT_EQ(cursor_addr(win()), 490u);
  s.keys("Ctl-U 4 Ctl-Z").run();  // 64 to 431 shown: the cursor steps back
  EXPECT_EQ(top_addr(win()), 64u);
  EXPECT_EQ(cursor_addr(win()), 490u - 4 * 16);

  s.keys("Ctl-U 3 0 0 Esc,Z").run();  // far past the end: both held there
  EXPECT_EQ(top_addr(win()), 4096u);
  EXPECT_EQ(cursor_addr(win()), 4096u);
}

TEST_F(WindowCommands, RepositionCentresTheCursorOrStopsAtTheStart) {
  fill(cur(), 4096, 1000);
  s.keys("Ctl-U 4 8 Ctl-X,G Esc,!").run();
  EXPECT_EQ(top_addr(win()), 0u);
  EXPECT_EQ(cursor_addr(win()), 48u);
  s.keys("Ctl-U 2 0 4 8 Ctl-X,G Esc,!").run();  // half a window is 184 bytes
  EXPECT_EQ(top_addr(win()), (2048u - 184) & ~15u);
  EXPECT_EQ(cursor_addr(win()), 2048u);
}

TEST_F(WindowCommands, PopupSplitsOnlyWhenThereIsOneWindow) {
  Window* first = win();
  Window* other = window_popup(s.ed);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(win(), first);
  EXPECT_EQ(window_popup(s.ed), other);
  EXPECT_EQ(bands(s.ed).size(), 2u);
  s.run();
}

}  // namespace
}  // namespace zimb::test
