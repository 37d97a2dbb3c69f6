// The structure view's commands: map a type at an address and show its
// fields, open and close an array or struct, follow an offset to the bytes it
// names, and set a field's value through its description.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result structure_map(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result structure_toggle(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result structure_follow_offset(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result structure_set_field(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
