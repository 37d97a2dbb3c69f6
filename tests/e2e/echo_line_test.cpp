// The echo line on a real terminal: error and information messages, a message
// lasting until the next key, and a prompt answered through raw mode leaving
// nothing behind once the next message is shown.
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

// The cursor on the first digit of address 0, where an empty buffer puts it.
constexpr int kHomeRow = 0, kHomeCol = 13;

// Esc [ A is an arrow key to the terminal but an unbound function key to the
// ANSI console: a beep and the key's name and code; the cursor goes back.
TEST_F(ZimbTest, UnboundKeyBeepsAndIsNamed) {
  PtySession& s = start();
  ASSERT_TRUE(ready(s));
  int bells = s.bell_count();
  s.send(kUpArrow);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "ERROR: bad key = FN,A, 741")) << report(s);
  EXPECT_EQ(s.bell_count(), bells + 1);  // the beep comes before the message
  EXPECT_FALSE(s.is_reverse(kEchoRow, 0));
  EXPECT_TRUE(s.wait_for_cursor(kHomeRow, kHomeCol)) << report(s);
  EXPECT_EQ(s.row_text(kModeRow), empty_buffer_mode_line("main", "", false));
}

// A message stays until the next key; that key still runs, so a shorter
// message replaces a longer one with no tail left, and a silent command
// (Ctl-G) leaves the echo line empty.
TEST_F(ZimbTest, MessageLastsUntilTheNextKey) {
  PtySession& s = start();
  ASSERT_TRUE(ready(s));
  s.send(kUpArrow);
  ASSERT_TRUE(s.wait_for_text(kEchoRow, "ERROR: bad key")) << report(s);
  s.send(kEscCtlV);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
  s.send("\x07");
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "")) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(kHomeRow, kHomeCol)) << report(s);
}

// auto-save asks on the echo line; the answer typed there (Return arrives as
// a carriage return in raw mode) turns on the [AU] mark, and the next message
// covers the whole prompt.
TEST_F(ZimbTest, AnsweredPromptLeavesNoTrace) {
  PtySession& s = start();
  ASSERT_TRUE(ready(s));
  const std::string prompt = "Number of modifcations per update: ";
  s.send(kEscA);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, prompt)) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(kEchoRow, static_cast<int>(prompt.size()))) << report(s);
  s.send("5");
  ASSERT_TRUE(s.wait_for_row(kEchoRow, prompt + "5")) << report(s);
  s.send(kReturn);
  ASSERT_TRUE(s.wait_for_row(kModeRow, empty_buffer_mode_line("main", "", true)))
      << report(s);
  s.send(kEscCtlV);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
}

}  // namespace
}  // namespace zimb_e2e
