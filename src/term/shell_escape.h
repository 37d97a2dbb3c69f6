// The escape to a command interpreter: the terminal handed to it in its normal modes, the screen redrawn afterwards.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result spawn_shell(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
