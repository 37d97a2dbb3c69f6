// The emulated text screen: BIOS teletype with wrap and scroll, and the ANSI
// interpreter with its deferred wrap at the right margin.
#include "platform/emulated_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace zimb {
namespace {

void ansi(EmulatedScreen& s, const std::string& bytes) {
  for (char c : bytes) s.ansi_output(static_cast<uint8_t>(c));
}

TEST(EmulatedScreen, StartsBlankInNormalColour) {
  EmulatedScreen s;
  EXPECT_EQ(s.row_text(0), std::string(80, ' '));
  EXPECT_EQ(s.cell(24, 79).attr, ATTR_NORMAL);
  EXPECT_EQ(s.cursor_row(), 0);
}

TEST(EmulatedScreen, TeletypeWrapsAndScrolls) {
  EmulatedScreen s;
  s.set_cursor(24, 78);
  s.write_char_attr('m', ATTR_INVERSE);
  s.set_cursor(0, 0);
  s.teletype('T');
  s.set_cursor(24, 78);
  s.teletype('x');  // keeps the cell's attribute
  EXPECT_EQ(s.cell(24, 78).attr, ATTR_INVERSE);
  s.teletype('y');  // last cell: the screen scrolls up one row
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 0);
  EXPECT_EQ(s.row_text(23).substr(78), "xy");
  EXPECT_EQ(s.row_text(24), std::string(80, ' '));
  EXPECT_NE(s.row_text(0)[0], 'T');
}

TEST(EmulatedScreen, TeletypeControls) {
  EmulatedScreen s;
  s.set_cursor(3, 5);
  EXPECT_TRUE(s.teletype(0x07));
  EXPECT_EQ(s.cursor_col(), 5);
  s.teletype(0x08);
  EXPECT_EQ(s.cursor_col(), 4);
  s.teletype('\r');
  s.teletype('\n');
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_col(), 0);
  s.teletype(0x01);  // other control bytes are drawn as characters
  EXPECT_EQ(s.cell(4, 0).ch, 0x01);
}

TEST(EmulatedScreen, AnsiMovesEraseAndColour) {
  EmulatedScreen s;
  ansi(s, "\x1b[3;10Habc\x1b[7mD\x1b[0mE");
  EXPECT_EQ(s.row_text(2).substr(9, 5), "abcDE");
  EXPECT_TRUE(attr_is_inverse(s.cell(2, 12).attr));
  EXPECT_FALSE(attr_is_inverse(s.cell(2, 13).attr));
  ansi(s, "\x1b[3;11H\x1b[K");
  EXPECT_EQ(s.row_text(2).substr(9), "a" + std::string(70, ' '));
  ansi(s, "\x1b[HZ");  // no parameters: the top left corner
  EXPECT_EQ(s.cell(0, 0).ch, 'Z');
  ansi(s, "\x1b[2J");
  EXPECT_EQ(s.row_text(0), std::string(80, ' '));
  EXPECT_EQ(s.cursor_col(), 1);  // erasing the page leaves the cursor
}

TEST(EmulatedScreen, AnsiWrapWaitsForTheNextCharacter) {
  EmulatedScreen s;
  ansi(s, "\x1b[25;80HQ");
  EXPECT_EQ(s.cell(24, 79).ch, 'Q');
  EXPECT_EQ(s.row_text(23), std::string(80, ' '));  // no scroll yet
  ansi(s, "R");
  EXPECT_EQ(s.cell(23, 79).ch, 'Q');
  EXPECT_EQ(s.cell(24, 0).ch, 'R');
}

TEST(EmulatedScreen, AnsiBackspaceAndBell) {
  EmulatedScreen s;
  ansi(s, "\x1b[1;79Hab\x08");
  EXPECT_EQ(s.cursor_col(), 78);
  EXPECT_TRUE(s.ansi_output(0x07));
  EXPECT_FALSE(s.ansi_output('x'));
  EXPECT_EQ(s.row_text(0).substr(78), "xb");
}

TEST(EmulatedScreen, AnsiPositionsAreClamped) {
  EmulatedScreen s;
  ansi(s, "\x1b[99;200H");
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 79);
  ansi(s, "\x1b[0;0H");
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_col(), 0);
}

}  // namespace
}  // namespace zimb
