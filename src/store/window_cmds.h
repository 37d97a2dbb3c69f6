// Window commands: switching, splitting, deleting, resizing, scrolling and
// redrawing windows, and window_popup for operations that need a second window.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Window;

Result change_window_forw(Editor& ed, int16_t f, int16_t n, KeyCode key);
Result change_window_back(Editor& ed, int16_t f, int16_t n, KeyCode key);
Result refresh_screen(Editor& ed, int16_t f, int16_t n, KeyCode key);

}  // namespace zimb
