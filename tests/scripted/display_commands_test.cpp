// The display commands through keys: mode and size transitions, byte order,
// byte shift and its mode-line digit, window-link, show-position in the
// display radix, and the pattern-entry twins while a pattern is typed.
#include <gtest/gtest.h>

#include "display/display_cmds.h"
#include "display/row_fit.h"
#include "search/pattern_target.h"
#include "edit_fixture.h"

namespace zimb {
namespace {

using namespace test;

// The starting shift and digit position are mostly nonzero so that a missing reset would show.
// Both must end at 0 in every row, so the table has no columns for them.
struct ModeCase {
  uint8_t type, size;
  int8_t shift;
  int unitpos;
  const char* keys;
  uint8_t want_type, want_size;
};

// The number modes keep the unit size when the radix changes. ASCII and EBCDIC exist in bytes
// only: entering them from words drops to bytes, and asking for words or double words while in
// them changes nothing.
const ModeCase kModes[] = {
    {RT_HEX, RS_BYTE, 0, 1, "Esc,2", RT_HEX, RS_WORD},
    {RT_HEX, RS_BYTE, 0, 1, "Esc,4", RT_HEX, RS_DWORD},
    {RT_HEX, RS_WORD, 1, 2, "Esc,Ctl-D", RT_DECIMAL, RS_WORD},
    {RT_HEX, RS_DWORD, 3, 5, "Esc,Ctl-O", RT_OCTAL, RS_DWORD},
    {RT_OCTAL, RS_DWORD, 0, 9, "Esc,Ctl-B", RT_BINARY, RS_DWORD},
    {RT_BINARY, RS_WORD, 1, 9, "Esc,1", RT_BINARY, RS_BYTE},
    {RT_DECIMAL, RS_BYTE, 0, 2, "Esc,Backspace", RT_HEX, RS_BYTE},
    {RT_HEX, RS_WORD, 1, 3, "Esc,Ctl-A", RT_ASCII, RS_BYTE},
    {RT_OCTAL, RS_WORD, 0, 3, "Esc,Ctl-E", RT_EBCDIC, RS_BYTE},
    {RT_ASCII, RS_BYTE, 1, 0, "Esc,2", RT_ASCII, RS_BYTE},
    {RT_EBCDIC, RS_BYTE, 0, 0, "Esc,4", RT_EBCDIC, RS_BYTE},
    {RT_ASCII, RS_BYTE, 0, 0, "Esc,Backspace", RT_HEX, RS_BYTE},
};

TEST(DisplayCommands, ModeAndSizeTransitions) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.keys);
    ScriptedEditor s;
    fill(s, counting(64));
    use_format(s, c.type, c.size, 0, c.shift);
    place(s, 33, c.unitpos);
    s.keys(c.keys).run();
    // Formats are compared by address, so format_for must return the same object that the commands
    // store in the window.
    EXPECT_EQ(window(s)->w_format, format_for(c.want_type, c.want_size));
    EXPECT_EQ(window(s)->w_shift, 0);
    EXPECT_EQ(window(s)->w_unitpos, 0);
    EXPECT_EQ(contents(s), counting(64));
  }
}

TEST(DisplayCommands, WhileAPatternIsTypedItTakesTheTwinFormatAndTheWindowKeepsItsOwn) {
  ScriptedEditor s;
  fill(s, counting(16));
  const RowFormat* window_format = window(s)->w_format;
  PatternState& ps = s.ed.pattern;
  ps.current_pattern = ps.search_pattern;
  ps.current_mask = ps.search_mask;
  ps.cursor = PatternCursor{};
  ps.cursor.format = entry_format(s.ed, window_format);
  PatternTarget pattern(s.ed);
  s.ed.store.edit_target = &pattern;
  ASSERT_EQ(display_ascii(s.ed, 0, 1, KEY_NONE), TRUE);
  EXPECT_EQ(ps.cursor.format, format_for(RT_ASCII, RS_BYTE)->r_partner);
  ASSERT_EQ(display_hex(s.ed, 0, 1, KEY_NONE), TRUE);
  ASSERT_EQ(display_words(s.ed, 0, 1, KEY_NONE), TRUE);
  EXPECT_EQ(ps.cursor.format, format_for(RT_HEX, RS_WORD)->r_partner);
  ASSERT_EQ(display_byte_shift(s.ed, 0, 1, KEY_NONE), TRUE);
  s.ed.store.edit_target = nullptr;
  EXPECT_EQ(window(s)->w_format, window_format);
  EXPECT_EQ(window(s)->w_shift, 0);
}

// The last characters of the window's mode line: size, order and shift.
std::string mode_tail(ScriptedEditor& s) {
  std::string line = s.row(23);
  // Trailing blanks are cut so that the six characters are counted back from the end of the text.
  // A shorter line would make the start position wrap round and substr throw.
  line.erase(line.find_last_not_of(' ') + 1);
  return line.substr(line.size() - 6);
}

