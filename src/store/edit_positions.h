// Positions on a buffer for the store core: every position an edit must
// keep on its byte, the settled form of a position, and finding the chunk
// and offset of an address (through a cursor already there when one is).
#pragma once
#include <cstdint>

#include "defs.h"
#include "editor.h"

namespace zimb {

// Calls fn(line, off) on every position on b: the top, cursor and mark of
// each listed window that shows it, and its saved cursor and mark.
template <typename Fn>
void each_position(Editor& ed, Buffer* b, Fn fn) {
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer != b) continue;
    fn(w->w_topline, w->w_topoff);
    fn(w->w_curline, w->w_curoff);
    if (w->w_markline != nullptr) fn(w->w_markline, w->w_markoff);
  }
  if (b->b_curline != nullptr) fn(b->b_curline, b->b_curoff);
  if (b->b_markline != nullptr) fn(b->b_markline, b->b_markoff);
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
