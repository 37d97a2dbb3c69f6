// The screen update: minimal row output, which rows the window flags redraw,
// full redraws, cursor placement, and the direct-video consoles.
#include "display/screen.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "unit/display/screen_fixture.h"
#include "term/echo.h"

namespace zimb::test {
namespace {

// Escape positions count from 1, so this is row 2, column 16 of the virtual screen.
constexpr const char* ESC_ROW3_COL17 = "\x1b[3;17H";

// ------------------------------------------------------------ virtual cursor

TEST(VirtualCursor, ControlCharactersShowAsCaretPairsAndOverflowMarksDollar) {
  ScreenRig rig;
  vt_move(rig.ed, 5, 0);
  vt_putc(rig.ed, 0x01);
  vt_putc(rig.ed, 0x7F);
  vt_putc(rig.ed, 'z');
  EXPECT_EQ(rig.virtual_text(5).substr(0, 5), "^A^?z");
  vt_move(rig.ed, 5, 78);
  vt_putc(rig.ed, 'x');
  vt_putc(rig.ed, 0x02);  // '^' takes column 79; 'B' has no room
  // The caret was written at column 79 first; the 'B' that no longer fits replaces it with '$', so
  // a cut line can be recognised.
  EXPECT_EQ(rig.virtual_text(5).substr(77), " x$");
  // Erasing starts at the virtual cursor, so columns 0 and 1 keep their text and the rest of the
  // row goes blank.
  vt_move(rig.ed, 5, 2);
  vt_eeol(rig.ed);
  EXPECT_EQ(rig.virtual_text(5), padded("^A"));
}

// ---------------------------------------------------------------- row_out

struct RowOutCase {
  const char* what;
  std::string before;  // what the terminal shows
  std::string after;   // the new row
  // The row before is built with colour 1, so another value here would mean a colour change.
  uint16_t after_color;
  std::string output;
};

// Builds a full row from a short text. The padding matters because row_out compares all 80 cells,
// including the trailing blanks.
VideoRow make_row(const std::string& text, uint16_t color = 1) {
  VideoRow r;
  r.v_color = color;
  std::string t = padded(text);
  for (size_t i = 0; i < t.size(); ++i) r.v_text[i] = t[i];
  return r;
}

TEST(RowOut, SendsOnlyTheDifferingSpan) {
  // ESC [ K is three characters long, so three trailing blanks are sent as they are and four are
  // erased. Erasing is also ruled out when unchanged text follows the blanks, since it would wipe
  // that text, as with the 'Z' in column 10.
  const RowOutCase cases[] = {
      {"equal rows send nothing", "abc", "abc", 1, ""},
      {"one changed character", "abcdefg", "abXdefg", 1, "\x1b[3;3HX"},
      {"10 trailing blanks become one erase", "abcdefghijklmnopqrst", "abcdefghij", 1, "\x1b[3;11H\x1b[K"},
      {"3 trailing blanks are sent", "abcdefghijklm", "abcdefghij", 1, "\x1b[3;11H   "},
      {"4 trailing blanks are erased", "abcdefghijklmn", "abcdefghij", 1, "\x1b[3;11H\x1b[K"},
      {"blanks before an equal non-blank tail are sent", "0123456789Z", "0         Z", 1,
       "\x1b[3;2H         "},
      {"a new text and erased rest", "hello world, long line", "bye", 1, "\x1b[3;1Hbye\x1b[K"},
  };
  for (const RowOutCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRig rig;
    // Tells the editor that the terminal already uses colour 1, so no attribute sequence comes
    // before the text in the expected output.
    rig.ed.term.tt_attrib = 1;
    // Drops what opening the display sent, so the comparison sees row_out's output alone.
    rig.machine.clear_output();
    row_out(rig.ed, 2, make_row(c.after, c.after_color), make_row(c.before));
    EXPECT_EQ(rig.machine.output(), c.output);
  }
}

TEST(RowOut, ColourChangeResendsTheWholeRow) {
  ScreenRig rig;
  rig.ed.term.tt_attrib = 1;
  rig.machine.clear_output();
  // The texts are equal, yet all 80 cells go out, blanks included, because each cell has to take
  // the new colour.
  row_out(rig.ed, 2, make_row("abc", 2), make_row("abc", 1));
  EXPECT_EQ(rig.machine.output(), "\x1b[3;1H\x1b[7m" + padded("abc"));
  // Inverse rows never erase with ESC [ K: the blanks carry the colour.
  rig.machine.clear_output();
  // Columns 2 to 9 become blank, so eight blanks are sent from column 3 of the escape. No
  // attribute sequence is expected, as the call before left the terminal in inverse.
  row_out(rig.ed, 2, make_row("ab", 2), make_row("abcdefghij", 2));
  EXPECT_EQ(rig.machine.output(), "\x1b[3;3H        ");
}

// ------------------------------------------------------------ update_screen

TEST(UpdateScreen, FirstUpdateClearsAndSendsEveryRow) {
  ScreenRig rig;
  // 64 bytes fill rows 0 to 3 at 16 a row, so row 4 is the first that must come out blank.
  Buffer* b = rig.make_buffer("main", counting(64));
  rig.add_window(b, format_hex_bytes(), 0, 23);
  // Written before the first update, which clears the terminal: the message must be sent again
  // with the other rows to be seen on row 24.
  echo_message(rig.ed, "hello");
  ASSERT_EQ(rig.ed.echo.echo_used, 1);
  rig.machine.clear_output();
  update_screen(rig.ed);

  EXPECT_FALSE(rig.ed.screen.screen_garbage);
  EXPECT_EQ(rig.ed.echo.echo_used, 0);
  EXPECT_NE(rig.machine.output().find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(rig.machine.screen_row(0).substr(0, 21), "          0: 00 01 02");
  EXPECT_EQ(rig.machine.screen_row(3).substr(0, 12), "         30:");
  EXPECT_EQ(rig.machine.screen_row(4), padded(""));
  EXPECT_EQ(rig.machine.screen_row(23).substr(0, 4), "ZIMB");
  EXPECT_EQ(rig.machine.screen_color(23, 0), 2);
  EXPECT_EQ(rig.machine.screen_color(22, 0), 1);
  EXPECT_EQ(rig.machine.screen_row(24), padded("hello"));
  for (int i = 0; i < SCREEN_ROWS; ++i) {
    // Compares the scripted console's own picture with the editor's, row by row. The cleared
    // change flag then means that a later update has nothing left to send for that row.
    EXPECT_EQ(rig.machine.screen_row(i), rig.virtual_text(i)) << "row " << i;
    EXPECT_FALSE(rig.ed.screen.virtual_screen[static_cast<size_t>(i)].v_flags & VFCHG);
  }
  EXPECT_EQ(rig.machine.screen_cursor_row(), 0);
  EXPECT_EQ(rig.machine.screen_cursor_col(), 13);
}

// Which virtual rows an update rewrites for each set of window flags: the
// window has rows 0-9 and its mode line on row 10; the cursor is on row 3.
// The mode line is made again at every update.
TEST(UpdateScreen, RedrawsOnlyTheRowsTheFlagsName) {
  struct Case {
    uint8_t flags;
    std::set<int> rows;
  };
  const std::set<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Case cases[] = {
      {WF_ROW, {3}},
      {WF_ROW | WF_MODE, {3}},
      {WF_EDIT, {3, 4, 5, 6, 7, 8, 9}},
      {WF_HARD, all},
      {WF_MODE, {}},
      {WF_FRAMED | WF_EDIT, {}},
      {WF_FRAMED | WF_ROW, all},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int(c.flags));
    ScreenRig rig;
    // Zero bytes: no '#' of the data can show in the side column.
    Buffer* b = rig.make_buffer("main", std::vector<uint8_t>(256, 0));
    Window* w = rig.add_window(b, format_hex_bytes(), 0, 10);
    ScreenRig::put_cursor(w, 0x35);
    update_screen(rig.ed);
    for (int i = 0; i <= 10; ++i) std::fill(rig.ed.screen.virtual_screen[static_cast<size_t>(i)].v_text.begin(), rig.ed.screen.virtual_screen[static_cast<size_t>(i)].v_text.end(), '#');
    w->w_flags = c.flags;
    update_screen(rig.ed);
    for (int i = 0; i < 10; ++i) {
      const bool redrawn = rig.virtual_text(i).find('#') == std::string::npos;
      EXPECT_EQ(redrawn, c.rows.count(i) == 1) << "row " << i;
    }
    // The mode line is made again whatever the flags: it shows the cursor
    // and state as they are now.
    EXPECT_EQ(rig.virtual_text(10).find('#'), std::string::npos);
    EXPECT_EQ(w->w_flags, 0);
  }
}

TEST(UpdateScreen, OneTypedDigitSendsOnlyTheSpanOfItsRow) {
  ScreenRig rig;
  std::vector<uint8_t> bytes(64);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>('A' + i % 26);
  Buffer* b = rig.make_buffer("main", bytes);
  Window* w = rig.add_window(b, format_hex_bytes(), 0, 23);
  ScreenRig::put_cursor(w, 0x21);
  update_screen(rig.ed);

  // 'H' (48) becomes 'X' (58): the high digit and the side character change.
  w->w_curline->l_data[0x21] = 'X';
  w->w_flags = WF_ROW;
  rig.machine.clear_output();
  update_screen(rig.ed);
  const std::string row = rig.virtual_text(2);
  EXPECT_EQ(row.substr(16, 2), "58");
  EXPECT_EQ(row[64], 'X');
  // The update before ended in the normal colours (its last row sent was the
  // bold mode line), so the row needs no attribute of its own.
  EXPECT_EQ(rig.machine.output(), std::string(ESC_ROW3_COL17) + row.substr(16, 49) + ESC_ROW3_COL17);
  EXPECT_EQ(rig.machine.screen_row(2), row);
}

TEST(UpdateScreen, EmptyAsciiBufferShowsBlankRowsAndAddressZero) {
  ScreenRig rig;
  Buffer* b = rig.make_buffer("empty", {});
  Window* w = rig.add_window(b, format_for(RT_ASCII, RS_BYTE), 0, 23);
  // The filling proves that the update itself blanks the rows; without it, rows left untouched
  // since opening would pass as well.
  for (int i = 0; i < 23; ++i) std::fill(rig.ed.screen.virtual_screen[static_cast<size_t>(i)].v_text.begin(), rig.ed.screen.virtual_screen[static_cast<size_t>(i)].v_text.end(), '#');
  update_screen(rig.ed);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(rig.machine.screen_row(i), padded("")) << "row " << i;
  // A character format has no digits in a unit, so the place of the digit number stays blank after
  // the comma.
  EXPECT_NE(rig.virtual_text(23).find("CURSOR=00000000,   ASCII"), std::string::npos);
  EXPECT_EQ(cursor_row(rig.ed, w), 0);
}

TEST(UpdateScreen, RefreshSendsTheEchoLineAgainAndForgetsTheMessage) {
  ScreenRig rig;
  Buffer* b = rig.make_buffer("main", counting(32));
  rig.add_window(b, format_hex_bytes(), 0, 23);
  update_screen(rig.ed);
  echo_message(rig.ed, "still here");
  // Asks for a full redraw as if the terminal's contents were lost.
  rig.ed.screen.screen_garbage = true;
  rig.machine.clear_output();
  update_screen(rig.ed);
  // The message no longer counts as in use, yet its text is still on row 24 and is sent once more.
  EXPECT_EQ(rig.ed.echo.echo_used, 0);
  const std::string& out = rig.machine.output();
  // The clear must directly follow the move to the top left, whose sequence is six characters
  // long. If both searches failed, npos + 6 would wrap and the comparison would fail too.
  EXPECT_EQ(out.find("\x1b[0m\x1b[2J"), out.find("\x1b[1;1H") + 6);
  EXPECT_NE(out.find("still here"), std::string::npos);
  EXPECT_EQ(rig.machine.screen_row(24), padded("still here"));
  EXPECT_EQ(rig.machine.screen_row(0), rig.virtual_text(0));
}

// ------------------------------------------------------------ cursor place

TEST(CursorPlace, RowAndColumnOfTheCursorDigit) {
  struct Case {
    const char* what;
    const RowFormat* fmt;
    int8_t shift;
    int16_t toprow;
    uint32_t top;
    uint32_t cursor;
    int8_t unitpos;
    int row;
    int col;
  };
  // Columns start at 13. Byte 8 in hex stands at 13 + 8 * 3 + 1 = 38, the 1 being the middle gap.
  // The last bit of the second binary double word is at 13 + 33 + 31 = 77. TEXT has no address
  // column, so 0x85 is byte 5 of the second row of 128, while byte 100 is held at column 79.
  const Case cases[] = {
      {"hex byte 3, first digit", format_hex_bytes(), 0, 0, 0, 0x23, 0, 2, 22},
      {"hex byte 3, second digit", format_hex_bytes(), 0, 0, 0, 0x23, 1, 2, 23},
      {"hex byte 8, past the middle gap", format_hex_bytes(), 0, 0, 0, 0x08, 0, 0, 38},
      {"hex words shifted by one", format_for(RT_HEX, RS_WORD), 1, 0, 1, 0x05, 0, 0, 23},
      {"hex words shifted, next row", format_for(RT_HEX, RS_WORD), 1, 0, 1, 0x11, 0, 1, 13},
      {"window lower on the screen", format_hex_bytes(), 0, 5, 0x10, 0x35, 0, 7, 28},
      {"binary double word, last bit", format_for(RT_BINARY, RS_DWORD), 0, 0, 0, 0x04, 31, 0, 77},
      {"text row beyond its 80th byte", format_text(), 0, 0, 0, 100, 0, 0, 79},
      {"text second row", format_text(), 0, 0, 0, 0x85, 0, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenRig rig;
    Buffer* b = rig.make_buffer("main", counting(512));
    Window* w = rig.add_window(b, c.fmt, c.toprow, 10);
    w->w_shift = c.shift;
    // An offset into the chunk can stand for the address because the buffer is one chunk that
    // starts at 0.
    w->w_topoff = static_cast<uint16_t>(c.top);
    ScreenRig::put_cursor(w, c.cursor);
    w->w_unitpos = c.unitpos;
    EXPECT_EQ(cursor_row(rig.ed, w), c.row);
    EXPECT_EQ(cursor_col(rig.ed, w), c.col);
  }
}

// A consistency report goes to the echo line (and is kept for standard
// error), and the whole screen is redrawn so nothing stays written over it.
TEST(CursorPlace, RowsOutsideTheWindowAreReportedOnTheEchoLine) {
  ScreenRig rig;
  Buffer* b = rig.make_buffer("main", counting(512));
  Window* w = rig.add_window(b, format_hex_bytes(), 2, 4);
  // The four text rows on screen rows 2 to 5 now show 0x40 to 0x7F.
  w->w_topoff = 0x40;

  ScreenRig::put_cursor(w, 0x80);  // the row just below the last text row
  // Opening the display left this set, so it is cleared here to show that the accepted position
  // does not ask for a redraw.
  rig.ed.screen.screen_garbage = false;
  EXPECT_EQ(cursor_row(rig.ed, w), 6);
  EXPECT_EQ(rig.ed.echo.reports, std::vector<std::string>{});
  EXPECT_FALSE(rig.ed.screen.screen_garbage);

  ScreenRig::put_cursor(w, 0x90);
  // 0x90 lies five rows below the top, and 2 + 5 = 7 is one past the row still accepted. The row
  // is returned as computed, together with the report.
  EXPECT_EQ(cursor_row(rig.ed, w), 7);
  EXPECT_EQ(rig.ed.echo.reports, std::vector<std::string>{"ERROR: row greater then window size"});
  EXPECT_TRUE(rig.ed.screen.screen_garbage);
  EXPECT_EQ(rig.virtual_text(24).substr(0, 35), "ERROR: row greater then window size");

  // One byte before the top already belongs to the row above, so the result is 1, less than the
  // window's first row.
  ScreenRig::put_cursor(w, 0x3F);
  EXPECT_EQ(cursor_row(rig.ed, w), 1);
  EXPECT_EQ(rig.ed.echo.reports.back(), "ERROR: row less than zero");
}

// ------------------------------------------------------------ open and close

TEST(Display, InitBlanksBothScreensAndTidyLeavesTheBottomRow) {
  ScreenRig rig;
  EXPECT_FALSE(rig.machine.break_check_on());
  EXPECT_TRUE(rig.ed.screen.screen_garbage);
  for (int i = 0; i < SCREEN_ROWS; ++i) {
    EXPECT_EQ(rig.virtual_text(i), padded(""));
    EXPECT_EQ(rig.ed.screen.physical_screen[static_cast<size_t>(i)].v_color, 1);
  }
  EXPECT_EQ(rig.ed.screen.blank_row.v_color, 1);
  rig.machine.clear_output();
  vt_tidy(rig.ed);
  // Colours are reset before the erase so that the bottom line is not cleared in inverse. Row 25
  // in the sequence is index 24.
  EXPECT_EQ(rig.machine.output(), "\x1b[0m\x1b[25;1H\x1b[K");
  EXPECT_TRUE(rig.machine.break_check_on());
}

// ------------------------------------------------------- direct-video consoles

TEST(DirectVideo, PcRowsGoWholeThroughTheBios) {
  ScreenRig rig(ConsoleKind::Ibm);
  Buffer* b = rig.make_buffer("main", counting(64));
  rig.add_window(b, format_hex_bytes(), 0, 23);
  update_screen(rig.ed);
  // Compares the console's cells rather than an output string, since this kind of console is
  // driven through calls and not through escape sequences.
  for (int i = 0; i < SCREEN_ROWS; ++i) EXPECT_EQ(rig.machine.screen_row(i), rig.virtual_text(i)) << i;
  EXPECT_EQ(rig.machine.screen_row(0).substr(0, 21), "          0: 00 01 02");
  EXPECT_EQ(rig.machine.screen_color(23, 40), 2);
  EXPECT_EQ(rig.machine.screen_color(0, 40), 1);
  EXPECT_EQ(rig.machine.screen_cursor_row(), 0);
  EXPECT_EQ(rig.machine.screen_cursor_col(), 13);
}

TEST(DirectVideo, WangEchoRowGoesToScreenMemory) {
  ScreenRig rig(ConsoleKind::Wang);
  // No update_screen follows: the echo line must reach the screen memory by itself, which is also
  // why its change flag is already clear below.
  echo_message(rig.ed, "on the wang");
  EXPECT_EQ(rig.machine.screen_row(24), padded("on the wang"));
  // A cell has the character in its high byte and the attribute, 0 here, in its low byte.
  EXPECT_EQ(rig.machine.screen_cell(24, 0), ('o' << 8) | 0);
  EXPECT_FALSE(rig.ed.screen.virtual_screen[24].v_flags & VFCHG);
}

}  // namespace
}  // namespace zimb::test
