// Positions on a buffer for the store core: every position an edit must
// keep on its byte, the settled form of a position, and finding the chunk
// and offset of an address (through a cursor already there when one is).
#pragma once
#include <cstdint>

#include "defs.h"
#include "editor.h"

namespace zimb {

// Whose position a slot is.
enum class PosRole : uint8_t { CURSOR, MARK, TOP, SAVED_CURSOR, SAVED_MARK };

// One position on a buffer that an edit must keep on its byte.
struct PositionSlot {
  Line*& line;
  uint16_t& off;
  Window* window;  // the window it belongs to; null for the buffer's saved ones
  PosRole role;
};

// The one registry of positions on a buffer: fn(slot) for the cursor, mark
// (when set) and top of each listed window that shows b, in list order, then
// b's saved cursor and mark (when set). Insert, delete and freeing a chunk
// all walk it, so a new kind of position is added here once.
template <typename Fn>
void each_position(Editor& ed, Buffer* b, Fn fn) {
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer != b) continue;
    fn(PositionSlot{w->w_curline, w->w_curoff, w, PosRole::CURSOR});
    if (w->w_markline != nullptr) fn(PositionSlot{w->w_markline, w->w_markoff, w, PosRole::MARK});
    fn(PositionSlot{w->w_topline, w->w_topoff, w, PosRole::TOP});
  }
  if (b->b_curline != nullptr) fn(PositionSlot{b->b_curline, b->b_curoff, nullptr, PosRole::SAVED_CURSOR});
  if (b->b_markline != nullptr) fn(PositionSlot{b->b_markline, b->b_markoff, nullptr, PosRole::SAVED_MARK});
}

// A position on the header of a non-empty ring, or at the end of a chunk that
// is not the last, names the same byte as offset 0 of the next chunk.
void normalize(Line*& line, uint16_t& off);
// The chunk and offset of address at in b (the end of the last chunk at the
// end, the header of an empty ring), found through the ring's index.
void locate_by_index(const Buffer* b, Addr at, Line*& line, uint16_t& off);
// The same, but a cursor on b at that address gives it at once, so edits at
// a cursor never consult the index (which a split makes old, and rebuilding
// it walks every chunk).
void locate(const Editor& ed, Buffer* b, Addr at, Line*& line, uint16_t& off);
// True, after the message, when b's size may not change.
bool size_locked(Editor& ed, const Buffer* b, const char* message);

}  // namespace zimb