TEST(DisplayCommands, SwapOrderReadsWordsTheOtherWay) {
  ScriptedEditor s;
  fill(s, {0xAB, 0xCD, 0x01, 0x02});
  s.keys("Ctl-E").run();  // bytes have no order
  EXPECT_EQ(window(s)->w_swap, 0);
  s.keys("Esc,2").run();
  // Only the reading of a pair changes with the order: AB CD is shown as ABCD and then as CDAB,
  // while the stored bytes stay as they are.
  EXPECT_EQ(s.row(0).substr(13, 9), "ABCD 0102");
  EXPECT_EQ(mode_tail(s), " 16  0");
  s.keys("Ctl-E").run();
  EXPECT_EQ(s.row(0).substr(13, 9), "CDAB 0201");
  EXPECT_EQ(mode_tail(s), " 16 S0");
  EXPECT_EQ(contents(s), (Bytes{0xAB, 0xCD, 0x01, 0x02}));
}

TEST(DisplayCommands, ByteShiftCyclesThroughTheUnit) {
  // Each Ctl-A adds one to the shift and wraps at the unit size: four bytes give 1 2 3 0 1, two
  // give 1 0 1 0, and a single byte stays at 0.
  struct Case {
    const char* size_key;
    const char* digits;  // the mode line's last digit after each Ctl-A
  };
  for (const Case& c : {Case{"Esc,4", "12301"}, Case{"Esc,2", "1010"}, Case{"Esc,1", "00"}}) {
    SCOPED_TRACE(c.size_key);
    ScriptedEditor s;
    fill(s, counting(40));
    s.keys(c.size_key).run();
    for (const char* d = c.digits; *d != '\0'; ++d) {
      s.keys("Ctl-A").run();
      EXPECT_EQ(mode_tail(s).back(), *d);
      EXPECT_EQ(window(s)->w_shift, *d - '0');
    }
  }
}

TEST(DisplayCommands, ByteShiftMovesTheRowsAndKeepsTheCursorOnTheGrid) {
  ScriptedEditor s;
  fill(s, counting(40));
  s.keys("Esc,2").run();
  place(s, 4);
  s.keys("Ctl-A").run();
  // With a shift of 1 the words start at odd addresses, so 4 is no longer the start of a unit and
  // the cursor goes to 5. The first row now begins at address 1.
  EXPECT_EQ(cursor(s), 5u);
  EXPECT_EQ(s.row(0).substr(0, 22), "          1: 0102 0304");
}

TEST(DisplayCommands, WindowLinkTogglesAndSaysSo) {
  ScriptedEditor s;
  s.keys("Esc,L").run();
  EXPECT_EQ(s.echo(), "All windows on buffer <main> are linked");
  // The link is a flag on the buffer, not on a window, so one window is enough to set and clear
  // it.
  EXPECT_NE(s.ed.store.current_buffer->b_flags & BF_LINKED, 0);
  s.keys("Esc,L").run();
  EXPECT_EQ(s.echo(), "All windows on buffer <main> are unlinked");
  EXPECT_EQ(s.ed.store.current_buffer->b_flags & BF_LINKED, 0);
}

// One position is shown in three radices: 1F is 31 and octal 37, size 30 is 48 and octal 60, file
// size 40 is 64 and octal 100.
TEST(DisplayCommands, ShowPositionInTheDisplayRadix) {
  struct Case {
    const char* mode_key;
    bool mark;
    const char* text;
  };
  const Case cases[] = {
      {"Esc,Backspace", false, "Cursor: 1F, No Mark, Buffer Size: 30, File Size: 40, File: <a.bin>"},
      {"Esc,Ctl-D", false, "Cursor: 31, No Mark, Buffer Size: 48, File Size: 64, File: <a.bin>"},
      {"Esc,Backspace", true, "Cursor: 1F, Mark: 4,  Buffer Size: 30, File Size: 40, File: <a.bin>"},
      {"Esc,Ctl-O", true, "Cursor: 37, Mark: 4,  Buffer Size: 60, File Size: 100, File: <a.bin>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptedEditor s;
    fill(s, counting(0x30));
    s.ed.store.current_buffer->b_fname = "a.bin";
    // The file size differs from the buffer's 0x30 bytes so that mixing up the two numbers would
    // show.
    s.ed.store.current_buffer->b_filesize = 0x40;
    if (c.mark) {
      // The mark is set where the cursor stands, so this must come before the cursor is placed at
      // 1F.
      place(s, 4);
      s.keys("Esc,.").run();
    }
    s.keys(c.mode_key).run();
    place(s, 0x1F);
    s.keys("Ctl-X,=").run();
    EXPECT_EQ(s.echo(), c.text);
  }
}

}  // namespace
}  // namespace zimb
