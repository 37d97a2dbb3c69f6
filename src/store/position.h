// Window positions on the unit and row grid: move the cursor or the top by or
// to an address, clamped into the buffer, and keep the cursor in view.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Window;

enum WhichPos { POS_CURSOR = 0, POS_TOP = 1 };

bool movepos(Editor& ed, Window* w, int64_t n, WhichPos which, bool fix, bool relative);
bool reframe(Editor& ed, Window* w);
void reframe_all(Editor& ed);
// Address of a position (chunk l_addr + offset).
Addr cursor_addr(const Window* w);
Addr top_addr(const Window* w);

}  // namespace zimb
