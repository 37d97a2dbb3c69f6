// The scripted machine's own promises: the key queue and its end, console
// output on each console kind's screen, and the logs tests read.
#include "platform/scripted_machine.h"

#include <gtest/gtest.h>

namespace zimb {
namespace {

TEST(ScriptedMachine, KeysComeInOrderAndRunOut) {
  ScriptedMachine m;
  EXPECT_EQ(m.dos_direct_input(), 0);
  m.push_bytes("ab");
  EXPECT_EQ(m.dos_direct_input(), 'a');
  EXPECT_EQ(m.dos_input_no_echo(), 'b');
  EXPECT_EQ(m.keys_left(), 0u);
  EXPECT_THROW(m.dos_input_no_echo(), ScriptExhausted);
}

// A change of size comes between the keys pushed before it and those after:
// polls do not see the later keys until the key wait has reported it.
TEST(ScriptedMachine, AResizeComesBetweenKeys) {
  ScriptedMachine m(ConsoleKind::Ibm);
  m.set_screen_size(43, 132);
  m.push_bytes("a");
  m.push_resize(70, 240);
  m.push_bytes("b");
  int rows = 0, cols = 0;
  m.screen_size(rows, cols);
  EXPECT_EQ(rows * 1000 + cols, 43132);
  EXPECT_TRUE(m.await_input());
  EXPECT_EQ(m.dos_input_no_echo(), 'a');
  EXPECT_FALSE(m.dos_input_status());
  EXPECT_EQ(m.dos_direct_input(), 0);
  EXPECT_FALSE(m.await_input());
  m.screen_size(rows, cols);
  EXPECT_EQ(rows * 1000 + cols, 70240);
  EXPECT_EQ(m.screen_row(69).size(), 240u);
  EXPECT_TRUE(m.dos_input_status());
  EXPECT_TRUE(m.await_input());
  EXPECT_EQ(m.dos_input_no_echo(), 'b');
  EXPECT_THROW(m.await_input(), ScriptExhausted);

  ScriptedMachine wang(ConsoleKind::Wang);  // its screen memory is 80x25
  wang.set_screen_size(43, 132);
  wang.screen_size(rows, cols);
  EXPECT_EQ(rows * 1000 + cols, 25080);
}

TEST(ScriptedMachine, PollLeavesAnExtendedKeyWhole) {
  ScriptedMachine m(ConsoleKind::Ibm);
  m.push_bytes(std::string("\0\x3b", 2));
  EXPECT_EQ(m.dos_direct_input(), 0);
  EXPECT_EQ(m.keys_left(), 2u);
  EXPECT_EQ(m.dos_input_no_echo(), 0);
  EXPECT_EQ(m.dos_direct_input(), 0x3B);
}

TEST(ScriptedMachine, OutputIsCapturedAndShown) {
  ScriptedMachine ansi(ConsoleKind::Ansi);
  for (char c : std::string("\x1b[2;3Hhi\a")) ansi.dos_direct_output(static_cast<uint8_t>(c));
  EXPECT_EQ(ansi.output(), "\x1b[2;3Hhi\a");
  EXPECT_EQ(ansi.screen_row(1).substr(2, 2), "hi");
  EXPECT_EQ(ansi.bell_count(), 1);
  ansi.clear_output();
  EXPECT_EQ(ansi.output(), "");

  // The PC's console driver does not know escape sequences.
  ScriptedMachine ibm(ConsoleKind::Ibm);
  ibm.bios_set_cursor(4, 0);
  for (char c : std::string("\x1b[K")) ibm.dos_direct_output(static_cast<uint8_t>(c));
  EXPECT_EQ(ibm.screen_row(4).substr(0, 3), "\x1b[K");
  EXPECT_EQ(ibm.screen_cursor_col(), 3);
}

TEST(ScriptedMachine, BiosCallsAreLoggedAndApplied) {
  ScriptedMachine m(ConsoleKind::Ibm);
  m.bios_set_cursor(2, 7);
  m.bios_write_char_attr('k', 0x70);
  uint8_t row = 0, col = 0;
  m.bios_read_cursor(row, col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 7);
  ASSERT_EQ(m.bios_calls().size(), 3u);
  EXPECT_EQ(m.bios_calls()[1].service, 'W');
  EXPECT_EQ(m.screen_row(2)[7], 'k');
  EXPECT_EQ(m.screen_color(2, 7), 2);
  m.clear_logs();
  EXPECT_TRUE(m.bios_calls().empty());
}

TEST(ScriptedMachine, ProgramsAreRecordedNotRun) {
  ScriptedMachine m;
  EXPECT_EQ(m.run_program("/bin/sh"), 0);
  ASSERT_EQ(m.programs_run().size(), 1u);
  EXPECT_EQ(m.programs_run()[0], "/bin/sh");
}

}  // namespace
}  // namespace zimb
