// Start-up of the built editor on a real terminal: the first screen of an
// empty buffer, raw mode while it runs, and the refusal of a terminal too
// small for the 80x25 screen.
#include <termios.h>

#include <vector>

#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

struct Size {
  int rows, cols;
  friend void PrintTo(const Size& size, std::ostream* os) { *os << size.rows << "x" << size.cols; }
};

// Rows other than `except` that show any text or inverse video.
std::vector<int> drawn_rows(const PtySession& s, int rows, int except) {
  std::vector<int> drawn;
  for (int row = 0; row < rows; ++row)
    if (row != except && (s.row_text(row).find_first_not_of(' ') != std::string::npos ||
                          s.is_reverse(row, 0)))
      drawn.push_back(row);
  return drawn;
}

std::string size_name(const ::testing::TestParamInfo<Size>& param) {
  return std::to_string(param.param.rows) + "x" + std::to_string(param.param.cols);
}

class StartupTest : public ZimbTest, public ::testing::WithParamInterface<Size> {};

// The editor's screen is the terminal's: the window takes every row but the
// last two, its mode line spans the width, the echo line is the last row.
TEST_P(StartupTest, EmptyBufferMainScreen) {
  PtyOptions o;
  o.rows = GetParam().rows;
  o.cols = GetParam().cols;
  PtySession& s = start(o);
  ASSERT_TRUE(s.started());
  const int mode_row = o.rows - 2;
  std::string mode = empty_buffer_mode_line("main", "", false, o.cols);
  ASSERT_TRUE(s.wait_for_row(mode_row, mode)) << report(s);
  ASSERT_TRUE(s.wait_quiet(150));

  EXPECT_EQ(drawn_rows(s, o.rows, mode_row), std::vector<int>{}) << report(s);
  for (int col = 0; col < o.cols; ++col) EXPECT_TRUE(s.is_reverse(mode_row, col)) << "col " << col;
  // The cursor stands on the first digit of address 0 (after "          0: ").
  EXPECT_TRUE(s.wait_for_cursor(0, 13)) << report(s);
  EXPECT_EQ(s.bell_count(), 0);
  EXPECT_EQ(s.stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartupTest, ::testing::Values(Size{25, 80}, Size{30, 100}),
                         size_name);

// Keys must reach the editor as typed: Return as 0Dh (no CR/LF mapping),
// Ctl-C, Ctl-\ and Ctl-Z as keys (no signals), Ctl-S and Ctl-Q as keys (no
// flow control), one at a time without echo.
TEST_F(ZimbTest, RawModeWhileRunning) {
  PtySession& s = start();
  ASSERT_TRUE(ready(s));
  termios t = s.modes();
  EXPECT_EQ(t.c_lflag & ICANON, 0u);
  EXPECT_EQ(t.c_lflag & ECHO, 0u);
  EXPECT_EQ(t.c_lflag & ISIG, 0u);
  EXPECT_EQ(t.c_iflag & ICRNL, 0u);
  EXPECT_EQ(t.c_iflag & IXON, 0u);
}

class TooSmallTest : public ZimbTest, public ::testing::WithParamInterface<Size> {};

TEST_P(TooSmallTest, RefusedWithMessageAndNothingDrawn) {
  PtyOptions o;
  o.rows = GetParam().rows;
  o.cols = GetParam().cols;
  PtySession& s = start(o);
  ASSERT_TRUE(s.started());
  auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << describe_status(*status);
  EXPECT_NE(s.stderr_text(), "");
  EXPECT_EQ(drawn_rows(s, o.rows, -1), std::vector<int>{}) << report(s);
  EXPECT_TRUE(modes_restored(s));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallTest,
                         ::testing::Values(Size{24, 80}, Size{25, 79}, Size{10, 40}),
                         size_name);

}  // namespace
}  // namespace zimb_e2e
