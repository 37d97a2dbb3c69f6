// Window positions on the unit and row grid: move the cursor or the top by or
// to an address, clamped into the buffer, and keep the cursor in view.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Window;

enum WhichPos { POS_CURSOR = 0, POS_TOP = 1 };
// A move by a distance from where the position is, or to an address.
enum class Move : uint8_t { BY, TO };
// Whether the target is put on the grid (the unit grid for the cursor, the
// row grid for the top) and clamped into the buffer, or taken as it is.
enum class Fit : uint8_t { GRID, EXACT };

// Moves the window's cursor or top: movepos(w, 1, POS_CURSOR, Move::BY,
// Fit::EXACT) is one byte on. True when the position reached is the one asked
// for; false when the target was clamped or the walk stopped at the first
// byte or at the end position (so reaching the end is always false).
bool movepos(Window* w, int64_t n, WhichPos which, Move how, Fit fit);
// The distance of count steps of size bytes for movepos, held to the
// buffer's end and a step beyond (no move can reach further), so that a
// count of any size is one move and nothing overflows.
int64_t count_distance(const Window* w, int64_t count, int64_t size);
bool reframe(Window* w);
void reframe_all(Editor& ed);
// Address of a position (chunk l_addr + offset).
Addr cursor_addr(const Window* w);
Addr top_addr(const Window* w);

}  // namespace zimb
