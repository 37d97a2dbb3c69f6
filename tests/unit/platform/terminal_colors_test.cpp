// The terminal's colours: the rule that says whether it has them, and the PC
// attributes carried through SGR sequences to a terminal and back.
#include "platform/terminal_colors.h"

#include <gtest/gtest.h>

#include "platform/emulated_screen.h"
#include "platform/screen_mirror.h"

namespace zimb {
namespace {

TEST(TerminalColors, WhetherTheTerminalHasThem) {
  struct Case {
    const char* term;
    const char* colorterm;
    const char* no_color;
    bool want;
  };
  const Case cases[] = {
      {"xterm", nullptr, nullptr, true},
      {"xterm-256color", nullptr, nullptr, true},
      {"screen", "", "", true},
      {"linux", nullptr, nullptr, true},
      {"something-new", nullptr, nullptr, true},
      {"xterm", nullptr, "1", false},            // NO_COLOR wins over everything
      {"xterm", "truecolor", "yes", false},
      {nullptr, "truecolor", nullptr, false},    // no terminal named
      {"", "truecolor", nullptr, false},
      {"dumb", "truecolor", nullptr, false},
      {"vt100", nullptr, nullptr, false},
      {"vt220-w", nullptr, nullptr, false},
      {"vt100", "24bit", nullptr, true},         // COLORTERM speaks for the terminal
      {"xterm-mono", nullptr, nullptr, false},
      {"wy50-m", nullptr, nullptr, false},
      {"vt100-am", nullptr, nullptr, false},
      {"xterm-mono", "truecolor", nullptr, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_has_colors(c.term, c.colorterm, c.no_color), c.want)
        << (c.term ? c.term : "(unset)") << " / " << (c.colorterm ? c.colorterm : "(unset)") << " / "
        << (c.no_color ? c.no_color : "(unset)");
  }
}

TEST(TerminalColors, SequencesForAttributes) {
  EXPECT_EQ(sgr_change(ATTR_NORMAL, ATTR_INVERSE), "\x1b[7m");
  EXPECT_EQ(sgr_change(ATTR_INVERSE, ATTR_NORMAL), "\x1b[0m");
  EXPECT_EQ(sgr_change(ATTR_NORMAL, pc_attr(PC_RED | PC_BRIGHT, PC_BLACK)), "\x1b[0;1;31m");
  EXPECT_EQ(sgr_change(ATTR_NORMAL, pc_attr(PC_BLACK, PC_CYAN)), "\x1b[0;30;46m");
  EXPECT_EQ(sgr_change(ATTR_NORMAL, pc_attr(PC_BLACK, PC_BROWN)), "\x1b[0;30;43m");
  EXPECT_EQ(sgr_change(pc_attr(PC_BLUE, PC_BLACK), ATTR_INVERSE), "\x1b[0;7m") << "from a colour: set anew";
}

// Every attribute the PC has goes to the terminal and reads back the same, and
// the mirror sends a colour only where it changes.
TEST(TerminalColors, EveryAttributeSurvivesTheMirror) {
  EmulatedScreen screen(16, 128);
  for (int a = 0; a < 128; ++a) {
    screen.set_cursor(a / 8, (a % 8) * 2);
    screen.write_char_attr('x', static_cast<uint8_t>(a));
  }
  ScreenMirror mirror;
  EmulatedScreen terminal(16, 128);
  for (char c : mirror.update(screen)) terminal.ansi_output(static_cast<uint8_t>(c));
  for (int a = 0; a < 128; ++a) EXPECT_EQ(terminal.cell(a / 8, (a % 8) * 2).attr, a) << "attribute " << a;
  EXPECT_EQ(terminal.ansi_attribute(), ATTR_NORMAL) << "the mirror leaves the terminal's own colours";
}

TEST(TerminalColors, InterpreterFollowsSgrParameters) {
  EmulatedScreen s;
  auto put = [&s](const std::string& bytes) {
    for (char c : bytes) s.ansi_output(static_cast<uint8_t>(c));
    return s.ansi_attribute();
  };
  EXPECT_EQ(put("\x1b[1;31m"), pc_attr(PC_RED | PC_BRIGHT, PC_BLACK));
  EXPECT_EQ(put("\x1b[22m"), pc_attr(PC_RED, PC_BLACK));
  EXPECT_EQ(put("\x1b[44m"), pc_attr(PC_RED, PC_BLUE));
  EXPECT_EQ(put("\x1b[39;49m"), ATTR_NORMAL);
  EXPECT_EQ(put("\x1b[7m"), ATTR_INVERSE);
  EXPECT_EQ(put("\x1b[27;32m"), pc_attr(PC_GREEN, PC_BLACK));
  EXPECT_EQ(put("\x1b[m"), ATTR_NORMAL);
}

}  // namespace
}  // namespace zimb
