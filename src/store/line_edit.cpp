// The primitives that change bytes at the cursor: insert (n copies of a byte,
// or a block of bytes for yanks), delete (into the save buffer or not),
// overwrite and replace under a mask. Each keeps every window's top, cursor
// and mark on the bytes they showed and renumbers the ring once; every chunk
// an operation needs is allocated before it changes a byte.
#include "store/line_edit.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "editor.h"
#include "store/buffer.h"
#include "store/buffer_list.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

namespace {

// What an insert stores: n copies of one byte, or a block of bytes.
struct Source {
  const uint8_t* data;  // null for copies of fill
  uint8_t fill;

  // Stores count bytes of the source, starting at its byte `from`, at `to`.
  void copy(uint8_t* to, uint32_t from, uint32_t count) const {
    if (count == 0) return;
    if (data != nullptr) {
      std::memcpy(to, data + from, count);
    } else {
      std::memset(to, fill, count);
    }
  }
};

bool size_locked(Editor& ed, const char* message) {
  if ((ed.store.current_buffer->b_flags & BF_SIZELOCK) == 0) return false;
  echo_message(ed, message);
  return true;
}

// Calls fn(line, off) on the top, the cursor and the mark (when set) of every
// window on buffer b; the current window's cursor is left out when asked.
template <typename Fn>
void each_position(Editor& ed, const Buffer* b, bool skip_current_cursor, Fn fn) {
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer != b) continue;
    fn(w->w_topline, w->w_topoff);
    if (!(skip_current_cursor && w == ed.store.current_window)) fn(w->w_curline, w->w_curoff);
    if (w->w_markline != nullptr) fn(w->w_markline, w->w_markoff);
  }
}

// A position on the header of a non-empty ring, or at the end of a chunk that
// is not the last, names the same byte as offset 0 of the next chunk.
void normalize(Line*& line, uint16_t& off, const Line* header) {
  while (line->l_next != header && off >= line->l_used) {
    line = line->l_next;
    off = 0;
  }
}

// After an insert at (L, k): a position exactly at the insertion point goes to
// the first inserted byte (first_line, first_off); one after it on L follows
// its byte to (tail, off + delta). Positions elsewhere keep their bytes as they
// are. The current window's cursor is placed by the caller.
void follow_insert(Editor& ed, const Line* L, uint16_t k, Line* first_line,
                   uint16_t first_off, Line* tail, int32_t delta) {
  each_position(ed, ed.store.current_buffer, true, [&](Line*& line, uint16_t& off) {
    if (line != L || off < k) return;
    if (off == k) {
      line = first_line;
      off = first_off;
    } else {
      line = tail;
      off = static_cast<uint16_t>(off + delta);
    }
  });
}


// The bytes fit in the cursor chunk: open a gap at k and fill it.
void insert_in_place(Editor& ed, Line* L, uint16_t k, uint32_t n, const Source& src) {
  std::memmove(L->l_data + k + n, L->l_data + k, size_t{L->l_used} - k);
  src.copy(L->l_data + k, 0, n);
  L->l_used = static_cast<uint16_t>(L->l_used + n);
  follow_insert(ed, L, k, L, k, L, static_cast<int32_t>(n));
  Window* w = ed.store.current_window;
  w->w_curline = L;
  w->w_curoff = static_cast<uint16_t>(k + n);
  renumber(L);
}

// Into an empty buffer: one chunk with n bytes and the insert slack, numbered
// from the buffer's base address (the header's l_addr).
Result insert_into_empty(Editor& ed, Line* header, uint32_t n, const Source& src) {
  Line* S = line_split(ed, header, 0, static_cast<uint16_t>(n + ed.store.insert_slack));
  if (S == nullptr) return FALSE;
  src.copy(S->l_data, 0, n);
  S->l_used = static_cast<uint16_t>(n);
  renumber(header);
  follow_insert(ed, header, 0, S, 0, S, 0);
  Window* w = ed.store.current_window;
  w->w_curline = S;
  w->w_curoff = static_cast<uint16_t>(n);
  return TRUE;
}

