// The step before the draw: linked windows follow the current one, and a
// window is framed around its cursor before it is drawn.
#include "display/redisplay.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace zimb::test
