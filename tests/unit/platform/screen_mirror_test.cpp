// Mirroring the emulated screen to a terminal: everything at first, then only
// what changed, with the cursor placed last.
#include "platform/screen_mirror.h"

#include <gtest/gtest.h>

namespace zimb {
namespace {

// Runs the mirror's output through a second screen, as a terminal would.
EmulatedScreen replay(const std::string& bytes, EmulatedScreen terminal = {}) {
  for (char c : bytes) terminal.ansi_output(static_cast<uint8_t>(c));
  return terminal;
}

TEST(ScreenMirror, FirstUpdateSendsTheWholeScreen) {
  EmulatedScreen s;
  s.set_cursor(24, 79);
  s.write_char_attr('E', ATTR_INVERSE);
  s.set_cursor(3, 4);
  s.write_char_attr(0x0A, ATTR_NORMAL);
  ScreenMirror mirror;
  std::string out = mirror.update(s);
  EmulatedScreen terminal = replay(out);
  EXPECT_EQ(terminal.cell(24, 79).ch, 'E');
  EXPECT_TRUE(attr_is_inverse(terminal.cell(24, 79).attr));
  EXPECT_EQ(terminal.cell(3, 4).ch, '.');  // control bytes show as dots
  EXPECT_EQ(terminal.row_text(0), std::string(80, ' '));
  EXPECT_EQ(terminal.cursor_row(), 3);
  EXPECT_EQ(terminal.cursor_col(), 4);
  EXPECT_GT(out.size(), 2000u);
}

TEST(ScreenMirror, LaterUpdatesSendOnlyChanges) {
  EmulatedScreen s;
  ScreenMirror mirror;
  EmulatedScreen terminal = replay(mirror.update(s));
  EXPECT_EQ(mirror.update(s), "");  // nothing changed, cursor in place
  s.set_cursor(10, 20);
  s.write_char_attr('a', ATTR_NORMAL);
  s.set_cursor(10, 21);
  s.write_char_attr('b', ATTR_INVERSE);
  s.set_cursor(0, 0);
  std::string out = mirror.update(s);
  EXPECT_EQ(out, "\x1b[11;21Ha\x1b[7mb\x1b[0m\x1b[1;1H");
  terminal = replay(out, terminal);
  EXPECT_EQ(terminal.row_text(10).substr(20, 2), "ab");
  s.set_cursor(5, 5);
  EXPECT_EQ(mirror.update(s), "\x1b[6;6H");
}

// Changes a few cells apart on a row go out as one run, the unchanged cells
// between written again (cheaper than a move); farther apart, a move.
TEST(ScreenMirror, NearChangesShareOneRun) {
  EmulatedScreen s(70, 240);
  ScreenMirror mirror;
  EmulatedScreen terminal = replay(mirror.update(s), EmulatedScreen(70, 240));
  for (int col : {200, 203, 206, 230}) {
    s.set_cursor(60, col);
    s.write_char_attr('x', ATTR_NORMAL);
  }
  s.set_cursor(0, 0);
  const std::string out = mirror.update(s);
  EXPECT_EQ(out, "\x1b[61;201Hx  x  x\x1b[61;231Hx\x1b[1;1H");
  terminal = replay(out, terminal);
  EXPECT_EQ(terminal.row_text(60).substr(200, 31), "x  x  x" + std::string(23, ' ') + "x");
}

TEST(ScreenMirror, InvalidateResendsEverything) {
  EmulatedScreen s;
  ScreenMirror mirror;
  mirror.update(s);
  mirror.invalidate();
  EXPECT_GT(mirror.update(s).size(), 2000u);
}

TEST(ScreenMirror, CharactersTheTerminalCanShow) {
  EXPECT_EQ(mirror_char('A'), 'A');
  EXPECT_EQ(mirror_char('~'), '~');
  EXPECT_EQ(mirror_char(0x00), ' ');
  EXPECT_EQ(mirror_char(0xFF), ' ');
  EXPECT_EQ(mirror_char(0x1B), '.');
  EXPECT_EQ(mirror_char(0x7F), '.');
  EXPECT_EQ(mirror_char(0xB3), '.');
}

}  // namespace
}  // namespace zimb