// The bytes do not fit: split L at k into a chunk S with room for the tail,
// the bytes and the insert slack; the first byte goes at L's offset k (its
// spare byte when k is l_size), the others at the start of S.
Result insert_split(Editor& ed, Line* L, uint16_t k, uint32_t n, const Source& src) {
  const uint16_t count = static_cast<uint16_t>(L->l_used - k);
  Line* S = line_split(ed, L, k, static_cast<uint16_t>(n + ed.store.insert_slack));
  if (S == nullptr) return FALSE;
  src.copy(L->l_data + k, 0, 1);
  L->l_used = static_cast<uint16_t>(k + 1);
  std::memmove(S->l_data + n - 1, S->l_data, count);
  src.copy(S->l_data, 1, n - 1);
  S->l_used = static_cast<uint16_t>(count + n - 1);
  follow_insert(ed, L, k, L, k, S, static_cast<int32_t>(n) - 1 - k);
  Window* w = ed.store.current_window;
  w->w_curline = S;
  w->w_curoff = static_cast<uint16_t>(n - 1);
  renumber(L);
  return TRUE;
}

// Any count: the tail of L (from k on) moves into a chunk T of its own with
// the insert slack, L's free room takes the first bytes and the rest is packed
// into new chunks of read_chunk_size bytes between L and T. At the start of a
// chunk nothing is split: the new chunks go before it. At the end of the
// buffer the last new chunk gets the slack instead. All chunks are allocated
// before anything changes; when one cannot be had, the bytes that found room
// are inserted and FALSE returned (FALSE with no change when T cannot be had).
Result insert_bulk(Editor& ed, Line* L, uint16_t k, uint32_t n, const Source& src) {
  const Line* header = ed.store.current_buffer->b_header;
  const uint32_t slack = ed.store.insert_slack;
  const bool empty = L == header;
  const bool at_start = !empty && k == 0;
  const bool split = !empty && k > 0 && k < L->l_used;
  const uint32_t count = empty ? 0 : uint32_t{L->l_used} - k;

  Line* T = nullptr;
  if (split) {
    // count is below l_used, so at most MAX_CHUNK: the slack is what is left.
    T = line_alloc(ed, static_cast<uint16_t>(count + std::min(slack, MAX_CHUNK - count)));
    if (T == nullptr) return FALSE;
  }
  const uint32_t room = (empty || at_start || k > L->l_size) ? 0 : uint32_t{L->l_size} - k;
  const uint32_t first = std::min(n, room);
  const uint32_t rest = n - first;
  const uint32_t pack = std::clamp<uint32_t>(ed.store.read_chunk_size, 1, MAX_CHUNK);

  // New chunks, filled and chained through l_next/l_prev, not yet linked.
  Line* chain_head = nullptr;
  Line* chain_tail = nullptr;
  uint32_t got = 0;
  bool failed = false;
  while (got < rest) {
    const uint32_t piece = std::min(pack, rest - got);
    uint32_t capacity = piece;
    if (got + piece == rest && T == nullptr && !at_start) {
      capacity = std::min(piece + slack, MAX_CHUNK);
    }
    Line* c = line_alloc(ed, static_cast<uint16_t>(capacity));
    if (c == nullptr) {
      failed = true;
      break;
    }
    src.copy(c->l_data, first + got, piece);
    c->l_used = static_cast<uint16_t>(piece);
    c->l_prev = chain_tail;
    if (chain_tail != nullptr) chain_tail->l_next = c;
    if (chain_head == nullptr) chain_head = c;
    chain_tail = c;
    got += piece;
  }

  // From here on nothing is allocated.
  if (T != nullptr) {
    std::memcpy(T->l_data, L->l_data + k, count);
    T->l_used = static_cast<uint16_t>(count);
    L->l_used = k;
    ring_link_after(L, T);
  }
  if (first > 0) {
    src.copy(L->l_data + k, 0, first);
    L->l_used = static_cast<uint16_t>(L->l_used + first);
  }
  Line* anchor = at_start ? L->l_prev : L;
  for (Line* c = chain_head, *after = anchor; c != nullptr;) {
    Line* next = c == chain_tail ? nullptr : c->l_next;
    ring_link_after(after, c);
    after = c;
    c = next;
  }

  // Where the cursor ends: on the byte that followed the insertion point, or
  // at the end of the buffer.
  Line* cur_line = L;
  uint16_t cur_off = L->l_used;
  if (T != nullptr || at_start) {
    cur_line = T != nullptr ? T : L;
    cur_off = 0;
  } else if (chain_tail != nullptr) {
    cur_line = chain_tail;
    cur_off = chain_tail->l_used;
  }
  Line* first_line = cur_line;
  uint16_t first_off = cur_off;
  if (first > 0) {
    first_line = L;
    first_off = k;
  } else if (chain_head != nullptr) {
    first_line = chain_head;
    first_off = 0;
  }
  follow_insert(ed, L, k, first_line, first_off, split ? T : L, split ? -int32_t{k} : 0);
  Window* w = ed.store.current_window;
  w->w_curline = cur_line;
  w->w_curoff = cur_off;
  renumber(anchor);
  if (!failed) return TRUE;
  // The failed allocation redrew the screen as it was; show the change too.
  mark_changed(ed, WF_EDIT);
  return FALSE;
}

