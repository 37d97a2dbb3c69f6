// The four primitives that change bytes at the cursor: insert, delete (into
// the save buffer or not), overwrite and replace under a mask. They keep every
// window's top, cursor and mark on their bytes.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Line;

Result line_insert(Editor& ed, uint16_t n, uint8_t byte);
Result line_delete(Editor& ed, uint32_t n, bool save);
void line_overwrite(Editor& ed, uint16_t n, uint8_t byte);
Result line_replace(Editor& ed, uint16_t len, const Line* replacement, const Line* mask);

}  // namespace zimb
