// The step before the draw: linked windows follow the current one, and a
// window is framed around its cursor before it is drawn; the draw moves none.
#include "display/redisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/display/screen_fixture.h"

namespace zimb::test {
namespace {

TEST(Redisplay, LinkedWindowsFollowTheCurrentCursor) {
  ScreenRig rig;
  Buffer* b = rig.make_buffer("main", counting(4096), 1024);
  b->b_flags |= BF_LINKED;
  Window* top = rig.add_window(b, format_hex_bytes(), 0, 11);
  Window* bottom = rig.add_window(b, format_hex_bytes(), 12, 11);
  redisplay(rig.ed);
  ScreenRig::put_cursor(top, 0x800);
  top->w_flags = WF_MODE;
  redisplay(rig.ed);
  EXPECT_EQ(cursor_addr(bottom), 0x800u);
  const int r = cursor_row(rig.ed, bottom);
  EXPECT_GE(r, 12);
  EXPECT_LT(r, 23);
  EXPECT_NE(rig.machine.screen_row(r).find("800:"), std::string::npos);
}

// The draw leaves a window where it stands, its cursor below its rows
// included (and says so); the settle before the draw frames it.
TEST(Redisplay, OnlyTheSettleMovesAWindowTheDrawShowsAsItStands) {
  ScreenRig rig;
  Buffer* b = rig.make_buffer("main", counting(4096), 1024);
  Window* w = rig.add_window(b, format_hex_bytes(), 0, 11);
  redisplay(rig.ed);
  ScreenRig::put_cursor(w, 0x800);
  w->w_flags = WF_MODE;
  update_screen(rig.ed);
  EXPECT_EQ(top_addr(w), 0u);
  EXPECT_EQ(cursor_addr(w), 0x800u);
  EXPECT_EQ(rig.ed.echo.reports, std::vector<std::string>{"ERROR: row greater then window size"});

  rig.ed.echo.reports.clear();
  w->w_flags = WF_MODE;
  redisplay(rig.ed);
  const int r = cursor_row(rig.ed, w);
  EXPECT_GE(r, 0);
  EXPECT_LT(r, 11);
  EXPECT_NE(rig.machine.screen_row(r).find("800:"), std::string::npos);
  EXPECT_EQ(rig.ed.echo.reports, std::vector<std::string>{});
}

}  // namespace
}  // namespace zimb::test
