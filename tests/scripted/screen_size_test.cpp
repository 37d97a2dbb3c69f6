// The whole screen: windows share every row of a screen larger than 80x25,
// the echo line is its last row, and a change of size lays the windows out
// again in their proportions, keeps each cursor in view and redraws at once,
// a reply being typed included. The Wang consoles keep their 80x25.
#include <string>
#include <vector>

#include "display/value_text.h"
#include "scripted_editor.h"
#include "store/position.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

struct Band {
  int toprow;
  int rows;
  bool operator==(const Band&) const = default;
};

std::vector<Band> bands(const Editor& ed) {
  std::vector<Band> out;
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) out.push_back({w->w_toprow, w->w_rows});
  return out;
}

std::string text_of(const std::vector<Band>& bs) {
  std::string s;
  for (const Band& b : bs) s += "{" + std::to_string(b.toprow) + "," + std::to_string(b.rows) + "} ";
  return s;
}

// Every window's mode line is drawn in inverse on the console's screen, and
// the cursor stands within the current window.
void expect_drawn(ScriptedEditor& s) {
  for (const Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next) {
    const int mode = w->w_toprow + w->w_rows;
    EXPECT_EQ(s.machine.screen_row(mode).substr(0, 4), "ZIMB") << "mode line on row " << mode;
    EXPECT_EQ(s.machine.screen_color(mode, s.ed.term.screen_cols - 1), 2) << "mode line on row " << mode;
  }
  const Window* cw = s.ed.store.current_window;
  EXPECT_GE(s.machine.screen_cursor_row(), cw->w_toprow);
  EXPECT_LT(s.machine.screen_cursor_row(), cw->w_toprow + cw->w_rows);
}

