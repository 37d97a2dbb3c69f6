// Positions on a buffer for the store core: settling, and finding the chunk
// and offset of an address.
#include "store/edit_positions.h"

#include <algorithm>

#include "store/byte_cursor.h"
#include "store/ring.h"
#include "term/echo.h"

namespace zimb {

bool size_locked(Editor& ed, const Buffer* b, const char* message) {
  if ((b->b_flags & BF_SIZELOCK) == 0) return false;
  echo_message(ed, message);
  return true;
}

void normalize(Line*& line, uint16_t& off) {
  ByteCursor at{line, off};
  at.settle();
  line = at.line;
  off = at.off;
}

void locate_by_index(const Buffer* b, Addr at, Line*& line, uint16_t& off) {
  line_at(b->b_header, at, line, off);
  normalize(line, off);
}

void locate(const Editor& ed, Buffer* b, Addr at, Line*& line, uint16_t& off) {
  auto at_cursor = [&](const Window* w) {
    if (w == nullptr || w->w_buffer != b || line_addr(w->w_curline) + w->w_curoff != at) return false;
    line = w->w_curline;
    off = w->w_curoff;
    normalize(line, off);
    return true;
  };
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (at_cursor(w)) return;
  }
  locate_by_index(b, at, line, off);
}

}  // namespace zimb
