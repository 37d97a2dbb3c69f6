// Searching the current buffer for the masked search pattern, forwards or
// backwards from the cursor, and the query replace.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

// The first match at or after the cursor: TRUE with the cursor on its first
// byte, FALSE with the cursor where it was (nothing found, or Ctl-G).
Result matchforward(Editor& ed);
// The first match starting at or before the cursor, scanning towards the start.
Result matchbackward(Editor& ed);

Result search_forw(Editor& ed, int16_t f, int16_t n, KeyCode key);
Result search_back(Editor& ed, int16_t f, int16_t n, KeyCode key);
Result search_again(Editor& ed, int16_t f, int16_t n, KeyCode key);
Result replace(Editor& ed, int16_t f, int16_t n, KeyCode key);

}  // namespace zimb
