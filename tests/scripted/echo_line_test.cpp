// The reply editor on the bottom row of each console's screen: a reply that
// reaches the last column, erased there and typed again, moves no row of the
// screen (the PC console writes by teletype, which scrolls after the last
// cell of the screen).
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"

namespace zimb {
namespace {

using namespace test;

// Runs the keys pushed, which stop while a reply is being typed: the script
// runs dry inside it.
void run_in_reply(ScriptedEditor& s) {
  try {
    while (s.machine.keys_left() > 0) command_loop_step(s.ed);
    ADD_FAILURE() << "the reply ended before the keys ran out";
  } catch (const ScriptExhausted&) {
  }
}

TEST(EchoLine, AReplyUpToTheLastColumnScrollsNothing) {
  const struct {
    ConsoleKind kind;
    const char* name;
  } consoles[] = {{ConsoleKind::Ibm, "ibm"},
                  {ConsoleKind::Ansi, "ansi"},
                  {ConsoleKind::Wang, "wang"},
                  {ConsoleKind::WangPc, "wang-pc"}};
  const std::string prompt = "Visit file: ";
  const std::string full(SCREEN_COLS - prompt.size(), 'n');  // up to the last column
  const std::string less = full.substr(2);
  const struct {
    const char* keys;  // after the reply that fills the row
    std::string shown;
    int cursor;        // column; it stays on the last one after a byte there
  } steps[] = {
      {"", prompt + full, 79},
      {"Backspace", prompt + full.substr(1) + " ", 79},
      {"Backspace Backspace", prompt + less + "  ", 78},
      {"Backspace Backspace x y", prompt + less + "xy", 79},
      {"Backspace Backspace x y Backspace", prompt + less + "x ", 79},
  };
  for (const auto& console : consoles) {
    for (const auto& step : steps) {
      const std::string label = std::string(console.name) + ": " + step.keys;
      ScriptedEditor s(console.kind);
      fill(s, counting(64));
      s.run();
      const std::string top = s.machine.screen_row(0);
      const std::string mode = s.machine.screen_row(23);
      ASSERT_EQ(mode.substr(0, 4), "ZIMB") << label;

      run_in_reply(s.keys("Ctl-X,Ctl-V").type(full).keys(step.keys));
      EXPECT_EQ(s.machine.screen_row(24), step.shown) << label;
      EXPECT_EQ(s.machine.screen_cursor_row(), 24) << label;
      EXPECT_EQ(s.machine.screen_cursor_col(), step.cursor) << label;
      EXPECT_EQ(s.machine.screen_row(0), top) << label;
      EXPECT_EQ(s.machine.screen_row(23), mode) << label;
      s.keys("Ctl-G").run();
      EXPECT_EQ(s.machine.screen_row(0), top) << label;
      EXPECT_EQ(s.machine.screen_row(23), mode) << label;
    }
  }
}

}  // namespace
}  // namespace zimb
