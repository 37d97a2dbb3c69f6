// Commands by name and key bindings: running a command by its name, binding a command to a key, telling what a key runs, and the bindings file read at start-up and by bindings-load.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result extended_command(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result bind_to_key(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result binding_for_key(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result describe_key(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result bindings_load(Editor& ed, int16_t f, int64_t n, KeyCode key);
// Start-up: applies the bindings file zimbrc when one is found; silent otherwise.
void bindings_startup(Editor& ed);

}  // namespace zimb
