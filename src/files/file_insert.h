// Inserting a file (or a range of it) at the cursor, through a scratch buffer,
// and visiting a file in a new window.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result insert_file(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result file_visit_split(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
