// An editor waiting for a key sleeps: it is not woken by a timer while
// nothing happens, neither at first nor after a change of size or a key has
// woken it once. Counted as the kernel counts the times the program gave up
// the processor to wait, read from /proc over two idle seconds.
#include <unistd.h>

#include <fstream>
#include <string>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

// How often the process has gone to sleep so far; -1 when /proc cannot say.
long voluntary_switches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string key = "voluntary_ctxt_switches:";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

struct IdleCase {
  const char* what;
  void (*wake_once)(PtySession&);  // what happens before the idle seconds
};

class IdleTest : public ZimbTest, public ::testing::WithParamInterface<IdleCase> {};

// A wait that woke on a timer ten times a second went to sleep some twenty
// times in two seconds; one that sleeps until something happens, not at all
// (a little slack for the kernel's own bookkeeping).
TEST_P(IdleTest, SleepsUntilSomethingHappens) {
  write_file(dir_ / "data", std::string(64, 'a'));
  PtySession& s = start(with_files({"data"}));  // the file is watched too
  ASSERT_TRUE(ready(s));
  GetParam().wake_once(s);
  ASSERT_TRUE(s.wait_quiet(300)) << report(s);
  const long before = voluntary_switches(s.pid());
  ASSERT_GE(before, 0) << "no voluntary_ctxt_switches in /proc";
  ::sleep(2);
  const long slept = voluntary_switches(s.pid()) - before;
  EXPECT_LE(slept, 2) << "woken " << slept << " times in two idle seconds";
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

}  // namespace
}  // namespace zimb_e2e
