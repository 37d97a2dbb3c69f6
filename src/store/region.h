// The region: the run of bytes between the mark and the cursor of the current
// window, whichever of the two comes first being its start.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Line;

struct Region {
  Line* rg_line = nullptr;  // chunk of the region's first byte
  uint16_t rg_offset = 0;   // offset of that byte in the chunk (may equal l_used)
  Addr rg_size = 0;         // bytes in the region
};

// Fills the region of the current window: TRUE, or FALSE after "No mark in
// this window". Cursor before or after the mark gives the same region.
Result region_get(Editor& ed, Region& region);

}  // namespace zimb
