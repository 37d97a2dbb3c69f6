// Searching the current buffer for the masked search pattern, forwards or
// backwards from the cursor, and the query replace.
#pragma once
#include <cstdint>

#include "defs.h"
#include "search/matcher.h"

namespace zimb {

struct Editor;

Result search_forw(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result search_back(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result search_again(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result replace(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
