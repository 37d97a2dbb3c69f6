// The terminal's alternate screen: whether this terminal has one, judged from
// TERM alone, and the sequences that enter and leave it. On the alternate
// screen the editor's drawing leaves the user's screen and scrollback alone.
#pragma once

namespace zimb {

// Entering saves the cursor and shows a clear alternate screen; leaving shows
// the normal screen again as it was and puts the cursor back.
inline constexpr char ENTER_ALTERNATE_SCREEN[] = "\x1b[?1049h";
inline constexpr char LEAVE_ALTERNATE_SCREEN[] = "\x1b[?1049l";

// False when TERM is unset or empty, "dumb", or names a terminal known to
// have no alternate screen (the Linux console, the older VT models, a bare
// ANSI terminal), in any of its variants ("vt100-am"); true otherwise, since
// the terminals in use today (xterm and its kin, screen, tmux) all have one.
bool terminal_has_alternate_screen(const char* term);

}  // namespace zimb
