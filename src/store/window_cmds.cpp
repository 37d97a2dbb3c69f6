// PLACEHOLDER: replaced by its owner.
#include "store/window_cmds.h"
#include <cstdlib>
namespace zimb {
Result change_window_forw(Editor&, int16_t, int16_t, KeyCode) { std::abort(); }
Result change_window_back(Editor&, int16_t, int16_t, KeyCode) { std::abort(); }
Result refresh_screen(Editor&, int16_t, int16_t, KeyCode) { std::abort(); }
}
