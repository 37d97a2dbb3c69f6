// A resize of the terminal while a read waits for a FIFO's writer: the wait
// lays the windows out for the new screen at once, shows its message on the
// new last row, and Ctl-G typed after it still stops the read. The windows
// and the buffer stay whole throughout (the harness checks the store).
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "unit/files/temp_dir.h"

namespace zimb {
namespace {

using namespace test;

TEST(WaitResize, AFifoReadFollowsTheNewSizeAndStopsAtCtlG) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
  ScriptedEditor s;
  fill(s, counting(64));
  s.keys("Ctl-X,2").run();  // two windows on the buffer the read replaces
  s.keys("Ctl-X,Ctl-R").type(dir.file("pipe")).keys("Return");
  s.resize(30, 100);
  s.keys("Ctl-G").run();
  EXPECT_EQ(s.ed.term.screen_rows, 30);
  EXPECT_EQ(s.ed.term.screen_cols, 100);
  int rows = 0;
  for (const Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next) rows += w->w_rows + 1;
  EXPECT_EQ(rows, 29);  // the windows share every row above the echo line
  EXPECT_EQ(s.echo(), "Read 0 bytes, Hit Ctl-G to quit.");
  EXPECT_TRUE(contents(s).empty());
}

}  // namespace
}  // namespace zimb
