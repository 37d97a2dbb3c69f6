// Window commands: switching, splitting, deleting, resizing, scrolling and
// redrawing windows, and window_popup for operations that need a second window.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Window;

Result change_window_forw(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result change_window_back(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result refresh_screen(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result window_split(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result window_delete(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result window_single(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result window_enlarge(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result window_shrink(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result window_reposition(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_window_up(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_window_down(Editor& ed, int16_t f, int64_t n, KeyCode key);

// After the screen changed its height (or the rows below the windows did):
// the windows share their rows in the proportions they had, each at least one text row and its
// mode line. Windows that no longer fit (the lowest first, never the current
// one) are closed. Every window is redrawn and keeps its cursor in view.
// False, with nothing changed, when windows would have to be closed while the
// current window is none of them, or while another editing target (a pattern
// being typed on the echo line) holds on to the window it came from: the
// caller tries again once that is over.
bool windows_fit_screen(Editor& ed);

// The rows the windows share, mode lines included: those above the echo line
// and whatever is kept below the windows.
int windows_area(const Editor& ed);

// A window other than the current one, splitting the current window when it
// is the only one; null when the split fails (it has said why).
Window* window_popup(Editor& ed);

}  // namespace zimb
