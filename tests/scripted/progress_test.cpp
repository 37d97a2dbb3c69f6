// The progress of long operations as the terminal sees it: when messages come
// faster than the clock allows, only the first and the last value of each
// operation are sent; and a key typed during one is dropped whole, so none of
// its bytes is taken as typed data afterwards.
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "common/sent_messages.h"
#include "edit_fixture.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

// The numbers of the messages sent that start with prefix, in order.
std::vector<std::string> numbers(const SentMessages& sent, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& row : sent.starting(prefix)) {
    size_t end = prefix.size();
    while (end < row.size() && std::isxdigit(static_cast<unsigned char>(row[end]))) ++end;
    out.push_back(row.substr(prefix.size(), end - prefix.size()));
  }
  return out;
}

// With a clock that stands still every progress message after the first is
// held back, and the last one held is sent when the operation ends; a read
// and a write then end with their own final count.
TEST(Progress, AStoppedClockSendsOnlyTheFirstAndLastMessage) {
  TempDir dir;
  const std::string name = dir.file("data.bin");
  write_file(name, counting(100000));
  struct Case {
    const char* what;
    const char* prefix;
    std::vector<std::string> numbers;
    std::vector<std::string> unthrottled;  // what a running clock lets through
  };
  const Case cases[] = {
      {"yank",
       "Processing at ",
       {"0", "1100"},
       {"0", "100", "400", "500", "800", "900", "C00", "D00", "1000", "1100"}},
      {"read", "Read ", {"8000", "18000", "186A0"}, {"8000", "10000", "18000", "186A0"}},
      {"write", "Wrote ", {"8000", "18000", "186A0"}, {"8000", "10000", "18000", "186A0"}},
  };
  for (const Case& c : cases) {
    for (const bool stopped : {false, true}) {
      ScriptedEditor s;
      const std::string what = c.what;
      s.ed.store.map_files = false;  // a mapped file is read at once, with no progress
      if (what == "yank") {
        fill(s, counting(5000));
        s.keys("Ctl-U 5 0 0 0 Ctl-D").run();
      } else if (what == "write") {
        fill(s, counting(100000));
      }
      const SentMessages sent(s.ed);
      if (stopped) s.machine.set_clock_step(0);
      if (what == "yank") s.keys("Ctl-Y");
      if (what == "read") s.keys("Ctl-X,Ctl-R").type(name).keys("Return");
      if (what == "write") {
        std::filesystem::remove(dir.file("out.bin"));  // a new file each time: no question on the way
        s.keys("Ctl-X,Ctl-W").type(dir.file("out.bin")).keys("Return");
      }
      s.run();
      EXPECT_EQ(numbers(sent, c.prefix), stopped ? c.numbers : c.unthrottled) << what << stopped;
      const std::string held = std::string(c.prefix) + c.unthrottled[1] + (what == "yank" ? "," : " ");
      EXPECT_EQ(s.machine.output().find(held) == std::string::npos, stopped) << what;
      EXPECT_EQ(contents(s), counting(what == "yank" ? 5000 : 100000)) << what;
    }
  }
  EXPECT_EQ(read_file(dir.file("out.bin")), counting(100000));
}

// A cursor or function key typed while a yank runs reaches the poll, which
// takes all of its bytes: no '[', digit or letter of it is typed into the
// buffer (hexadecimal digits would be) after the yank, which goes through.
TEST(Progress, AKeyTypedDuringAYankIsDroppedWhole) {
  for (const char* key : {"\x1b[A", "\x1b[5~", "\x1bOA"}) {
    ScriptedEditor s;
    fill(s, counting(1300));
    s.keys("Ctl-U 1 3 0 0 Ctl-D").run();
    ASSERT_EQ(contents(s).size(), 0u);
    s.keys("Ctl-Y").bytes(key).run();
    EXPECT_EQ(contents(s), counting(1300)) << key + 1;
    EXPECT_EQ(cursor(s), 1300u) << key + 1;
    EXPECT_EQ(s.echo(), "Processing at 500, Hit Ctl-G to quit.") << key + 1;
    EXPECT_EQ(s.machine.keys_left(), 0u) << key + 1;
  }
}

}  // namespace
}  // namespace zimb::test
