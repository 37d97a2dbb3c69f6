// The step before each draw: the windows are laid out for the screen, linked
// windows follow the current one, and every window due a redraw is put on the
// grid and framed around its cursor. The command loop runs it after each
// command; a draw in the middle of a command (a prompt, a wait, a resize)
// runs it too, so the screen never shows windows the loop would not.
#pragma once

namespace zimb {

struct Editor;

// Lays the windows out, makes linked windows follow and frames every window
// whose flags ask for a redraw. Changes windows; draws nothing.
void settle_windows(Editor& ed);
// Settles the windows, then draws the screen from them.
void redisplay(Editor& ed);
// The screen took a new size: the windows share its rows again, and it is
// drawn again whole at once.
void screen_resized(Editor& ed);

}  // namespace zimb