std::string data_file(const std::string& dir) {
  const std::string path = dir + "/data.bin";
  std::string bytes(64 * 1024, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// Each test has a directory of its own: tests run side by side, and one
// rewriting a file another has open would change what that one reads.
class ScreenSizeTest : public ::testing::Test {
 protected:
  TempDir temp_;
  std::string dir_ = temp_.path();
};

TEST_F(ScreenSizeTest, WindowsShareEveryRowOfALargeScreen) {
  struct Case {
    ConsoleKind kind;
    ScreenSize size;
  };
  for (const Case& c : {Case{ConsoleKind::Ansi, {43, 132}}, Case{ConsoleKind::Ibm, {70, 240}},
                        Case{ConsoleKind::Ansi, {25, 80}}}) {
    SCOPED_TRACE(std::to_string(c.size.rows) + "x" + std::to_string(c.size.cols));
    ScriptedEditor s(c.kind, {data_file(dir_)}, c.size);
    s.run();
    EXPECT_EQ(s.ed.term.screen_rows, c.size.rows);
    EXPECT_EQ(s.ed.term.screen_cols, c.size.cols);
    // The values pane is shown below the windows where they keep the rows
    // of an 80x25 screen; the windows share the rows above it.
    const int pane = c.size.rows > 25 ? value_rows_height(c.size.cols) : 0;
    EXPECT_EQ(s.ed.store.rows_below_windows, pane);
    const int rows = c.size.rows - pane;
    if (pane > 0) {
      EXPECT_EQ(s.machine.screen_row(rows - 1).substr(0, 6), "u16le ");
    }
    EXPECT_EQ(bands(s.ed), (std::vector<Band>{{0, rows - 2}})) << text_of(bands(s.ed));
    EXPECT_NE(s.machine.screen_row(c.size.rows - 1).find("Read "), std::string::npos) << "the echo line is the last row";
    expect_drawn(s);

    // Split halves the window; enlarge and delete work over the real height.
    s.keys("Ctl-X,2").run();
    const int upper = (rows - 2 - 1) / 2;
    EXPECT_EQ(bands(s.ed), (std::vector<Band>{{0, upper}, {upper + 1, rows - 2 - upper - 1}}))
        << text_of(bands(s.ed));
    s.keys("Ctl-U 5 Ctl-X,Z").run();
    EXPECT_EQ(bands(s.ed), (std::vector<Band>{{0, upper + 5}, {upper + 6, rows - 2 - upper - 6}}))
        << text_of(bands(s.ed));
    expect_drawn(s);
    s.keys("Ctl-X,0").run();
    EXPECT_EQ(bands(s.ed), (std::vector<Band>{{0, rows - 2}})) << text_of(bands(s.ed));
    expect_drawn(s);
  }
}

TEST_F(ScreenSizeTest, AChangeOfSizeKeepsTheWindowsProportions) {
  ScriptedEditor s(ConsoleKind::Ansi, {data_file(dir_)});
  s.keys("Ctl-X,2 Ctl-X,2").run();  // 5 | 5 | 11 rows of the 23
  ASSERT_EQ(bands(s.ed), (std::vector<Band>{{0, 5}, {6, 5}, {12, 11}})) << text_of(bands(s.ed));
  struct Step {
    int rows, cols;
    std::vector<Band> want;
  };
  // On the larger screens the values pane takes 7 and 4 rows below them.
  const std::vector<Step> steps = {
      {43, 132, {{0, 8}, {9, 8}, {18, 16}}},
      {70, 240, {{0, 16}, {17, 15}, {33, 31}}},
      {25, 80, {{0, 5}, {6, 5}, {12, 11}}},
      {26, 80, {{0, 5}, {6, 6}, {13, 11}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.rows) + "x" + std::to_string(step.cols));
    s.resize(step.rows, step.cols).run();
    EXPECT_EQ(s.ed.term.screen_rows, step.rows);
    EXPECT_EQ(s.ed.term.screen_cols, step.cols);
    EXPECT_EQ(bands(s.ed), step.want) << text_of(bands(s.ed));
    expect_drawn(s);
  }
}

TEST_F(ScreenSizeTest, AShrinkingScreenKeepsTheCursorInViewAndClosesWindowsThatNoLongerFit) {
  ScriptedEditor s(ConsoleKind::Ibm, {data_file(dir_)}, {70, 240});
  // More windows than 25 rows can hold; the current one is the lowest but one.
  for (int i = 0; i < 15; ++i) s.keys("Ctl-X,2 Ctl-X,N").run();
  ASSERT_GT(bands(s.ed).size(), 12u) << text_of(bands(s.ed));
  while (s.ed.store.current_window->w_next == nullptr || s.ed.store.current_window->w_next->w_next != nullptr)
    s.keys("Ctl-X,N").run();
  const Window* current = s.ed.store.current_window;
  s.keys("Ctl-U 9 Ctl-X,Z").run();
  s.keys("Ctl-U 4 0 Ctl-N").run();  // the cursor 40 rows down
  const Addr at = cursor_addr(current);
  s.resize(25, 80).run();
  EXPECT_EQ(bands(s.ed).size(), 12u) << text_of(bands(s.ed));
  EXPECT_EQ(s.ed.store.current_window, current);
  EXPECT_EQ(cursor_addr(current), at);
  expect_drawn(s);
  int row = 0;
  for (const Band& b : bands(s.ed)) {
    EXPECT_EQ(b.toprow, row);
    EXPECT_GE(b.rows, 1);
    row = b.toprow + b.rows + 1;
  }
  EXPECT_EQ(row, 24);
}

TEST_F(ScreenSizeTest, AReplyBeingTypedIsShownAgainAfterAChangeOfSize) {
  for (ConsoleKind kind : {ConsoleKind::Ansi, ConsoleKind::Ibm}) {
    ScriptedEditor s(kind, {data_file(dir_)});
    s.keys("Esc,X d i s p").resize(43, 132).keys("l a y - b i n a r y Return").run();
    ASSERT_EQ(s.machine.screens_after_resize().size(), 1u);
    const std::vector<std::string>& shot = s.machine.screens_after_resize()[0];
    ASSERT_EQ(shot.size(), 44u);
    EXPECT_EQ(shot[42].substr(0, 25), "Command to execute: disp ") << shot[42];
    const int mode_row = 41 - s.ed.store.rows_below_windows;  // above the values pane
    EXPECT_EQ(shot[static_cast<size_t>(mode_row)].substr(0, 4), "ZIMB") << "the screen is drawn anew";
    EXPECT_EQ(shot[43], "42,24");
    EXPECT_NE(s.machine.screen_row(mode_row).find(" BIN "), std::string::npos) << s.machine.screen_row(mode_row);
  }
}

// A change of size while a search pattern is typed on the echo line: the
// windows are laid out again (or, when they no longer fit, once the entry
// ends), and the search goes on with what was typed.
TEST_F(ScreenSizeTest, AChangeOfSizeDuringPatternEntryLosesNothing) {
  ScriptedEditor s(ConsoleKind::Ibm, {data_file(dir_)}, {70, 240});
  for (int i = 0; i < 20; ++i) s.keys("Ctl-X,2 Ctl-X,N").run();
  const size_t windows = bands(s.ed).size();
  ASSERT_GT(windows, 12u);
  s.keys("Ctl-X,N").run();
  const Window* current = s.ed.store.current_window;
  s.keys("Esc,S 0 7").resize(25, 80).keys("0 E Return").run();
  EXPECT_EQ(s.ed.store.current_window, current);
  EXPECT_EQ(cursor_addr(current), 1u) << "07 0E is found at 1";
  EXPECT_EQ(bands(s.ed).size(), 12u);
  expect_drawn(s);

  s.keys("Esc,S 0 7").resize(43, 132).keys("0 E Return Esc,T").run();
  EXPECT_EQ(cursor_addr(current), 0x101u) << "and again at 101";
  EXPECT_EQ(bands(s.ed).size(), 12u);
  expect_drawn(s);
}

// The search prompt is a message of its own, not a reply: a change of size
// shows it again, the pattern typed so far with it, and leaves the cursor on
// the digit being typed.
TEST_F(ScreenSizeTest, ASearchPatternBeingTypedIsShownAgainAfterAChangeOfSize) {
  for (ConsoleKind kind : {ConsoleKind::Ansi, ConsoleKind::Ibm}) {
    ScriptedEditor s(kind, {data_file(dir_)});
    s.keys("Esc,S 0 7").resize(43, 132).keys("0 E Return").run();
    ASSERT_EQ(s.machine.screens_after_resize().size(), 1u);
    const std::vector<std::string>& shot = s.machine.screens_after_resize()[0];
    ASSERT_EQ(shot.size(), 44u);
    const std::string prompt = " Search String; Curs = 1, 1 Len = 1 => ";
    EXPECT_EQ(shot[42].substr(0, prompt.size() + 2), prompt + "07") << shot[42];
    EXPECT_EQ(shot[43], "42," + std::to_string(prompt.size() + 3)) << "on the second digit's place";
    EXPECT_EQ(cursor_addr(s.ed.store.current_window), 1u) << "07 0E is found at 1";
  }
}

TEST_F(ScreenSizeTest, TheWangConsolesKeepTheirScreenMemorySize) {
  for (ConsoleKind kind : {ConsoleKind::Wang, ConsoleKind::WangPc}) {
    ScriptedEditor s(kind, {data_file(dir_)}, {43, 132});
    s.resize(70, 240).run();
    EXPECT_EQ(s.ed.term.screen_rows, 25);
    EXPECT_EQ(s.ed.term.screen_cols, 80);
    EXPECT_EQ(bands(s.ed), (std::vector<Band>{{0, 23}}));
  }
}

}  // namespace
}  // namespace zimb::test
