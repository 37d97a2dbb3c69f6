// An editor waiting for a key, or for data from a pipe, sleeps: it is not
// woken by a timer while nothing happens, neither at first nor after a change
// of size or a key has woken it once. Counted as the kernel counts the times
// the program gave up the processor to wait, read from /proc over two idle
// seconds.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "e2e/file_screen.h"
#include "e2e/sleep_count.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

// A wait that woke on a timer ten times a second went to sleep some twenty
// times in two seconds; one that sleeps until something happens, not at all
// (a little slack for the kernel's own bookkeeping).
constexpr long kMostIdleSleeps = 2;

// The sleeps of the quiet editor over two seconds.
long sleeps_while_idle(PtySession& s) {
  EXPECT_TRUE(s.wait_quiet(300)) << report(s);
  const long before = voluntary_switches(s.pid());
  EXPECT_GE(before, 0) << "no voluntary_ctxt_switches in /proc";
  ::sleep(2);
  return voluntary_switches(s.pid()) - before;
}

struct IdleCase {
  const char* what;
  void (*wake_once)(PtySession&);  // what happens before the idle seconds
};

class IdleTest : public ZimbTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleTest, SleepsUntilSomethingHappens) {
  write_file(dir_ / "data", std::string(64, 'a'));
  PtySession& s = start(with_files({"data"}));  // the file is watched too
  ASSERT_TRUE(ready(s));
  GetParam().wake_once(s);
  const long slept = sleeps_while_idle(s);
  EXPECT_LE(slept, kMostIdleSleeps) << "woken " << slept << " times in two idle seconds";
  s.send(kCtlXCtlC);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_EQ(describe_status(*status), "exited with 0");
}

INSTANTIATE_TEST_SUITE_P(
    Idle, IdleTest,
    ::testing::Values(IdleCase{"started", [](PtySession&) {}},
                      IdleCase{"resized",
                               [](PtySession& s) {
                                 s.resize(30, 100);
                                 EXPECT_TRUE(s.wait_for_text(28, "CURSOR=")) << report(s);
                               }},
                      IdleCase{"typed", [](PtySession& s) {
                                 s.send("\x06");  // Ctl-F
                                 EXPECT_TRUE(s.wait_for_text(kModeRow, "CURSOR=00000000, 1")) << report(s);
                               }}),
    [](const ::testing::TestParamInfo<IdleCase>& p) { return std::string(p.param.what); });

// Opened at start-up, a FIFO that no program writes to yet is waited on with
// the keyboard, and Ctl-G still stops the wait at once.
TEST_F(ZimbTest, WaitForAPipeWriterSleeps) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  PtySession& s = start(with_files({"pipe"}));
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Waiting for data from pipe, Hit Ctl-G to quit.")) << report(s);
  const long slept = sleeps_while_idle(s);
  EXPECT_LE(slept, kMostIdleSleeps) << "woken " << slept << " times in two idle seconds";
  s.send(kCtlG);
  ASSERT_TRUE(s.wait_for_text(kEchoRow, "Read 0 bytes")) << report(s);
  s.send(kCtlXCtlC);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_EQ(describe_status(*status), "exited with 0");
}

}  // namespace
}  // namespace zimb_e2e
