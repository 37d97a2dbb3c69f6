// Waits that are not key waits, on the real program: a FIFO with no writer
// (a read) or no reader (a write) keeps reading the keyboard and follows the
// terminal's size while it waits, so Ctl-G always leaves it.
#include <sys/stat.h>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

constexpr int kRows = 30;
constexpr int kCols = 100;

struct WaitCase {
  const char* what;
  const char* waiting;  // the message of the wait
  const char* stopped;  // what the echo line says once Ctl-G stopped it
  bool write;           // the wait is a file-write's, not the start-up read's
};

class FifoWaitTest : public ZimbTest, public ::testing::WithParamInterface<WaitCase> {};

// Resized during the wait, the editor draws the new screen at once (the
// message on its new last row) and Ctl-G still stops the wait. A resize once
// left the key reads refused for good and the screen at its old size.
TEST_P(FifoWaitTest, FollowsAResizeAndStopsAtCtlG) {
  const WaitCase& c = GetParam();
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  PtySession& s = start(c.write ? PtyOptions{} : with_files({"pipe"}));
  if (c.write) {
    ASSERT_TRUE(ready(s));
    s.send("\x18\x17" "pipe\r");  // Ctl-X,Ctl-W file-write
  }
  ASSERT_TRUE(s.wait_for_row(kEchoRow, c.waiting)) << report(s);
  s.resize(kRows, kCols);
  ASSERT_TRUE(s.wait_for_text(kRows - 1, c.waiting)) << report(s);
  EXPECT_TRUE(s.wait_for_text(kRows - 2, "CURSOR=")) << report(s);
  s.send(kCtlG);
  ASSERT_TRUE(s.wait_for_text(kRows - 1, c.stopped)) << report(s);
  s.send(kCtlXCtlC);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_EQ(describe_status(*status), "exited with 0");
}

INSTANTIATE_TEST_SUITE_P(
    Waits, FifoWaitTest,
    ::testing::Values(WaitCase{"read", "Waiting for data from pipe, Hit Ctl-G to quit.", "Read 0 bytes", false},
                      WaitCase{"write", "Waiting for a reader of pipe, Hit Ctl-G to quit.", "Write stopped, pipe unchanged", true}),
    [](const ::testing::TestParamInfo<WaitCase>& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace zimb_e2e
