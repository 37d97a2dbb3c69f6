// display-row-bytes through keys: fixed-size records one to a row, cut at the
// screen's edge with '$', a count kept through mode changes and window splits,
// rows fitted to the width again with no argument or 0, counts refused, and
// moves, pages and search framing on rows of 20 bytes.
#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace zimb {
namespace {

using namespace test;

constexpr const char* RANGE_ERROR = "ERROR: Bytes per row must be 0 (fit the screen) to 1024";

// Keys that run display-row-bytes, with "Ctl-U <digits>" before them when an
// argument is given.
ScriptedEditor& row_bytes(ScriptedEditor& s, const char* argument = nullptr) {
  if (argument != nullptr) s.keys(std::string("Ctl-U ") + argument);
  return s.keys("Esc,X").type("display-row-bytes").keys("Return").run();
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(RowBytes, FixedRecordsShowOneToARowCutAtTheEdge) {
  ScriptedEditor s;
  fill(s, counting(104));
  row_bytes(s, "2 0");
  EXPECT_EQ(window(s)->w_rowbytes, 20);
  EXPECT_EQ(window(s)->w_format->r_bytes, 20);
  // The side column starts at 76: four of its characters and the cut mark.
  EXPECT_EQ(s.row(0), "          0: 00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  10 11 12 13  ...$");
  EXPECT_EQ(s.row(1), "         14: 14 15 16 17 18 19 1A 1B  1C 1D 1E 1F 20 21 22 23  24 25 26 27  ...$");
  // A last row of 4 bytes: no '$' where nothing is cut.
  EXPECT_EQ(s.row(5), "         64: 64 65 66 67" + std::string(52, ' ') + "defg");
  EXPECT_EQ(s.echo(), "");

  // Words of the same 20 bytes fit; the cursor moves by rows of 20.
  s.keys("Esc,2 Ctl-N Ctl-N Ctl-F Ctl-F Ctl-F Ctl-F Ctl-F").run();
  EXPECT_EQ(trimmed(s.row(0)), "          0: 0001 0203 0405 0607  0809 0A0B 0C0D 0E0F  1011 1213");
  EXPECT_EQ(cursor(s), 42u);
  EXPECT_EQ(s.machine.screen_cursor_row(), 2);
  EXPECT_EQ(s.machine.screen_cursor_col(), 19);

  // Binary bytes: eight to a row run past the edge; a cursor on the unit
  // that starts at the last column rests there on every digit.
  s.keys("Esc,Ctl-B Esc,1").run();
  row_bytes(s, "8");
  EXPECT_EQ(s.row(0), "          0: 00000000 00000001  00000010 00000011  00000100 00000101  00000110 $");
  place(s, 15, 6);
  s.run();
  EXPECT_EQ(s.machine.screen_cursor_row(), 1);
  EXPECT_EQ(s.machine.screen_cursor_col(), 79);
  place(s, 14, 6);
  s.run();
  EXPECT_EQ(s.machine.screen_cursor_col(), 76);
}

TEST(RowBytes, TheCountStaysThroughModesAndSplitsUntilZero) {
  ScriptedEditor s;
  fill(s, counting(300));
  row_bytes(s, "2 1");
  struct Step {
    const char* keys;
    int bytes;
  } steps[] = {{"", 21}, {"Esc,2", 22}, {"Esc,4", 24}, {"Esc,Ctl-D", 24}, {"Esc,1", 21}, {"Esc,Ctl-A", 21}, {"Esc,Backspace", 21}};
  for (const Step& st : steps) {
    s.keys(st.keys).run();
    EXPECT_EQ(window(s)->w_format->r_bytes, st.bytes) << st.keys;
    EXPECT_EQ(window(s)->w_rowbytes, 21) << st.keys;
  }
  s.keys("Ctl-X,2").run();
  for (Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next) {
    EXPECT_EQ(w->w_rowbytes, 21);
    EXPECT_EQ(w->w_format, window(s)->w_format);
  }
  EXPECT_EQ(trimmed(s.row(1)).substr(0, 15), "         15: 15");
  // No argument, or 0, fits the rows to the width again: the constant format.
  row_bytes(s);
  EXPECT_EQ(window(s)->w_rowbytes, 0);
  EXPECT_EQ(window(s)->w_format, format_hex_bytes());
  EXPECT_EQ(s.ed.store.window_list->w_next->w_rowbytes, 21) << "the other window keeps its count";
  row_bytes(s, "7");
  row_bytes(s, "0");
  EXPECT_EQ(window(s)->w_format, format_hex_bytes());
}

TEST(RowBytes, CountsOutOfRangeAreRefused) {
  ScriptedEditor s;
  fill(s, counting(64));
  row_bytes(s, "1 6");
  for (const char* bad : {"- 1", "1 0 2 5", "3 0 0 0 0"}) {
    row_bytes(s, bad);
    EXPECT_EQ(s.echo(), RANGE_ERROR) << bad;
    EXPECT_EQ(window(s)->w_rowbytes, 16) << bad;
  }
  row_bytes(s, "1 0 2 4");
  EXPECT_EQ(window(s)->w_format->r_bytes, 1024);
  EXPECT_EQ(s.row(0).back(), '$');
}

// Rows of 20 bytes: the top stays on the grid of 20 through the change, a
// page and a search far away, and the cursor stays in view.
TEST(RowBytes, PagesAndSearchesFrameRowsOfAnySize) {
  ScriptedEditor s;
  Bytes bytes(20000, 0x11);
  bytes[15013] = 0xAB;
  bytes[15014] = 0xCD;
  fill(s, bytes);
  place(s, 1000);
  s.run();
  row_bytes(s, "2 0");
  auto framed = [&](Addr cursor_at) {
    const Window* w = window(s);
    EXPECT_EQ(cursor_addr(w), cursor_at);
    EXPECT_EQ(top_addr(w) % 20, 0u);
    EXPECT_GE(cursor_addr(w), top_addr(w));
    EXPECT_LT(cursor_addr(w), top_addr(w) + 20u * static_cast<Addr>(w->w_rows));
  };
  framed(1000);
  EXPECT_EQ(trimmed(s.row(s.machine.screen_cursor_row())).substr(0, 12), "        3E8:");
  s.keys("Ctl-V").run();
  framed(1000 + 21 * 20);
  s.keys("Esc,S A B C D Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 3AA5");
  framed(15013);
  EXPECT_EQ(s.machine.screen_cursor_col(), 13 + 13 * 3 + 1);
  EXPECT_EQ(trimmed(s.row(s.machine.screen_cursor_row())).substr(0, 12), "       3A98:");
}

}  // namespace
}  // namespace zimb