// Inserts n bytes of src at the cursor. Small inserts keep the classic chunk
// layout (in place, or one split with the byte in L's spare byte); counts that
// a chunk's 16-bit capacity cannot hold go through insert_bulk.
Result insert_at_cursor(Editor& ed, uint32_t n, const Source& src, bool classic) {
  Buffer* b = ed.store.current_buffer;
  const Line* header = b->b_header;
  each_position(ed, b, false, [header](Line*& line, uint16_t& off) { normalize(line, off, header); });
  if (n == 0) return TRUE;
  Window* w = ed.store.current_window;
  Line* L = w->w_curline;
  const uint16_t k = w->w_curoff;
  const uint32_t slack = ed.store.insert_slack;
  if (L != header && line_own(ed, L) != TRUE) return FALSE;
  if (L == header) {
    if (classic && n + slack <= MAX_CHUNK) return insert_into_empty(ed, L, n, src);
    return insert_bulk(ed, L, k, n, src);
  }
  if (uint32_t{L->l_used} + n <= L->l_size) {
    insert_in_place(ed, L, k, n, src);
    return TRUE;
  }
  const uint32_t count = uint32_t{L->l_used} - k;
  if (classic && k <= L->l_size && count + n + slack <= MAX_CHUNK) {
    return insert_split(ed, L, k, n, src);
  }
  return insert_bulk(ed, L, k, n, src);
}

// Moves the positions of windows on the current buffer that lie on L at or
// after off onto `to`, which took over L's bytes from off on.
void follow_split(Editor& ed, const Line* L, uint16_t off, Line* to) {
  each_position(ed, ed.store.current_buffer, false, [&](Line*& line, uint16_t& o) {
    if (line == L && o >= off) {
      line = to;
      o = static_cast<uint16_t>(o - off);
    }
  });
}

// Removes a whole chunk of the deleted range: into the save buffer (linked,
// not copied) or freed.
void drop_chunk(Editor& ed, Line* C, bool save) {
  if (!save) {
    line_free(ed, C);
    return;
  }
  ring_unlink(C);
  save_chunk(ed.store.save_buffer, C);
}

// Deletes n bytes from (L, k) on that do not all lie in L: both splits come
// first (the end of the range, then the cursor), then the whole chunks of the
// range go. FALSE when a split fails; no byte has gone then.
Result delete_across(Editor& ed, Line* L, uint16_t k, Addr n, bool save) {
  const Line* header = ed.store.current_buffer->b_header;
  Addr rest = n - (Addr{L->l_used} - k);
  Line* stop = L->l_next;
  while (rest > 0 && stop != header && rest >= stop->l_used) {
    rest -= stop->l_used;
    stop = stop->l_next;
  }
  if (rest > 0) {  // the range ends inside `stop`, which keeps its head
    Line* after = line_split(ed, stop, static_cast<uint16_t>(rest), 0);
    if (after == nullptr) return FALSE;
    renumber(stop);
    follow_split(ed, stop, static_cast<uint16_t>(rest), after);
    stop = after;
  }
  Line* C = L;
  if (k > 0) {
    C = line_split(ed, L, k, 0);
    if (C == nullptr) return FALSE;
    renumber(L);
    follow_split(ed, L, k, C);
  }
  while (C != stop) {
    Line* next = C->l_next;
    drop_chunk(ed, C, save);
    C = next;
  }
  return TRUE;
}

// Puts a window's cursor or mark, whose byte may have moved, on the unit grid
// as a clamped move of the cursor would.
void align_on_grid(Editor& ed, Window* w, Line*& line, uint16_t& off) {
  std::swap(line, w->w_curline);
  std::swap(off, w->w_curoff);
  movepos(ed, w, 0, POS_CURSOR, true, true);
  std::swap(line, w->w_curline);
  std::swap(off, w->w_curoff);
}

