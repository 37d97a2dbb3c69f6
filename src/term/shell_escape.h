// The escape to a command interpreter, and the stop for the shell that
// started the editor: the terminal handed over in its normal modes, the
// screen redrawn afterwards.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result spawn_shell(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result suspend(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
