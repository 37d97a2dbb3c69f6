// The keyboard macro: recording keys (and the replies typed to prompts), ending the recording, and replaying it.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result macro_start(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result macro_end(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result macro_execute(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
