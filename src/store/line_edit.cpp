// The cursor's editing primitives: each asks the store core to change the
// current buffer at the current window's cursor and then places that cursor.
#include "store/line_edit.h"

#include <algorithm>
#include <array>
#include <vector>

#include "editor.h"
#include "store/buffer_edit.h"
#include "store/history.h"
#include "store/line.h"
#include "store/position.h"
#include "store/progress.h"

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

void mark_changed(Editor& ed, uint8_t flags) { buffer_mark_changed(ed, ed.store.current_buffer, flags); }

Result line_insert(Editor& ed, Addr n, uint8_t byte) {
  Window* w = cur(ed);
  Buffer* b = ed.store.current_buffer;
  // A long run goes in by pieces between progress points, so that Ctl-G
  // stops it (the pieces in so far stay, as in a yank); a size lock or a
  // count beyond memory refuses it before anything goes in.
  constexpr Addr PIECE = Addr{64} << 10;
  if (n > PIECE && (b->b_flags & BF_SIZELOCK) == 0) {
    if (!room_for_bytes(ed, b, n)) return FALSE;
    Progress progress(ed);
    for (Addr done = 0; done < n;) {
      const Addr piece = std::min(n - done, PIECE);
      EditEnd end;
      const Result result = place_after(w, end, buffer_insert_fill(ed, b, cursor_addr(w), byte, piece, &end));
      if (result != TRUE) return result;
      done += piece;
      if (done == n) break;
      progress.show("Processing at %s, Hit Ctl-G to quit.", w->w_format->r_longfmt, done);
      if (progress.poll(piece)) return FALSE;
    }
    return TRUE;
  }
  EditEnd end;
  const Result result = buffer_insert_fill(ed, b, cursor_addr(w), byte, n, &end);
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

void line_overwrite(Editor& ed, Addr n, uint8_t byte) {
  Window* w = cur(ed);
  // A long run goes in pieces, so a count of any size needs no more memory
  // than one piece.
  constexpr Addr PIECE = Addr{1} << 20;
  std::array<uint8_t, 64> few{};
  std::vector<uint8_t> many;
  uint8_t* bytes = few.data();
  const Addr size = std::min(n, PIECE);
  if (size > few.size()) {
    many.assign(size, byte);
    bytes = many.data();
  } else {
    std::fill_n(bytes, size, byte);
  }
  Addr done = 0;
  while (done < n) {
    const Addr want = std::min(n - done, size);
    const Addr stored = buffer_overwrite(ed, ed.store.current_buffer, cursor_addr(w) + done, bytes, nullptr, want);
    done += stored;
    if (stored < want) break;
  }
  if (done > 0) movepos(w, static_cast<int64_t>(done), POS_CURSOR, Move::BY, Fit::EXACT);
}

Result line_replace(Editor& ed, uint16_t len, const Line* replacement, const Line* mask) {
  Window* w = cur(ed);
  Buffer* b = ed.store.current_buffer;
  const Addr start = cursor_addr(w);
  const uint16_t r = replacement->l_used;
  if (r != len) {
    const Addr common = std::min(r, len);
    const Result resized = r < len ? buffer_delete(ed, b, start + common, len - r, nullptr)
                                   : buffer_insert_fill(ed, b, start + common, ' ', r - len);
    if (resized != TRUE) {
      movepos(w, static_cast<int64_t>(start), POS_CURSOR, Move::TO, Fit::EXACT);
      return FALSE;
    }
  }
  std::vector<uint8_t> keep(r, 0);
  if (mask != nullptr) std::copy_n(mask->l_data, std::min(r, mask->l_used), keep.begin());
  const Addr done = buffer_overwrite(ed, b, start, replacement->l_data, keep.data(), r);
  movepos(w, static_cast<int64_t>(start), POS_CURSOR, Move::TO, Fit::EXACT);
  mark_changed(ed, WF_HARD);
  if (done != r) return FALSE;
  // The command's matches make one undo step.
  history_fold_replace(ed, b, start, len, r);
  return TRUE;
}

}  // namespace zimb
