// Which terminals get the alternate screen, by TERM.
#include "platform/alternate_screen.h"

#include <gtest/gtest.h>

namespace zimb {
namespace {

// A terminal without the alternate screen is matched by its whole name or by that name and a dash:
// linux-16color goes with linux, while linuxish and vt100x are names of their own and get the
// screen.
TEST(TerminalHasAlternateScreen, ByTerm) {
  for (const char* with : {"xterm", "xterm-256color", "screen", "screen.xterm-256color", "tmux-256color", "rxvt-unicode",
                           "foot", "alacritty", "vt100x", "linuxish"})
    EXPECT_TRUE(terminal_has_alternate_screen(with)) << with;
  for (const char* without : {"", "dumb", "linux", "linux-16color", "vt52", "vt100", "vt100-am", "vt102", "vt220", "ansi", "-"})
    EXPECT_FALSE(terminal_has_alternate_screen(without)) << without;
  EXPECT_FALSE(terminal_has_alternate_screen(nullptr));  // unset
}

}  // namespace
}  // namespace zimb
