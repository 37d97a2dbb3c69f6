// The store core's deletes and overwrites at an address of any buffer, and
// reading a buffer's bytes out. A delete keeps every position on the buffer
// on its byte (or on the deletion point), moves whole chunks into the save
// buffer instead of copying them, and hands the bytes it removed to the undo
// history (a file's bytes by reference); an overwrite hands over the bytes
// it replaced.
#include "store/buffer_edit.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "editor.h"
#include "store/byte_cursor.h"
#include "store/edit_notice.h"
#include "store/edit_positions.h"
#include "store/held_bytes.h"
#include "store/history.h"
#include "store/line.h"
#include "store/position.h"

namespace zimb {

namespace {

const char* const LOCKED_DELETE = "ERROR: This is size locked, cannot delete.";

// Moves the positions on b that lie on L at or after off onto `to`, which
// took over L's bytes from off on.
void follow_split(Editor& ed, Buffer* b, const Line* L, uint16_t off, Line* to) {
  each_position(ed, b, [&](const PositionSlot& p) {
    if (p.line == L && p.off >= off) {
      p.line = to;
      p.off = static_cast<uint16_t>(p.off - off);
    }
  });
}

// Removes a whole chunk of the deleted range: moved to save_to (linked, not
// copied) or freed.
void drop_chunk(Editor& ed, Buffer* b, Line* C, Buffer* save_to) {
  if (save_to == nullptr) {
    line_free(ed, b, C);
    return;
  }
  ring_unlink(C);
  save_chunk(save_to, C);
}

// Deletes n bytes from (L, k) on that do not all lie in L: both splits come
// first (the end of the range, then the start), then the whole chunks of the
// range go. FALSE when a split fails; no byte has gone then.
Result delete_across(Editor& ed, Buffer* b, Line* L, uint16_t k, Addr n, Buffer* save_to) {
  ByteCursor end{L, k};
  end.walk(n, [](Line*, uint16_t, uint32_t) {});
  Line* stop = end.line->l_next;
  if (end.off < end.line->l_used) {  // the range ends inside a chunk, which keeps its head
    Line* after = line_split(ed, b, end.line, end.off, 0);
    if (after == nullptr) return FALSE;
    renumber(end.line);
    follow_split(ed, b, end.line, end.off, after);
    stop = after;
  }
  Line* C = L;
  if (k > 0) {
    C = line_split(ed, b, L, k, 0);
    if (C == nullptr) return FALSE;
    renumber(L);
    follow_split(ed, b, L, k, C);
  }
  while (C != stop) {
    Line* next = C->l_next;
    drop_chunk(ed, b, C, save_to);
    C = next;
  }
  return TRUE;
}

// Puts a window's cursor or mark, whose byte may have moved, on the unit grid
// as a clamped move of the cursor would.
void align_on_grid(Window* w, Line*& line, uint16_t& off) {
  std::swap(line, w->w_curline);
  std::swap(off, w->w_curoff);
  movepos(w, 0, POS_CURSOR, Move::BY, Fit::GRID);
  std::swap(line, w->w_curline);
  std::swap(off, w->w_curoff);
}

// One position on the buffer and its address before a delete.
struct Tracked {
  Line** line;
  uint16_t* off;
  Addr addr;
  Window* w;     // the window it belongs to; null for a saved position
  PosRole role;
};

std::vector<Tracked> track_positions(Editor& ed, Buffer* b) {
  std::vector<Tracked> out;
  each_position(ed, b, [&](const PositionSlot& p) {
    out.push_back(Tracked{&p.line, &p.off, line_addr(p.line) + p.off, p.window, p.role});
  });
  return out;
}

// After deleting n bytes at address D (deletion point (pl, po)): a position
// at or after D whose byte went (or that was just after the range) goes to
// the deletion point; one further on keeps its byte, which moved down by n
// when it shares the chunk L with the deletion point. Window cursors and
// marks are then put on the unit grid, and a window whose top moved is
// reframed.
void place_after_delete(const std::vector<Tracked>& positions, Addr D, Addr n, const Line* L,
                        bool within, Line* pl, uint16_t po) {
  for (const Tracked& t : positions) {
    if (t.addr < D) continue;
    if (t.addr <= D + n) {
      *t.line = pl;
      *t.off = po;
    } else if (within && *t.line == L) {
      *t.off = static_cast<uint16_t>(*t.off - n);
    }
  }
  for (const Tracked& t : positions) {
    if (t.w == nullptr || t.addr < D) continue;
    if (t.role == PosRole::TOP) {
      reframe(t.w);
    } else if (t.role == PosRole::MARK) {
      align_on_grid(t.w, *t.line, *t.off);
    } else {
      movepos(t.w, 0, POS_CURSOR, Move::BY, Fit::GRID);
    }
  }
}

// Keeps n bytes from (line, off) on in held: bytes of a file-backed chunk by
// reference, any other chunk's by copy.
void hold_range(const Line* line, uint16_t off, Addr n, HeldBytes& held) {
  ConstByteCursor{line, off}.walk(n, [&](const Line* chunk, uint16_t from, uint32_t count) {
    if (chunk->l_kind == LK_MAPPED) {
      held.append_mapped(chunk->l_map, chunk->l_data + from, count);
    } else {
      held.append_own(chunk->l_data + from, count);
    }
  });
}

// Bytes of their own (not file-backed) in n bytes from (line, off) on.
Addr own_in_range(const Line* line, uint16_t off, Addr n) {
  Addr own = 0;
  ConstByteCursor{line, off}.walk(n, [&](const Line* chunk, uint16_t, uint32_t count) {
    if (chunk->l_kind != LK_MAPPED) own += count;
  });
  return own;
}

// Copies up to n bytes from (line, off) on into held.
void hold_copy(const Line* line, uint16_t off, Addr n, HeldBytes& held) {
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  bytes.resize(static_cast<size_t>(ConstByteCursor{line, off}.read(bytes.data(), static_cast<uint32_t>(bytes.size()))));
  held.append_own(bytes.data(), bytes.size());
}

}  // namespace

Result buffer_delete(Editor& ed, Buffer* b, Addr at, Addr n, Buffer* save_to, HeldBytes* taken) {
  if (size_locked(ed, b, LOCKED_DELETE)) return FALSE;
  Line* L = nullptr;
  uint16_t k = 0;
  locate(ed, b, at, L, k);
  const Addr D = line_addr(L) + k;
  const Addr E = buffer_end(b);
  if (E <= D || n == 0) return TRUE;
  n = std::min(n, E - D);
  // The range's records are all made before anything is taken, so that no
  // walk below runs short of memory halfway.
  if (ConstByteCursor{L, k}.walk(n, [](const Line*, uint16_t, uint32_t) {}) < n) return FALSE;
  Line* P = L->l_prev;

  // The bytes go to the history (or to the caller) before any of them goes.
  const bool record = taken == nullptr && history_wanted(ed, b);
  HeldBytes held;
  if (taken != nullptr) {
    hold_range(L, k, n, *taken);
  } else if (record) {
    if (own_in_range(L, k, n) > ed.store.undo_limit) {
      history_note(ed, b, STEP_DELETE, D, n, HeldBytes{});  // too big to keep: the history lets go
    } else {
      hold_range(L, k, n, held);
    }
  }
  const std::vector<Tracked> positions = track_positions(ed, b);

  const bool within = k + n < L->l_used;
  if (within) {
    // From the start of a file-backed chunk the file's bytes stay where they
    // are and the chunk starts further on; anywhere else it needs its own.
    const bool move_start = L->l_kind == LK_MAPPED && k == 0;
    if (!move_start && line_own(ed, b, L) != TRUE) return FALSE;
    if (save_to != nullptr) {
      for (Addr i = 0; i < n; ++i) {
        if (save_byte(ed, save_to, L->l_data[k + i]) != TRUE) return FALSE;
      }
    }
    if (move_start) {
      L->l_data += n;
      L->l_size = static_cast<uint16_t>(L->l_size - n);
    } else {
      std::memmove(L->l_data + k, L->l_data + k + n, L->l_used - (k + n));
    }
    L->l_used = static_cast<uint16_t>(L->l_used - n);
  } else if (delete_across(ed, b, L, k, n, save_to) != TRUE) {
    return FALSE;
  }
  // From the last chunk whose end moved: L when it keeps bytes, else the one before.
  renumber(within || k > 0 ? L : P);

  // The deletion point: the byte that followed the range, or the end.
  Line* pl = L;
  uint16_t po = k;
  if (!within && k == 0) {
    pl = P;
    po = P->l_used;
  }
  normalize(pl, po);
  place_after_delete(positions, D, n, L, within, pl, po);

  buffer_mark_changed(ed, b, WF_EDIT);
  // The history first: the step keeps what the changed ranges were.
  if (record && !held.empty()) history_note(ed, b, STEP_DELETE, D, n, std::move(held));
  changes_note(ed, b, STEP_DELETE, D, n);
  edit_announce(ed, EditNotice{b, EditKind::DELETED, D, n});
  return TRUE;
}

Addr buffer_overwrite(Editor& ed, Buffer* b, Addr at, const uint8_t* bytes, const uint8_t* keep, Addr n,
                      HeldBytes* old) {
  Line* line = nullptr;
  uint16_t off = 0;
  locate(ed, b, at, line, off);
  const Addr start = line_addr(line) + off;
  n = std::min(n, buffer_end(b) - std::min(buffer_end(b), start));
  if (n == 0) return 0;
  const bool record = old == nullptr && history_wanted(ed, b);
  HeldBytes replaced;
  HeldBytes& keep_old = old != nullptr ? *old : replaced;
  if (old != nullptr || record) hold_copy(line, off, n, keep_old);

  Addr written = 0;
  const Addr done = ByteCursor{line, off}.walk(n, [&](Line* chunk, uint16_t from, uint32_t count) {
    if (line_own(ed, b, chunk) != TRUE) return false;
    uint8_t* to = chunk->l_data + from;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t mask = keep != nullptr ? keep[written + i] : 0;
      to[i] = static_cast<uint8_t>((bytes[written + i] & ~mask) | (to[i] & mask));
    }
    written += count;
    return true;
  });
  if (done == 0) return 0;
  keep_old.truncate_own(static_cast<size_t>(done));
  buffer_mark_changed(ed, b, WF_ROW);
  if (record) history_note(ed, b, STEP_OVERWRITE, start, done, std::move(replaced));
  changes_note(ed, b, STEP_OVERWRITE, start, done);
  edit_announce(ed, EditNotice{b, EditKind::REPLACED, start, done});
  return done;
}

Addr buffer_read(const Buffer* b, Addr at, uint8_t* out, Addr n) {
  Line* line = nullptr;
  uint16_t off = 0;
  locate_by_index(b, at, line, off);
  return ConstByteCursor{line, off}.read(out, static_cast<uint32_t>(std::min<Addr>(n, UINT32_MAX)));
}

void buffer_mark_changed(Editor& ed, Buffer* b, uint8_t flags) {
  if (b == nullptr) return;
  if (b->b_windows != 1) flags = WF_HARD;
  if ((b->b_flags & BF_CHANGED) == 0) {
    b->b_flags |= BF_CHANGED;
    flags |= WF_MODE;
  }
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer == b) w->w_flags |= flags;
  }
}

void buffer_empty(Editor& ed, Buffer* b) {
  Line* header = b->b_header;
  const Addr base = line_addr(header);
  const Addr size = buffer_end(b) - base;
  while (header->l_next != header) line_free(ed, b, header->l_next);
  if (size != 0) edit_announce(ed, EditNotice{b, EditKind::DELETED, base, size});
}

}  // namespace zimb