// After deleting n bytes at address D (deletion point (pl, po)): a position of
// stored address a in the range, or just after it, goes to the deletion point;
// one further on keeps its byte, which moved down by n when it shares the
// chunk L with the cursor.
void place_after_delete(Line*& line, uint16_t& off, Addr a, Addr D, Addr n,
                        const Line* L, bool within, Line* pl, uint16_t po) {
  if (a <= D + n) {
    line = pl;
    off = po;
  } else if (within && line == L) {
    off = static_cast<uint16_t>(off - n);
  }
}

// Fixes every window on the current buffer from the addresses stored before
// the delete: cursors and marks at or after D keep their bytes (or go to the
// deletion point) and are put on the unit grid; a top at or after D does the
// same and the window is reframed.
void fix_windows_after_delete(Editor& ed, Addr D, Addr n, const Line* L, bool within,
                              Line* pl, uint16_t po) {
  Buffer* b = ed.store.current_buffer;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer != b) continue;
    if (w->w_curaddr >= D) {
      place_after_delete(w->w_curline, w->w_curoff, w->w_curaddr, D, n, L, within, pl, po);
      movepos(ed, w, 0, POS_CURSOR, true, true);
    }
    if (w->w_markline != nullptr && w->w_markaddr >= D) {
      place_after_delete(w->w_markline, w->w_markoff, w->w_markaddr, D, n, L, within, pl, po);
      align_on_grid(ed, w, w->w_markline, w->w_markoff);
    }
    if (w->w_topaddr >= D) {
      place_after_delete(w->w_topline, w->w_topoff, w->w_topaddr, D, n, L, within, pl, po);
      reframe(ed, w);
    }
  }
}

}  // namespace

// Inserts n copies of byte at the cursor; the cursor ends after them. FALSE
// (nothing changed but the changed flag) when a chunk cannot be allocated, or
// after a message when the buffer is size locked.
Result line_insert(Editor& ed, uint16_t n, uint8_t byte) {
  if (size_locked(ed, "ERROR: This is size locked, cannot insert.")) return FALSE;
  mark_changed(ed, WF_EDIT);
  return insert_at_cursor(ed, n, Source{nullptr, byte}, true);
}

void kill_start(Editor& ed) {
  if (ed.store.reading_pattern) return;
  // Changes typed into the save buffer are kept if the user says so; the kill
  // then adds to them.
  if ((ed.cmd.last_flag & TF_KILL) == 0 && ed.store.save_buffer != nullptr)
    (void)buffer_clear(ed, ed.store.save_buffer);
  ed.cmd.this_flag |= TF_KILL;
}


Result line_insert_bytes(Editor& ed, const uint8_t* data, uint32_t n) {
  if (size_locked(ed, "ERROR: This is size locked, cannot insert.")) return FALSE;
  mark_changed(ed, WF_EDIT);
  if (n == 0) return TRUE;
  return insert_at_cursor(ed, n, Source{data, 0}, false);
}

// Deletes n bytes from the cursor on (cut at the end of the buffer), handing
// them to the save buffer when save is set. TRUE also when the cursor is at
// the end (nothing to delete). FALSE after a message when the buffer is size
// locked, and FALSE with no byte removed when a byte cannot be saved or a
// chunk cannot be split. A shown buffer list is rebuilt afterwards.
Result line_delete(Editor& ed, Addr n, bool save) {
  if (size_locked(ed, "ERROR: This is size locked, cannot delete.")) return FALSE;
  mark_changed(ed, WF_EDIT);
  Buffer* b = ed.store.current_buffer;
  Line* header = b->b_header;
  Window* cw = ed.store.current_window;
  normalize(cw->w_curline, cw->w_curoff, header);
  Line* L = cw->w_curline;
  const uint16_t k = cw->w_curoff;
  Line* P = L->l_prev;
  const Addr D = line_addr(L) + k;
  const Addr E = buffer_end(b);
  if (E <= D) return TRUE;
  n = std::min(n, E - D);
  // A pattern being typed never reaches the save buffer.
  if (ed.store.save_buffer == nullptr || ed.store.reading_pattern) save = false;

  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    w->w_curaddr = cursor_addr(w);
    if (w->w_markline != nullptr) w->w_markaddr = line_addr(w->w_markline) + w->w_markoff;
    w->w_topaddr = top_addr(w);
  }

  // A pattern record is the scratch ring's only chunk and is never freed or
  // split: its deletes, up to its last byte, are made in place.
  const bool within = k + n < L->l_used || (ed.store.reading_pattern && k + n <= L->l_used);
  if (within) {
    // From the start of a file-backed chunk the file's bytes stay where they
    // are and the chunk starts further on; anywhere else it needs its own.
    const bool move_start = L->l_kind == LK_MAPPED && k == 0;
    if (!move_start && line_own(ed, L) != TRUE) return FALSE;
    if (save) {
      for (Addr i = 0; i < n; ++i) {
        if (save_byte(ed, ed.store.save_buffer, L->l_data[k + i]) != TRUE) return FALSE;
      }
    }
    if (move_start) {
      L->l_data += n;
      L->l_size = static_cast<uint16_t>(L->l_size - n);
    } else {
      std::memmove(L->l_data + k, L->l_data + k + n, L->l_used - (k + n));
    }
    L->l_used = static_cast<uint16_t>(L->l_used - n);
  } else if (delete_across(ed, L, k, n, save) != TRUE) {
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
  normalize(pl, po, header);
  fix_windows_after_delete(ed, D, n, L, within, pl, po);

  if (!ed.store.reading_pattern) list_refresh(ed);
  return TRUE;
}

