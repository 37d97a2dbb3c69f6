// Every window's mode line shows that window's cursor after every command:
// typing in each view, in insert and overwrite mode, moves the current
// window's cursor and, on an insert, the cursor of another window on the
// same buffer; a linked window follows the current one. The screen the user
// sees must keep up with all of them, a redraw included.
#include <set>
#include <string>

#include "edit_fixture.h"
#include "row_format.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

// The mode line of window w as the screen shows it.
std::string mode_row(ScriptedEditor& s, const Window* w) { return s.machine.screen_row(w->w_toprow + w->w_rows); }

// The CURSOR= field the mode line of w must hold: its address in its radix.
std::string cursor_text(const Window* w) {
  return "CURSOR=" + addr_text(cursor_addr(w), format_radix(w->w_format->r_longfmt), 8, '0') + ",";
}

void expect_every_mode_line_current(ScriptedEditor& s, const std::string& what) {
  int windows = 0;
  for (const Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next, ++windows)
    EXPECT_NE(mode_row(s, w).find(cursor_text(w)), std::string::npos)
        << what << ": window " << windows << " at " << cursor_addr(w) << ": " << mode_row(s, w);
  EXPECT_EQ(windows, 2) << what;
}

struct View {
  const char* name;
  const char* key;     // the view's display command
  const char* typed;   // keys that enter data in it
};

// How the second window stands to the one typed in.
enum class Other { SameBuffer, Linked, OtherBuffer };

TEST(ModeLines, EveryWindowShowsItsCursorAfterTyping) {
  const View views[] = {
      {"hex", "Esc,Backspace", "1 2 3 4 5 6"},
      {"octal", "Esc,Ctl-O", "1 2 3 4 5 6"},
      {"decimal", "Esc,Ctl-D", "1 2 3 0 4 5"},
      {"binary", "Esc,Ctl-B", "1 0 1 1 0 0 1 0 1"},
      {"ASCII", "Esc,Ctl-A", "p q r"},
      {"EBCDIC", "Esc,Ctl-E", "p q r"},
  };
  const char* const others[] = {"same buffer", "linked", "other buffer"};
  for (const View& v : views)
  for (const bool insert : {false, true})
  for (const Other other : {Other::SameBuffer, Other::Linked, Other::OtherBuffer}) {
    const std::string what = std::string(v.name) + (insert ? ", insert, " : ", overwrite, ") +
                             others[static_cast<int>(other)];
    TempDir dir;
    write_file(dir.file("data.bin"), counting(64));
    write_file(dir.file("more.bin"), counting(64));
    ScriptedEditor s(ConsoleKind::Ibm, {dir.file("data.bin"), dir.file("more.bin")});
    s.keys("Ctl-X,2").run();
    if (other == Other::Linked) s.keys("Esc,L").run();
    if (s.ed.store.insert_mode != insert) s.keys("Ctl-X,Ctl-A").run();
    // The other window stands after the place typed at, so an insert into
    // the same buffer moves its cursor too.
    s.keys("Ctl-X,N Ctl-N").run();
    if (other == Other::OtherBuffer) s.keys("Ctl-X,B").type("more.bin").keys("Return").run();
    s.keys("Ctl-X,N").run();
    s.keys(v.key).run();
    s.keys("Ctl-F Ctl-F Ctl-F").run();
    s.keys(v.typed).run();
    expect_every_mode_line_current(s, what);
    s.keys("Ctl-L").run();
    expect_every_mode_line_current(s, what + ", after Ctl-L");
  }
}

// The case a user met: "pqr" typed at 3 in the ASCII view in overwrite mode.
TEST(ModeLines, TypingInTheAsciiViewMovesTheCursorField) {
  TempDir dir;
  write_file(dir.file("data.bin"), counting(64));
  ScriptedEditor s(ConsoleKind::Ibm, {dir.file("data.bin")});
  s.keys("Esc,Ctl-A Ctl-X,Ctl-A").run();
  ASSERT_FALSE(s.ed.store.insert_mode);
  s.keys("Ctl-F Ctl-F Ctl-F").run();
  s.keys("p q r").run();
  EXPECT_EQ(cursor(s), 6u);
  EXPECT_NE(mode_row(s, window(s)).find("CURSOR=00000006,"), std::string::npos) << mode_row(s, window(s));
}

// The current window's mode line is bold inverse and the others plain
// inverse, with or without colours (bold is none); the text stays the same.
// The Wang screen memory has inverse video alone: both are plain inverse.
TEST(ModeLines, TheCurrentWindowsModeLineIsBold) {
  constexpr uint8_t PLAIN = 0x70, BOLD = 0x78, WANG_INVERSE = 0x02;
  struct Case {
    ConsoleKind kind;
    Colors colors;
    uint8_t current, other;  // the attribute of each mode line's cells
  };
  const Case cases[] = {
      {ConsoleKind::Ansi, Colors::Off, BOLD, PLAIN},
      {ConsoleKind::Ansi, Colors::On, BOLD, PLAIN},
      {ConsoleKind::Ibm, Colors::Off, BOLD, PLAIN},
      {ConsoleKind::Ibm, Colors::On, BOLD, PLAIN},
      {ConsoleKind::Wang, Colors::Off, WANG_INVERSE, WANG_INVERSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "console " << static_cast<int>(c.kind) << ", colours "
                                    << (c.colors == Colors::On));
    ScriptedEditor s(c.kind, {}, {}, c.colors);
    fill(s, counting(64));
    s.keys("Ctl-X,2").run();
    const Window* upper = s.ed.store.window_list;
    const Window* lower = upper->w_next;
    ASSERT_NE(lower, nullptr);
    const auto attrs_of = [&](const Window* w) {
      const int row = w->w_toprow + w->w_rows;
      std::set<int> seen;
      for (int col = 0; col < 80; ++col)
        seen.insert(c.kind == ConsoleKind::Wang ? s.machine.screen_cell(row, col) & 0xFF
                                                : s.machine.screen_attr(row, col));
      return seen;
    };
    const std::string upper_text = mode_row(s, upper);
    for (const Window* current : {upper, lower}) {
      ASSERT_EQ(s.ed.store.current_window, current);
      const Window* other = current == upper ? lower : upper;
      EXPECT_EQ(attrs_of(current), std::set<int>{c.current});
      EXPECT_EQ(attrs_of(other), std::set<int>{c.other});
      EXPECT_EQ(mode_row(s, upper), upper_text) << "the text does not change";
      s.keys("Ctl-X,N").run();
    }
  }
}

}  // namespace
}  // namespace zimb::test
