// Screen output on the three consoles, checked through the scripted machine:
// the escape sequences of the ANSI kind, the BIOS calls of the IBM kind and
// the screen-memory cells and port writes of the Wang kind.
#include "term/screen_output.h"

#include <gtest/gtest.h>

#include <string>

#include "editor.h"
#include "platform/scripted_machine.h"
#include "term/keyboard.h"

namespace zimb {
namespace {

// Gives a test a machine of the chosen kind with detection and opening already done, in that
// order. Neither step leaves output or BIOS calls behind on the consoles whose logs are compared
// whole, so a test sees just its own. The machine is declared before the editor because the editor
// is constructed from it, and members are built in declaration order and destroyed in reverse.
struct Console {
  explicit Console(ConsoleKind kind) : machine(kind), ed(machine) {
    detect_machine(ed);
    tt_open(ed);
  }
  ScriptedMachine machine;
  Editor ed;
};

using Call = ScriptedMachine::BiosCall;

// Joins the calls into one string with no separators, such as "S(23,2)W(111,112)", so a single
// comparison checks their number, order and arguments.
std::string calls_text(const std::vector<Call>& calls) {
  std::string text;
  for (const Call& c : calls) {
    text += c.service;
    text += "(" + std::to_string(c.a) + "," + std::to_string(c.b) + ")";
  }
  return text;
}

TEST(AnsiOutput, MoveSendsOneBasedDecimalPosition) {
  Console con(ConsoleKind::Ansi);
  tt_move(con.ed, 0, 0);
  EXPECT_EQ(con.machine.output(), "\x1b[1;1H");
  con.machine.clear_output();
  tt_move(con.ed, 24, 79);
  EXPECT_EQ(con.machine.output(), "\x1b[25;80H");
  // The editor keeps the position counted from 0, though the sequence carries 25 and 80.
  EXPECT_EQ(con.ed.term.tt_row, 24);
  EXPECT_EQ(con.ed.term.tt_col, 79);
  // The machine interprets the sequence itself, so this checks its effect as well as its text.
  EXPECT_EQ(con.machine.screen_cursor_row(), 24);
  EXPECT_EQ(con.machine.screen_cursor_col(), 79);
}

TEST(AnsiOutput, AttributeSentOnlyWhenItChanges) {
  Console con(ConsoleKind::Ansi);
  tt_attr(con.ed, 2);
  tt_attr(con.ed, 2);
  EXPECT_EQ(con.machine.output(), "\x1b[7m");
  tt_attr(con.ed, 1);
  const int zero = color_attr(CELL_ZERO);
  tt_attr(con.ed, zero);  // a colour on a console without them: nothing sent, but remembered
  EXPECT_EQ(con.machine.output(), "\x1b[7m\x1b[0m");
  EXPECT_EQ(con.ed.term.tt_attrib, zero);
  // Bold inverse is no colour: it is sent all the same, and bold is taken
  // off again on the way back to plain inverse.
  con.machine.clear_output();
  tt_attr(con.ed, ATTR_BOLD_INVERSE);
  tt_attr(con.ed, 2);
  tt_attr(con.ed, ATTR_BOLD_INVERSE);
  tt_attr(con.ed, 1);
  EXPECT_EQ(con.machine.output(), "\x1b[0;1;7m\x1b[0;7m\x1b[0;1;7m\x1b[0m");
}

TEST(AnsiOutput, EraseLineAndPage) {
  Console con(ConsoleKind::Ansi);
  tt_eeol(con.ed);
  EXPECT_EQ(con.machine.output(), "\x1b[K");
  con.machine.clear_output();
  tt_attr(con.ed, 2);
  tt_eeop(con.ed);
  // Erasing goes back to attribute 1 before clearing, so the order is inverse, normal, clear. The
  // editor's record has to follow, or a later tt_attr would compare with a stale value.
  EXPECT_EQ(con.machine.output(), "\x1b[7m\x1b[0m\x1b[2J");
  EXPECT_EQ(con.ed.term.tt_attrib, 1);
}

TEST(AnsiOutput, CharactersLandOnTheScreenInTheirColour) {
  Console con(ConsoleKind::Ansi);
  tt_move(con.ed, 3, 5);
  tt_attr(con.ed, 2);
  tt_putc(con.ed, 'A');
  tt_attr(con.ed, 1);
  tt_putc(con.ed, 'b');
  EXPECT_EQ(con.machine.screen_row(3).substr(5, 2), "Ab");
  EXPECT_EQ(con.machine.screen_color(3, 5), 2);
  EXPECT_EQ(con.machine.screen_color(3, 6), 1);
  tt_move(con.ed, 3, 6);
  tt_eeol(con.ed);
  // Erasing starts at the cursor's own column: the 'b' in column 6 goes and the 'A' in column 5
  // stays.
  EXPECT_EQ(con.machine.screen_row(3).substr(5, 2), "A ");
}

TEST(AnsiOutput, PutlineDoesNothing) {
  Console con(ConsoleKind::Ansi);
  putline(con.ed, 1, 1, 3, "abc");
  EXPECT_EQ(con.machine.output(), "");
  // putline counts rows from 1, so row 0 of the screen is the one it would have written.
  EXPECT_EQ(con.machine.screen_row(0), std::string(80, ' '));
}

TEST(AnsiOutput, ByteFFIsReplacedAndBellRings) {
  Console con(ConsoleKind::Ansi);
  tt_putc(con.ed, 0xFF);
  EXPECT_EQ(con.machine.output(), ".");
  tt_beep(con.ed);
  // The log was not cleared, so the earlier '.' is still in front of the bell byte.
  EXPECT_EQ(con.machine.output(), ".\x07");
  EXPECT_EQ(con.machine.bell_count(), 1);
}

TEST(IbmOutput, MoveUsesTheBios) {
  Console con(ConsoleKind::Ibm);
  tt_move(con.ed, 24, 79);
  EXPECT_EQ(calls_text(con.machine.bios_calls()), "S(24,79)");
  EXPECT_EQ(con.machine.output(), "");
  EXPECT_EQ(con.ed.term.tt_row, 24);
}

TEST(IbmOutput, EraseLineStopsBeforeTheLastColumn) {
  Console con(ConsoleKind::Ibm);
  tt_move(con.ed, 5, 78);
  con.machine.clear_logs();
  tt_eeol(con.ed);
  // The cursor is read, blanks are teletyped up to column 78, and the cursor is put back. From
  // column 78 that is 79 - 78 = 1 blank; from column 79 it is none. Teletyping in column 79 would
  // wrap the cursor to the next row.
  EXPECT_EQ(calls_text(con.machine.bios_calls()), "R(5,78)T(32,0)S(5,78)");
  tt_move(con.ed, 5, 79);
  con.machine.clear_logs();
  tt_eeol(con.ed);
  EXPECT_EQ(calls_text(con.machine.bios_calls()), "R(5,79)S(5,79)");
}

TEST(IbmOutput, EraseLineBlanksTheRestOfTheRow) {
  Console con(ConsoleKind::Ibm);
  // Row 3 here is row 2 for tt_move, which counts from 0. The temporary string lives until the
  // call returns, so its pointer stays valid that long.
  putline(con.ed, 3, 1, 80, std::string(80, 'x').c_str());
  tt_move(con.ed, 2, 10);
  tt_eeol(con.ed);
  // 10 kept, 69 blanked in columns 10 to 78, and the untouched last column make up the 80.
  EXPECT_EQ(con.machine.screen_row(2), std::string(10, 'x') + std::string(69, ' ') + "x");
  EXPECT_EQ(con.machine.screen_cursor_row(), 2);
  EXPECT_EQ(con.machine.screen_cursor_col(), 10);
}

TEST(IbmOutput, PutlineWritesEachCellWithItsAttribute) {
  Console con(ConsoleKind::Ibm);
  tt_attr(con.ed, 2);
  EXPECT_EQ(con.machine.output(), "");  // no escape sequences on the PC
  putline(con.ed, 24, 3, 2, "ok");
  // Each cell takes two calls, one to place the cursor and one to write. Row 24, column 3 becomes
  // 23,2; 'o' is 111 and 'k' is 107. Attribute 2 goes out as 112, and attribute 1 as 7 below.
  EXPECT_EQ(calls_text(con.machine.bios_calls()), "S(23,2)W(111,112)S(23,3)W(107,112)");
  tt_attr(con.ed, 1);
  con.machine.clear_logs();
  putline(con.ed, 1, 1, 1, "z");
  EXPECT_EQ(calls_text(con.machine.bios_calls()), "S(0,0)W(122,7)");
  EXPECT_EQ(con.machine.screen_row(23).substr(2, 2), "ok");
  EXPECT_EQ(con.machine.screen_color(23, 2), 2);
}

TEST(IbmOutput, PutlineKeepsToItsRow) {
  Console con(ConsoleKind::Ibm);
  // Column 78 is 77 counted from 0, so only columns 77 to 79 remain and "de" is cut off. Three
  // cells at two calls each make the six.
  putline(con.ed, 25, 78, 5, "abcde");
  EXPECT_EQ(con.machine.bios_calls().size(), 6u);  // three cells fit
  EXPECT_EQ(con.machine.screen_row(24).substr(77), "abc");
  putline(con.ed, 26, 1, 1, "q");
  putline(con.ed, 0, 1, 1, "q");
  // Rows 26 and 0 lie outside 1 to 25 and must make no call, so the count stays at six.
  EXPECT_EQ(con.machine.bios_calls().size(), 6u);
}

TEST(IbmOutput, CharactersAreTeletypedAtTheCursor) {
  Console con(ConsoleKind::Ibm);
  tt_move(con.ed, 24, 0);
  tt_putc(con.ed, 'h');
  tt_putc(con.ed, 'i');
  tt_putc(con.ed, 0xFF);  // cannot go through DOS: written by the BIOS
  EXPECT_EQ(con.machine.output(), "hi");
  EXPECT_EQ(con.machine.screen_row(24).substr(0, 3), "hi\xff");
  // The BIOS path has to advance the cursor too, or the next character would overwrite this one.
  EXPECT_EQ(con.machine.screen_cursor_col(), 3);
}

TEST(IbmOutput, EraseScreenWritesAPageOfBlanks) {
  Console con(ConsoleKind::Ibm);
  putline(con.ed, 10, 1, 4, "data");
  con.machine.clear_logs();
  tt_move(con.ed, 0, 0);
  tt_eeop(con.ed);
  // One call from tt_move and one for each of the 2000 cells, 2001 in all.
  EXPECT_EQ(con.machine.bios_calls().size(), 1u + 25 * 80);
  EXPECT_EQ(con.machine.screen_row(9), std::string(80, ' '));
}

TEST(WangOutput, OpenFindsTheVideoBoardPort) {
  Console con(ConsoleKind::Wang);
  EXPECT_EQ(con.ed.term.wang_port, 0x1310);  // the emulated board sits in slot 3
}

TEST(WangOutput, VideoBoardIsTheLastEntryWithBit7) {
  struct Case {
    std::vector<uint8_t> entries;
    uint16_t port;
  };
  // The slot comes from the entry's low four bits, not from its place in the list: 0x85 is slot 5,
  // and 0x1010 + 5 * 0x100 is 0x1510. With both 0x82 and 0x84 present the later one wins, giving
  // 0x1410.
  const Case cases[] = {
      {{0x85, 0x01, 0x02}, 0x1510},
      {{0x82, 0x01, 0x84}, 0x1410},
      {{0x01, 0x8F}, 0x1F10},
      {{0x01, 0x02}, 0x1010},  // no video board: slot 0's port is kept
      {{}, 0x1010},
  };
  for (const Case& c : cases) {
    ScriptedMachine machine(ConsoleKind::Wang);
    // The entries have to be in place before tt_open looks for the board. Console opens in its
    // constructor, which would be too early, so the parts are built by hand here.
    machine.set_config_entries(c.entries);
    Editor ed(machine);
    detect_machine(ed);
    tt_open(ed);
    EXPECT_EQ(ed.term.wang_port, c.port) << "entries: " << c.entries.size();
  }
}

TEST(WangOutput, PutlineFillsTheLastRowThroughScreenMemory) {
  Console con(ConsoleKind::Wang);
  std::string text;
  for (int i = 0; i < 80; ++i) text.push_back(static_cast<char>('A' + i % 26));
  tt_attr(con.ed, 1);
  putline(con.ed, 25, 1, 80, text.c_str());
  for (int c = 0; c < 80; ++c)
    EXPECT_EQ(con.machine.screen_cell(24, c), static_cast<uint16_t>(static_cast<uint8_t>(text[c]) << 8)) << c;
  // The row above is still zero, so the one-based row was converted correctly.
  EXPECT_EQ(con.machine.screen_cell(23, 0), 0);
  EXPECT_EQ(con.machine.screen_row(24), text);
  // This is an ASSERT because the lines below index both entries. The whole row costs one pair of
  // writes, 1 and then 0, not a pair for each cell.
  ASSERT_EQ(con.machine.port_writes().size(), 2u);
  EXPECT_EQ(con.machine.port_writes()[0].port, 0x1310);
  EXPECT_EQ(con.machine.port_writes()[0].value, 1);
  EXPECT_EQ(con.machine.port_writes()[1].port, 0x1310);
  EXPECT_EQ(con.machine.port_writes()[1].value, 0);
  EXPECT_EQ(con.machine.output(), "");
}

TEST(WangOutput, InverseRowsCarryAttribute2) {
  Console con(ConsoleKind::Wang);
  tt_attr(con.ed, 2);
  EXPECT_EQ(con.machine.output(), "");
  putline(con.ed, 3, 10, 2, "mo");
  // Attribute 2 is stored as it is, so 'm' gives 0x6D02.
  EXPECT_EQ(con.machine.screen_cell(2, 9), ('m' << 8) | 2);
  EXPECT_EQ(con.machine.screen_color(2, 10), 2);
  // The column just past the two characters keeps the normal colour.
  EXPECT_EQ(con.machine.screen_color(2, 11), 1);
}

TEST(WangOutput, CursorAndEraseUseEscapeSequences) {
  Console con(ConsoleKind::Wang);
  tt_move(con.ed, 24, 0);
  tt_eeol(con.ed);
  // Screen memory serves putline only: even with direct_video set, moving and erasing on this
  // console go out as text.
  EXPECT_EQ(con.machine.output(), "\x1b[25;1H\x1b[K");
  EXPECT_TRUE(con.machine.bios_calls().empty());
}

TEST(WangPcOutput, DrivenAsAPc) {
  Console con(ConsoleKind::WangPc);
  tt_move(con.ed, 1, 2);
  putline(con.ed, 2, 1, 1, "w");
  // Both flags are set on this kind, and is_ibm decides: the cell goes through the BIOS with PC
  // attribute 7, and the video board's port is left alone.
  EXPECT_EQ(calls_text(con.machine.bios_calls()), "S(1,2)S(1,0)W(119,7)");
  EXPECT_TRUE(con.machine.port_writes().empty());
  EXPECT_EQ(con.machine.screen_row(1)[0], 'w');
}

TEST(BreakChecking, OnAndOff) {
  Console con(ConsoleKind::Ansi);
  break_on(con.ed);
  // Checked between the two calls, since the final check alone would also pass if neither call did
  // anything and the flag began off.
  EXPECT_TRUE(con.machine.break_check_on());
  break_off(con.ed);
  EXPECT_FALSE(con.machine.break_check_on());
}

}  // namespace
}  // namespace zimb
