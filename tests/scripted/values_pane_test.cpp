// The values pane over a whole editor: hidden at 80x25 until show-values
// (Esc,=) gives it rows taken from the windows, shown from the start where
// the windows keep the rows of an 80x25 screen, following the cursor, blank
// past the buffer's end, and refused when the windows leave it no room.
#include <string>

#include "display/value_text.h"
#include "edit_fixture.h"

namespace zimb::test {
namespace {

// The text row of the screen that starts with `label`, or "" when none does.
std::string row_starting(ScriptedEditor& s, const std::string& label) {
  for (int r = 0; r < s.ed.term.screen_rows; ++r) {
    const std::string row = s.machine.screen_row(r);
    if (row.compare(0, label.size(), label) == 0) return row;
  }
  return "";
}

// The value shown after a label on the pane ("" when blank, "?" when the
// label is not there).
std::string value_after(ScriptedEditor& s, const std::string& label) {
  const std::string key = label + " ";
  for (int r = 0; r < s.ed.term.screen_rows; ++r) {
    const std::string row = s.machine.screen_row(r);
    size_t at = row.find(key);
    while (at != std::string::npos && at > 0 && row[at - 1] != ' ') at = row.find(key, at + 1);
    if (at == std::string::npos) continue;
    const size_t from = at + key.size();
    if (from >= row.size() || row[from] == ' ') return "";
    return row.substr(from, row.find(' ', from) - from);
  }
  return "?";
}

TEST(ValuesPane, ShowValuesTakesRowsFromTheWindowsAtTheSmallestScreen) {
  ScriptedEditor s;
  fill(s, Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0xFF});
  s.run();
  EXPECT_EQ(s.ed.store.rows_below_windows, 0) << "hidden by default at 80x25";
  EXPECT_EQ(window(s)->w_rows, 23);

  s.keys("Esc,=").run();
  EXPECT_EQ(s.echo(), "Values pane shown");
  const int pane = value_rows_height(80);
  EXPECT_EQ(s.ed.store.rows_below_windows, pane);
  EXPECT_EQ(window(s)->w_rows, 23 - pane);
  EXPECT_EQ(s.machine.screen_row(23 - pane).substr(0, 4), "ZIMB") << "the mode line right above the pane";
  EXPECT_EQ(value_after(s, "u16le"), "513");
  EXPECT_EQ(value_after(s, "u16be"), "258");
  EXPECT_EQ(value_after(s, "u32be"), "16909060");
  EXPECT_EQ(value_after(s, "bin"), "00000001");
  EXPECT_NE(row_starting(s, "guid").find("{04030201-0605-0807-090A-0B0C0D0E0F10}"), std::string::npos);

  // The cursor moves a byte (two hex digits): the pane follows.
  s.keys("Ctl-F Ctl-F").run();
  EXPECT_EQ(value_after(s, "u8"), "2");
  EXPECT_EQ(value_after(s, "u16le"), "770");
  // At the last byte, what runs past the end is blank.
  s.keys("Esc,>").run();
  s.keys("Ctl-B").run();
  EXPECT_EQ(value_after(s, "u8"), "255");
  EXPECT_EQ(value_after(s, "i8"), "-1");
  EXPECT_EQ(value_after(s, "u16le"), "");
  EXPECT_EQ(value_after(s, "u64be"), "");

  s.keys("Esc,=").run();
  EXPECT_EQ(s.echo(), "Values pane hidden");
  EXPECT_EQ(s.ed.store.rows_below_windows, 0);
  EXPECT_EQ(window(s)->w_rows, 23);
  EXPECT_EQ(row_starting(s, "u16le"), "");
}

// Where the windows keep the rows of an 80x25 screen, the pane is there from
// the start; a screen that shrinks to 80x25 takes it away, and growing back
// brings it again; hidden by the user, it stays hidden.
TEST(ValuesPane, ShownFromTheStartOnATallScreen) {
  ScriptedEditor s(ConsoleKind::Ansi, {}, {43, 132});
  fill(s, counting(100));
  s.run();
  EXPECT_EQ(s.ed.store.rows_below_windows, value_rows_height(132));
  EXPECT_NE(row_starting(s, "u16le 256"), "");
  s.resize(25, 80).run();
  EXPECT_EQ(s.ed.store.rows_below_windows, 0);
  s.resize(43, 132).run();
  EXPECT_EQ(s.ed.store.rows_below_windows, value_rows_height(132));
  s.keys("Esc,=").resize(50, 160).run();
  EXPECT_EQ(s.ed.store.rows_below_windows, 0);
  EXPECT_EQ(s.ed.store.window_list->w_rows, 48);
}

TEST(ValuesPane, RefusedWhenTheWindowsLeaveNoRoom) {
  ScriptedEditor s;
  fill(s, counting(100));
  for (int i = 0; i < 15; ++i) s.keys("Ctl-X,2 Ctl-X,N").run();
  int windows = 0;
  for (const Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next) ++windows;
  ASSERT_GT(2 * windows, 24 - value_rows_height(80)) << "more windows than fit above a pane";
  s.keys("Esc,=").run();
  EXPECT_EQ(s.echo(), "ERROR: No room for the values pane");
  EXPECT_EQ(s.ed.store.rows_below_windows, 0);
  s.keys("Ctl-X,1 Esc,=").run();
  EXPECT_EQ(s.ed.store.rows_below_windows, value_rows_height(80));
}

}  // namespace
}  // namespace zimb::test
