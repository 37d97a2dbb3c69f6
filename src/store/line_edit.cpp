// The cursor's editing primitives: each asks the store core to change the
// current buffer at the current window's cursor and then places that cursor.
#include "store/line_edit.h"

#include <algorithm>
#include <array>
#include <vector>

#include "editor.h"
#include "store/buffer_edit.h"
#include "store/line.h"
#include "store/position.h"

namespace zimb {

namespace {

Window* cur(Editor& ed) { return ed.store.current_window; }

// The cursor goes where the insert says its bytes end.
Result place_after(Window* w, const EditEnd& end, Result result) {
  // A null line leaves the cursor where it was. The result is not consulted, so an insert that
  // fails but still reports an end moves the cursor too.
  if (end.line != nullptr) {
    w->w_curline = end.line;
    w->w_curoff = end.off;
  }
  return result;
}

}  // namespace

Result line_insert(Editor& ed, uint16_t n, uint8_t byte) {
  Window* w = cur(ed);
  EditEnd end;
  const Result result = buffer_insert_fill(ed, ed.store.current_buffer, cursor_addr(w), byte, n, &end);
  return place_after(w, end, result);
}

Result line_insert_bytes(Editor& ed, const uint8_t* data, uint32_t n) {
  Window* w = cur(ed);
  EditEnd end;
  const Result result = buffer_insert(ed, ed.store.current_buffer, cursor_addr(w), data, n, &end);
  return place_after(w, end, result);
}

// A null save_to means the bytes are dropped. Unlike the inserts, this places no cursor itself.
Result line_delete(Editor& ed, Addr n, bool save) {
  Buffer* save_to = save ? ed.store.save_buffer : nullptr;
  return buffer_delete(ed, ed.store.current_buffer, cursor_addr(cur(ed)), n, save_to);
}

void line_overwrite(Editor& ed, uint16_t n, uint8_t byte) {
  Window* w = cur(ed);
  std::array<uint8_t, 64> few{};
  std::vector<uint8_t> many;
  uint8_t* bytes = few.data();
  // Up to 64 bytes fit the array on the stack; a count of 65 or more takes the vector.
  if (n > few.size()) {
    many.assign(n, byte);
    bytes = many.data();
  } else {
    std::fill_n(bytes, n, byte);
  }
  const Addr done = buffer_overwrite(ed, ed.store.current_buffer, cursor_addr(w), bytes, nullptr, n);
  // Steps by the bytes stored, not by n: with n = 5 and 3 bytes left, done is 3 and the cursor
  // stops at the end position.
  if (done > 0) movepos(w, static_cast<int64_t>(done), POS_CURSOR, Move::BY, Fit::EXACT);
}

Result line_replace(Editor& ed, uint16_t len, const Line* replacement, const Line* mask) {
  Window* w = cur(ed);
  Buffer* b = ed.store.current_buffer;
  const Addr start = cursor_addr(w);
  const uint16_t r = replacement->l_used;
  // Resizing comes before any overwriting. With len 5 and r 3, 2 bytes go at start + 3; with len 3
  // and r 5, 2 spaces are added there.
  if (r != len) {
    const Addr common = std::min(r, len);
    const Result resized = r < len ? buffer_delete(ed, b, start + common, len - r, nullptr)
                                   : buffer_insert_fill(ed, b, start + common, ' ', r - len);
    if (resized != TRUE) {
      movepos(w, static_cast<int64_t>(start), POS_CURSOR, Move::TO, Fit::EXACT);
      return FALSE;
    }
  }
  // A keep byte of 0 takes the replacement byte whole, so a null mask, or the places past a short
  // mask's end, replace everything.
  std::vector<uint8_t> keep(r, 0);
  if (mask != nullptr) std::copy_n(mask->l_data, std::min(r, mask->l_used), keep.begin());
  const Addr done = buffer_overwrite(ed, b, start, replacement->l_data, keep.data(), r);
  // Goes back by address, since resizing may have changed the chunks under the cursor.
  movepos(w, static_cast<int64_t>(start), POS_CURSOR, Move::TO, Fit::EXACT);
  mark_changed(ed, WF_HARD);
  return done == r ? TRUE : FALSE;
}

}  // namespace zimb
