// The help listing: every command with its keys, sorted, in the list buffer;
// apropos: the commands that match a word, with their keys and descriptions.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result help(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result apropos(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