// Stores byte at the cursor n times, stepping after each. The bytes must
// exist; at the end of the buffer it stops rather than write past the data.
void line_overwrite(Editor& ed, uint16_t n, uint8_t byte) {
  mark_changed(ed, WF_ROW);
  Window* w = ed.store.current_window;
  const Line* header = ed.store.current_buffer->b_header;
  for (uint16_t i = 0; i < n; ++i) {
    normalize(w->w_curline, w->w_curoff, header);
    if (w->w_curoff >= w->w_curline->l_used) return;
    if (line_own(ed, w->w_curline) != TRUE) return;
    w->w_curline->l_data[w->w_curoff] = byte;
    movepos(ed, w, 1, POS_CURSOR, false, true);
  }
}

// Replaces the len bytes at the cursor by the replacement's bytes: each byte
// takes the replacement's bits where the mask has 0 bits and keeps the bits of
// the byte at the same place where it has 1 bits. When the lengths differ the
// buffer grows (by spaces) or shrinks after the shorter of the two, so every
// matched byte meets the replacement byte at its own place. The cursor stays on
// the first byte. FALSE, with the cursor back on it, when the size cannot
// change (size lock, or no memory).
Result line_replace(Editor& ed, uint16_t len, const Line* replacement, const Line* mask) {
  Window* w = ed.store.current_window;
  const Addr start = cursor_addr(w);
  const uint16_t r = replacement->l_used;
  if (r != len) {
    const uint16_t common = std::min(r, len);
    movepos(ed, w, static_cast<int64_t>(start + common), POS_CURSOR, false, false);
    const Result resized = r < len ? line_delete(ed, len - r, false)
                                   : line_insert(ed, static_cast<uint16_t>(r - len), ' ');
    if (resized != TRUE) {
      movepos(ed, w, static_cast<int64_t>(start), POS_CURSOR, false, false);
      return FALSE;
    }
  }
  movepos(ed, w, static_cast<int64_t>(start), POS_CURSOR, false, false);
  Line* const start_line = w->w_curline;
  const uint16_t start_off = w->w_curoff;
  const Line* header = ed.store.current_buffer->b_header;
  for (uint16_t i = 0; i < r; ++i) {
    normalize(w->w_curline, w->w_curoff, header);
    if (w->w_curoff >= w->w_curline->l_used) break;
    if (line_own(ed, w->w_curline) != TRUE) {
      w->w_curline = start_line;
      w->w_curoff = start_off;
      mark_changed(ed, WF_HARD);
      return FALSE;
    }
    const uint8_t keep = (mask != nullptr && i < mask->l_used) ? mask->l_data[i] : 0;
    uint8_t& c = w->w_curline->l_data[w->w_curoff];
    c = static_cast<uint8_t>((replacement->l_data[i] & ~keep) | (c & keep));
    movepos(ed, w, 1, POS_CURSOR, false, true);
  }
  w->w_curline = start_line;
  w->w_curoff = start_off;
  mark_changed(ed, WF_HARD);
  return TRUE;
}

}  // namespace zimb
