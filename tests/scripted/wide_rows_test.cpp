// Rows on terminals wider than 80 columns: every mode and unit size at 132x43
// and 240x70, pages and search framing on 24- and 48-byte rows,
// display-row-bytes on a wide screen, a resize laying the rows out again, and
// a pattern typed on a wide echo line.
#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "search_fixture.h"

namespace zimb {
namespace {

using namespace test;

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct WideCase {
  ScreenSize size;
  const char* keys;       // from HEX bytes to the mode and unit size
  int bytes;              // per row
  const char* next;       // the second row's address column, without blanks
  int last_col;           // where the last unit of the first row starts
  const char* last_unit;  // its text (the buffer counts 0, 1, 2 ...)
  int width;              // the first row's last character's column + 1
};

// Worked out by hand: units a blank apart, one more blank per 8 bytes (binary
// bytes: per 2), HEX bytes with their side column two blanks after the units.
const WideCase kWide[] = {
    {{43, 132}, "", 24, "18:", 84, "17", 112},
    {{43, 132}, "Esc,2", 40, "28:", 112, "2627", 116},
    {{43, 132}, "Esc,4", 48, "30:", 117, "2C2D2E2F", 125},
    {{43, 132}, "Esc,Ctl-O", 24, "30:", 107, "027", 110},
    {{43, 132}, "Esc,2 Esc,Ctl-O", 32, "40:", 121, "017037", 127},
    {{43, 132}, "Esc,4 Esc,Ctl-O", 32, "40:", 100, "03407217037", 111},
    {{43, 132}, "Esc,Ctl-D", 24, "24:", 107, "023", 110},
    {{43, 132}, "Esc,2 Esc,Ctl-D", 32, "32:", 106, "07711", 111},
    {{43, 132}, "Esc,4 Esc,Ctl-D", 40, "40:", 116, "0606414375", 126},
    {{43, 132}, "Esc,Ctl-B", 8, "8:", 79, "00000111", 87},
    {{43, 132}, "Esc,2 Esc,Ctl-B", 8, "8:", 64, "0000011000000111", 80},
    {{43, 132}, "Esc,4 Esc,Ctl-B", 8, "8:", 46, "00000100000001010000011000000111", 78},
    {{43, 132}, "Esc,Ctl-A", 112, "70:", 124, "o", 125},
    {{43, 132}, "Esc,Ctl-E", 112, "70:", 124, "?", 125},
    {{70, 240}, "", 48, "30:", 159, "2F", 211},
    {{70, 240}, "Esc,2", 80, "50:", 217, "4E4F", 221},
    {{70, 240}, "Esc,4", 96, "60:", 231, "5C5D5E5F", 239},
    {{70, 240}, "Esc,Ctl-O", 48, "60:", 206, "057", 209},
    {{70, 240}, "Esc,2 Esc,Ctl-O", 56, "70:", 208, "033067", 214},
    {{70, 240}, "Esc,4 Esc,Ctl-O", 72, "110:", 225, "10421243107", 236},
    {{70, 240}, "Esc,Ctl-D", 48, "48:", 206, "047", 209},
    {{70, 240}, "Esc,2 Esc,Ctl-D", 72, "72:", 231, "17991", 236},
    {{70, 240}, "Esc,4 Esc,Ctl-D", 72, "72:", 208, "1145390663", 218},
    {{70, 240}, "Esc,Ctl-B", 24, "18:", 231, "00010111", 239},
    {{70, 240}, "Esc,2 Esc,Ctl-B", 24, "18:", 202, "0001011000010111", 218},
    {{70, 240}, "Esc,4 Esc,Ctl-B", 24, "18:", 180, "00010100000101010001011000010111", 212},
    {{70, 240}, "Esc,Ctl-A", 224, "E0:", 236, ".", 237},
    {{70, 240}, "Esc,Ctl-E", 224, "E0:", 236, ".", 237},
};

TEST(WideRows, EveryModeFillsTheWidth) {
  for (const WideCase& c : kWide) {
    SCOPED_TRACE(testing::Message() << c.size.cols << " columns, keys " << c.keys);
    ScriptedEditor s(ConsoleKind::Ansi, {}, c.size);
    fill(s, counting(4096));
    s.keys(c.keys).run();
    EXPECT_EQ(window(s)->w_format->r_bytes, c.bytes);
    const std::string first = s.row(0);
    ASSERT_EQ(static_cast<int>(first.size()), c.size.cols);
    EXPECT_EQ(first.substr(0, 13), "          0: ");
    EXPECT_EQ(first.substr(static_cast<size_t>(c.last_col), std::string(c.last_unit).size()), c.last_unit);
    EXPECT_EQ(static_cast<int>(trimmed(first).size()), c.width);
    EXPECT_EQ(trimmed(s.row(1).substr(0, 12)), std::string(12 - std::string(c.next).size(), ' ') + c.next);
  }
  // One row whole: 24 bytes in three groups of 8, then their side column.
  ScriptedEditor s(ConsoleKind::Ansi, {}, {43, 132});
  fill(s, counting(4096));
  s.run();
  EXPECT_EQ(trimmed(s.row(2)),
            "         30: 30 31 32 33 34 35 36 37  38 39 3A 3B 3C 3D 3E 3F  40 41 42 43 44 45 46 47  0123456789:;<=>?@ABCDEFG");
}

// The top stays on the grid of the row (24 bytes) through pages, the cursor
// with it; a search far away frames its match on a 48-byte row.
TEST(WideRows, PagesAndSearchesKeepTheRowGrid) {
  ScriptedEditor s(ConsoleKind::Ansi, {}, {43, 132});
  fill(s, counting(4096));
  s.keys("Esc,=").run();  // the values pane hidden: the window has every row
  const Window* w = window(s);
  ASSERT_EQ(w->w_rows, 41);
  s.keys("Ctl-V").run();
  EXPECT_EQ(cursor_addr(w), 39u * 24);
  EXPECT_EQ(top_addr(w), 39u * 24);
  s.keys("Ctl-N Ctl-N Ctl-V").run();
  EXPECT_EQ(cursor_addr(w), 41u * 24 + 39 * 24);
  EXPECT_EQ(trimmed(s.row(s.machine.screen_cursor_row()).substr(0, 12)), "        780:");
  s.keys("Esc,V Esc,V").run();
  EXPECT_EQ(cursor_addr(w), 2u * 24);
  EXPECT_EQ(top_addr(w), 0u);

  ScriptedEditor t(ConsoleKind::Ansi, {}, {70, 240});
  Bytes bytes(20000, 0x11);
  bytes[15013] = 0xAB;
  bytes[15014] = 0xCD;
  fill(t, bytes);
  t.keys("Esc,S A B C D Return").run();
  EXPECT_EQ(t.echo(), "Pattern found at 3AA5");
  const Window* tw = window(t);
  EXPECT_EQ(top_addr(tw) % 48, 0u);
  EXPECT_GE(cursor_addr(tw), top_addr(tw));
  EXPECT_LT(cursor_addr(tw), top_addr(tw) + 48u * static_cast<Addr>(tw->w_rows));
  const int row = t.machine.screen_cursor_row();
  EXPECT_EQ(trimmed(t.row(row).substr(0, 12)), "       3A80:");
  EXPECT_EQ(t.machine.screen_cursor_col(), 13 + 37 * 3 + 37 / 8);
  EXPECT_EQ(t.row(row).substr(128, 5), "AB CD");
}

TEST(WideRows, FixedRecordsAndBackToTheWidth) {
  ScriptedEditor s(ConsoleKind::Ansi, {}, {70, 240});
  fill(s, counting(4096));
  s.keys("Ctl-U 2 0 Esc,X").type("display-row-bytes").keys("Return").run();
  EXPECT_EQ(trimmed(s.row(1)),
            "         14: 14 15 16 17 18 19 1A 1B  1C 1D 1E 1F 20 21 22 23  24 25 26 27  ............ !\"#$%&'");
  EXPECT_EQ(window(s)->w_format->r_bytes, 20);
  s.keys("Esc,X").type("display-row-bytes").keys("Return").run();
  EXPECT_EQ(window(s)->w_format->r_bytes, 48);
  EXPECT_EQ(trimmed(s.row(1).substr(0, 12)), "         30:");
}

// A resize lays every window's rows out for the new width: the cursor stays,
// the top goes onto the new row grid, and at 80 columns the rows are the
// constant formats again; a fixed count stays fixed.
TEST(WideRows, AResizeLaysTheRowsOutAgain) {
  ScriptedEditor s(ConsoleKind::Ansi, {}, {43, 132});
  fill(s, counting(8192));
  s.keys("Ctl-X,2 Ctl-U 2 0 Esc,X").type("display-row-bytes").keys("Return Ctl-X,N").run();
  place(s, 3000);
  s.run();
  Window* upper = s.ed.store.window_list;
  Window* lower = upper->w_next;
  ASSERT_EQ(window(s), lower);
  struct Step {
    int rows, cols, upper_bytes;
  } steps[] = {{70, 240, 20}, {25, 80, 20}, {43, 132, 20}};
  const int lower_bytes[] = {48, 16, 24};
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& st = steps[i];
    SCOPED_TRACE(st.cols);
    s.resize(st.rows, st.cols).run();
    EXPECT_EQ(upper->w_format->r_bytes, st.upper_bytes);
    EXPECT_EQ(lower->w_format->r_bytes, lower_bytes[i]);
    EXPECT_EQ(cursor_addr(lower), 3000u);
    for (const Window* w : {upper, lower}) {
      EXPECT_EQ(top_addr(w) % w->w_format->r_bytes, 0u);
      EXPECT_GE(cursor_addr(w), top_addr(w));
      EXPECT_LT(cursor_addr(w), top_addr(w) + static_cast<Addr>(w->w_format->r_bytes) * static_cast<Addr>(w->w_rows));
    }
  }
  s.resize(25, 80).run();
  EXPECT_EQ(lower->w_format, format_hex_bytes());
}

// The entry shows as many units as fit the echo line: 20 bytes typed on a
// wide screen all show; at 80 columns the entry scrolls within its 8 units.
TEST(WideRows, APatternShowsAsManyUnitsAsFit) {
  const char* keys = "Esc,S 4 1 4 2 4 3 4 4 4 5 4 6 4 7 4 8 4 9 4 A 4 B 4 C 4 D 4 E 4 F 5 0 5 1 5 2 5 3 5 4";
  ScriptedEditor wide(ConsoleKind::Ansi, {}, {43, 132});
  EXPECT_EQ(stop_in_entry(wide, keys),
            " Search String; Curs = 14, 1 Len = 14 => 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54");
  ScriptedEditor narrow;
  const std::string shown = stop_in_entry(narrow, keys);
  EXPECT_EQ(shown.substr(shown.find("=> ")), "=> 50 51 52 53 54");
}

}  // namespace
}  // namespace zimb
