// The store core: insert (copies of a byte, a block of bytes, or bytes kept
// aside), delete (into another buffer or not) and overwrite under a mask, at
// an address of any buffer. Each keeps every position on the buffer on the
// bytes it showed, renumbers the ring once, allocates every chunk it needs
// before it changes a byte, and hands the change to the undo history.
#include "store/buffer_edit.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "editor.h"
#include "platform/file_mapping.h"
#include "store/buffer_list.h"
#include "store/byte_cursor.h"
#include "store/held_bytes.h"
#include "store/history.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

namespace {

const char* const LOCKED_INSERT = "ERROR: This is size locked, cannot insert.";
const char* const LOCKED_DELETE = "ERROR: This is size locked, cannot delete.";

// What an insert stores: n copies of one byte, or a block of bytes.
struct Source {
  const uint8_t* data;  // null for copies of fill
  uint8_t fill;

  // Stores count bytes of the source, starting at its byte `from`, at `to`.
  void copy(uint8_t* to, Addr from, uint32_t count) const {
    if (count == 0) return;
    if (data != nullptr) {
      std::memcpy(to, data + from, count);
    } else {
      std::memset(to, fill, count);
    }
  }
};

bool size_locked(Editor& ed, const Buffer* b, const char* message) {
  if ((b->b_flags & BF_SIZELOCK) == 0) return false;
  echo_message(ed, message);
  return true;
}

// The pattern entry's record is the only chunk of a ring without
// bookkeeping; it is never split, freed or grown.
bool is_pattern(const Buffer* b) { return b->b_type == BT_PATTERN; }

// Calls fn(line, off) on every position on b: the top, cursor and mark of
// each listed window that shows it, and its saved cursor and mark. (The
// pattern entry's window is not listed: its commands place it.)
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
// is not the last, names the same byte as offset 0 of the next chunk. (The
// cursor knows the header without being told.)
void normalize(Line*& line, uint16_t& off, const Line* /*header*/) {
  ByteCursor at{line, off};
  at.settle();
  line = at.line;
  off = at.off;
}

// The chunk and offset of address at in b (the end of the last chunk at the
// end, the header of an empty ring), found through the ring's index.
void locate_by_index(const Buffer* b, Addr at, Line*& line, uint16_t& off) {
  Line* header = b->b_header;
  if (header->l_ring != nullptr) {
    line_at(header, at, line, off);
    normalize(line, off, header);
    return;
  }
  line = header->l_next;  // the pattern record, or the header when unlinked
  off = static_cast<uint16_t>(std::min<Addr>(at, line->l_used));
}

// The same, but a cursor on b at that address gives it at once, so edits at
// a cursor never consult the index (which a split makes old, and rebuilding
// it walks every chunk).
void locate(const Editor& ed, Buffer* b, Addr at, Line*& line, uint16_t& off) {
  auto at_cursor = [&](const Window* w) {
    if (w == nullptr || w->w_buffer != b || line_addr(w->w_curline) + w->w_curoff != at) return false;
    line = w->w_curline;
    off = w->w_curoff;
    normalize(line, off, b->b_header);
    return true;
  };
  if (at_cursor(ed.store.current_window)) return;
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (at_cursor(w)) return;
  }
  locate_by_index(b, at, line, off);
}

// After an insert at (L, k): a position exactly at the insertion point goes to
// the first inserted byte (first_line, first_off); one after it on L follows
// its byte to (tail, off + delta). Positions elsewhere keep their bytes as
// they are.
void follow_insert(Editor& ed, Buffer* b, const Line* L, uint16_t k, Line* first_line, uint16_t first_off,
                   Line* tail, int32_t delta) {
  each_position(ed, b, [&](Line*& line, uint16_t& off) {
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

void set_end(EditEnd* end, Line* line, uint16_t off) {
  if (end == nullptr) return;
  end->line = line;
  end->off = off;
}

// The bytes fit in the chunk: open a gap at k and fill it.
void insert_in_place(Editor& ed, Buffer* b, Line* L, uint16_t k, uint32_t n, const Source& src, EditEnd* end) {
  std::memmove(L->l_data + k + n, L->l_data + k, size_t{L->l_used} - k);
  src.copy(L->l_data + k, 0, n);
  L->l_used = static_cast<uint16_t>(L->l_used + n);
  follow_insert(ed, b, L, k, L, k, L, static_cast<int32_t>(n));
  set_end(end, L, static_cast<uint16_t>(k + n));
  renumber(L);
}

// Into an empty buffer: one chunk with n bytes and the insert slack, numbered
// from the buffer's base address (the header's l_addr).
Result insert_into_empty(Editor& ed, Buffer* b, uint32_t n, const Source& src, EditEnd* end) {
  Line* header = b->b_header;
  Line* S = line_split(ed, header, 0, static_cast<uint16_t>(n + ed.store.insert_slack));
  if (S == nullptr) return FALSE;
  src.copy(S->l_data, 0, n);
  S->l_used = static_cast<uint16_t>(n);
  renumber(header);
  follow_insert(ed, b, header, 0, S, 0, S, 0);
  set_end(end, S, static_cast<uint16_t>(n));
  return TRUE;
}

// The bytes do not fit: split L at k into a chunk S with room for the tail,
// the bytes and the insert slack; the first byte goes at L's offset k (its
// spare byte when k is l_size), the others at the start of S.
Result insert_split(Editor& ed, Buffer* b, Line* L, uint16_t k, uint32_t n, const Source& src, EditEnd* end) {
  const uint16_t count = static_cast<uint16_t>(L->l_used - k);
  Line* S = line_split(ed, L, k, static_cast<uint16_t>(n + ed.store.insert_slack));
  if (S == nullptr) return FALSE;
  src.copy(L->l_data + k, 0, 1);
  L->l_used = static_cast<uint16_t>(k + 1);
  std::memmove(S->l_data + n - 1, S->l_data, count);
  src.copy(S->l_data, 1, n - 1);
  S->l_used = static_cast<uint16_t>(count + n - 1);
  follow_insert(ed, b, L, k, L, k, S, static_cast<int32_t>(n) - 1 - k);
  set_end(end, S, static_cast<uint16_t>(n - 1));
  renumber(L);
  return TRUE;
}

// New chunks, filled and chained through l_next/l_prev, not yet linked.
struct Chain {
  Line* head = nullptr;
  Line* tail = nullptr;

  void add(Line* c) {
    c->l_prev = tail;
    c->l_next = nullptr;
    if (tail != nullptr) tail->l_next = c;
    if (head == nullptr) head = c;
    tail = c;
  }
  void release() {
    for (Line* c = head; c != nullptr;) {
      Line* next = c->l_next;
      line_release(c);
      c = next;
    }
    head = tail = nullptr;
  }
};

// Appends n bytes of src (from its byte `from` on) to the chain in chunks of
// read_chunk_size bytes; the last gets the insert slack as room when asked.
// False when a chunk could not be had (the chain holds what found room).
bool chain_source(Editor& ed, const Source& src, Addr from, Addr n, bool slack_last, Chain& chain) {
  const uint32_t pack = std::clamp<uint32_t>(ed.store.read_chunk_size, 1, MAX_CHUNK);
  for (Addr got = 0; got < n;) {
    const auto piece = static_cast<uint32_t>(std::min<Addr>(pack, n - got));
    uint32_t capacity = piece;
    if (got + piece == n && slack_last) capacity = std::min<uint32_t>(piece + ed.store.insert_slack, MAX_CHUNK);
    Line* c = line_alloc(ed, static_cast<uint16_t>(capacity));
    if (c == nullptr) return false;
    src.copy(c->l_data, from + got, piece);
    c->l_used = static_cast<uint16_t>(piece);
    chain.add(c);
    got += piece;
  }
  return true;
}

// Appends bytes kept aside to the chain: own runs as new chunks, file-backed
// pieces as chunks that read the file's mapping.
bool chain_held(Editor& ed, const HeldBytes& held, Chain& chain) {
  bool ok = true;
  const Addr piece_max = std::clamp<Addr>(ed.store.mapped_chunk_size, 1, MAX_CHUNK);
  held.each([&](const uint8_t* bytes, size_t n, FileMapping* map) {
    if (!ok) return;
    if (map == nullptr) {
      ok = chain_source(ed, Source{bytes, 0}, 0, n, false, chain);
      return;
    }
    for (size_t done = 0; done < n && ok;) {
      const auto piece = static_cast<uint16_t>(std::min<Addr>(piece_max, n - done));
      Line* c = alloc_permit(ed) ? line_make_mapped(map, bytes + done, piece) : nullptr;
      if (c == nullptr) {
        alloc_failed(ed, piece);
        ok = false;
        return;
      }
      chain.add(c);
      done += piece;
    }
  });
  return ok;
}

// Whether an insert at (L, k) splits L: not in an empty ring, nor at the
// start or the end of a chunk.
bool splits(const Buffer* b, const Line* L, uint16_t k) { return L != b->b_header && k > 0 && k < L->l_used; }

// The chunk that takes L's bytes from k on when an insert splits L, with the
// insert slack as room; allocated before anything else, so that an insert
// that cannot have it changes nothing. False when it cannot be had.
bool alloc_tail(Editor& ed, const Buffer* b, const Line* L, uint16_t k, Line*& T) {
  T = nullptr;
  if (!splits(b, L, k)) return true;
  // count is below l_used, so at most MAX_CHUNK: the slack is what is left.
  const uint32_t count = uint32_t{L->l_used} - k;
  const uint32_t slack = ed.store.insert_slack;
  T = line_alloc(ed, static_cast<uint16_t>(count + std::min(slack, MAX_CHUNK - count)));
  return T != nullptr;
}

// Links a chain in at (L, k): the tail of L (from k on) moves into T (from
// alloc_tail), L's free room takes the first `first` bytes of src and the
// chain goes between L and T. At the start of a chunk nothing is split: the
// chain goes before it. `failed` says the chain is short; the result is
// FALSE then, after the bytes that found room are in.
Result link_chain(Editor& ed, Buffer* b, Line* L, uint16_t k, Line* T, uint32_t first, const Source& src,
                  Chain& chain, bool failed, EditEnd* end) {
  const Line* header = b->b_header;
  const bool empty = L == header;
  const bool at_start = !empty && k == 0;
  const bool split = T != nullptr;
  const uint32_t count = empty ? 0 : uint32_t{L->l_used} - k;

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
  for (Line* c = chain.head, *after = anchor; c != nullptr;) {
    Line* next = c->l_next;
    ring_link_after(after, c);
    after = c;
    c = next;
  }

  // Where the new bytes end: on the byte that followed the insertion point,
  // or at the end of the buffer.
  Line* end_line = L;
  uint16_t end_off = L->l_used;
  if (T != nullptr || at_start) {
    end_line = T != nullptr ? T : L;
    end_off = 0;
  } else if (chain.tail != nullptr) {
    end_line = chain.tail;
    end_off = chain.tail->l_used;
  }
  Line* first_line = end_line;
  uint16_t first_off = end_off;
  if (first > 0) {
    first_line = L;
    first_off = k;
  } else if (chain.head != nullptr) {
    first_line = chain.head;
    first_off = 0;
  }
  follow_insert(ed, b, L, k, first_line, first_off, split ? T : L, split ? -int32_t{k} : 0);
  set_end(end, end_line, end_off);
  renumber(anchor);
  return failed ? FALSE : TRUE;
}

// Any count of src's bytes at (L, k): L's free room takes the first bytes and
// the rest is packed into new chunks; at the end of the buffer the last new
// chunk gets the slack.
Result insert_bulk(Editor& ed, Buffer* b, Line* L, uint16_t k, Addr n, const Source& src, EditEnd* end) {
  const bool empty = L == b->b_header;
  const bool at_start = !empty && k == 0;
  Line* T = nullptr;
  if (!alloc_tail(ed, b, L, k, T)) return FALSE;
  const Addr room = (empty || at_start || k > L->l_size) ? 0 : Addr{L->l_size} - k;
  const auto first = static_cast<uint32_t>(std::min(n, room));
  Chain chain;
  const bool ok = chain_source(ed, src, first, n - first, T == nullptr && !at_start, chain);
  return link_chain(ed, b, L, k, T, first, src, chain, !ok, end);
}

// Inserts n bytes of src at address at. Small inserts keep the classic chunk
// layout (in place, or one split with the byte in L's spare byte); counts that
// a chunk's 16-bit capacity cannot hold go through insert_bulk. The pattern
// record only ever takes bytes in place, up to its capacity.
Result insert_source(Editor& ed, Buffer* b, Addr at, Addr n, const Source& src, bool classic, EditEnd* end) {
  Line* header = b->b_header;
  if (header->l_ring != nullptr) {
    each_position(ed, b, [header](Line*& line, uint16_t& off) { normalize(line, off, header); });
  }
  Line* L = nullptr;
  uint16_t k = 0;
  locate(ed, b, at, L, k);
  set_end(end, L, k);
  if (n == 0) return TRUE;
  if (is_pattern(b)) {
    if (L == header) return FALSE;
    n = std::min<Addr>(n, Addr{L->l_size} - std::min(L->l_size, L->l_used));
    if (n > 0) insert_in_place(ed, b, L, k, static_cast<uint32_t>(n), src, end);
    return TRUE;
  }
  const uint32_t slack = ed.store.insert_slack;
  if (L != header && line_own(ed, L) != TRUE) return FALSE;
  if (L == header) {
    if (classic && n + slack <= MAX_CHUNK) return insert_into_empty(ed, b, static_cast<uint32_t>(n), src, end);
    return insert_bulk(ed, b, L, k, n, src, end);
  }
  if (Addr{L->l_used} + n <= L->l_size) {
    insert_in_place(ed, b, L, k, static_cast<uint32_t>(n), src, end);
    return TRUE;
  }
  const uint32_t count = uint32_t{L->l_used} - k;
  if (classic && k <= L->l_size && count + n + slack <= MAX_CHUNK) {
    return insert_split(ed, b, L, k, static_cast<uint32_t>(n), src, end);
  }
  return insert_bulk(ed, b, L, k, n, src, end);
}

// The common end of the three inserts: the buffer is marked changed when
// bytes went in, and the history records how many did.
Result after_insert(Editor& ed, Buffer* b, Addr at, Addr size_before, Result result) {
  const Addr added = buffer_end(b) - size_before;
  if (added == 0 && !is_pattern(b)) return result;
  buffer_mark_changed(ed, b, WF_EDIT);
  if (added != 0 && history_wanted(ed, b)) history_note(ed, b, STEP_INSERT, at, added, HeldBytes{});
  return result;
}

// Moves the positions on b that lie on L at or after off onto `to`, which
// took over L's bytes from off on.
void follow_split(Editor& ed, Buffer* b, const Line* L, uint16_t off, Line* to) {
  each_position(ed, b, [&](Line*& line, uint16_t& o) {
    if (line == L && o >= off) {
      line = to;
      o = static_cast<uint16_t>(o - off);
    }
  });
}

// Removes a whole chunk of the deleted range: moved to save_to (linked, not
// copied) or freed.
void drop_chunk(Editor& ed, Line* C, Buffer* save_to) {
  if (save_to == nullptr) {
    line_free(ed, C);
    return;
  }
  ring_unlink(C);
  save_chunk(save_to, C);
}

// Deletes n bytes from (L, k) on that do not all lie in L: both splits come
// first (the end of the range, then the start), then the whole chunks of the
// range go. FALSE when a split fails; no byte has gone then.
Result delete_across(Editor& ed, Buffer* b, Line* L, uint16_t k, Addr n, Buffer* save_to) {
  const Line* header = b->b_header;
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
    follow_split(ed, b, stop, static_cast<uint16_t>(rest), after);
    stop = after;
  }
  Line* C = L;
  if (k > 0) {
    C = line_split(ed, L, k, 0);
    if (C == nullptr) return FALSE;
    renumber(L);
    follow_split(ed, b, L, k, C);
  }
  while (C != stop) {
    Line* next = C->l_next;
    drop_chunk(ed, C, save_to);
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

// One position on the buffer and its address before a delete.
struct Tracked {
  Line** line;
  uint16_t* off;
  Addr addr;
  Window* w;      // the window it belongs to; null for a saved position
  WhichPos which; // cursor (or mark) or top
  bool mark;
};

std::vector<Tracked> track_positions(Editor& ed, Buffer* b) {
  std::vector<Tracked> out;
  auto add = [&](Line*& line, uint16_t& off, Window* w, WhichPos which, bool mark) {
    out.push_back(Tracked{&line, &off, line_addr(line) + off, w, which, mark});
  };
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer != b) continue;
    add(w->w_curline, w->w_curoff, w, POS_CURSOR, false);
    if (w->w_markline != nullptr) add(w->w_markline, w->w_markoff, w, POS_CURSOR, true);
    add(w->w_topline, w->w_topoff, w, POS_TOP, false);
  }
  if (b->b_curline != nullptr) add(b->b_curline, b->b_curoff, nullptr, POS_CURSOR, false);
  if (b->b_markline != nullptr) add(b->b_markline, b->b_markoff, nullptr, POS_CURSOR, true);
  return out;
}

// After deleting n bytes at address D (deletion point (pl, po)): a position
// at or after D whose byte went (or that was just after the range) goes to
// the deletion point; one further on keeps its byte, which moved down by n
// when it shares the chunk L with the deletion point. Window cursors and
// marks are then put on the unit grid, and a window whose top moved is
// reframed.
void place_after_delete(Editor& ed, const std::vector<Tracked>& positions, Addr D, Addr n, const Line* L,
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
    if (t.which == POS_TOP) {
      reframe(ed, t.w);
    } else if (t.mark) {
      align_on_grid(ed, t.w, *t.line, *t.off);
    } else {
      movepos(ed, t.w, 0, POS_CURSOR, true, true);
    }
  }
}

// Keeps n bytes from (line, off) on in held: bytes of a file-backed chunk by
// reference, any other chunk's by copy.
void hold_range(const Buffer* b, const Line* line, uint16_t off, Addr n, HeldBytes& held) {
  const Line* header = b->b_header;
  while (n > 0 && line != header) {
    const Addr piece = std::min<Addr>(n, Addr{line->l_used} - std::min(off, line->l_used));
    if (piece > 0) {
      if (line->l_kind == LK_MAPPED) {
        held.append_mapped(line->l_map, line->l_data + off, static_cast<size_t>(piece));
      } else {
        held.append_own(line->l_data + off, static_cast<size_t>(piece));
      }
    }
    n -= piece;
    line = line->l_next;
    off = 0;
  }
}

// Bytes of their own (not file-backed) in n bytes from (line, off) on.
Addr own_in_range(const Buffer* b, const Line* line, uint16_t off, Addr n) {
  const Line* header = b->b_header;
  Addr own = 0;
  while (n > 0 && line != header) {
    const Addr piece = std::min<Addr>(n, Addr{line->l_used} - std::min(off, line->l_used));
    if (line->l_kind != LK_MAPPED) own += piece;
    n -= piece;
    line = line->l_next;
    off = 0;
  }
  return own;
}

}  // namespace

Result buffer_insert(Editor& ed, Buffer* b, Addr at, const uint8_t* data, Addr n, EditEnd* end) {
  if (n > 0 && size_locked(ed, b, LOCKED_INSERT)) return FALSE;
  const Addr before = buffer_end(b);
  return after_insert(ed, b, at, before, insert_source(ed, b, at, n, Source{data, 0}, false, end));
}

Result buffer_insert_fill(Editor& ed, Buffer* b, Addr at, uint8_t fill, Addr n, EditEnd* end) {
  if (size_locked(ed, b, LOCKED_INSERT)) return FALSE;
  const Addr before = buffer_end(b);
  return after_insert(ed, b, at, before, insert_source(ed, b, at, n, Source{nullptr, fill}, true, end));
}

Result buffer_insert_held(Editor& ed, Buffer* b, Addr at, const HeldBytes& bytes, EditEnd* end) {
  if (bytes.empty()) return TRUE;
  if (size_locked(ed, b, LOCKED_INSERT)) return FALSE;
  const Addr before = buffer_end(b);
  Line* header = b->b_header;
  each_position(ed, b, [header](Line*& line, uint16_t& off) { normalize(line, off, header); });
  Line* L = nullptr;
  uint16_t k = 0;
  locate(ed, b, at, L, k);
  Result result = FALSE;
  Line* T = nullptr;
  if ((L == header || line_own(ed, L) == TRUE) && alloc_tail(ed, b, L, k, T)) {
    Chain chain;
    const bool ok = chain_held(ed, bytes, chain);
    result = link_chain(ed, b, L, k, T, 0, Source{nullptr, 0}, chain, !ok, end);
  }
  return after_insert(ed, b, at, before, result);
}

Result buffer_delete(Editor& ed, Buffer* b, Addr at, Addr n, Buffer* save_to, HeldBytes* taken) {
  if (size_locked(ed, b, LOCKED_DELETE)) return FALSE;
  Line* header = b->b_header;
  Line* L = nullptr;
  uint16_t k = 0;
  locate(ed, b, at, L, k);
  const Addr D = line_addr(L) + k;
  const Addr E = buffer_end(b);
  if (E <= D || n == 0) return TRUE;
  n = std::min(n, E - D);
  // A pattern being typed never reaches the save buffer.
  if (is_pattern(b)) save_to = nullptr;
  Line* P = L->l_prev;

  // The bytes go to the history (or to the caller) before any of them goes.
  const bool record = taken == nullptr && history_wanted(ed, b);
  HeldBytes held;
  if (taken != nullptr) {
    hold_range(b, L, k, n, *taken);
  } else if (record) {
    if (own_in_range(b, L, k, n) > ed.store.undo_limit) {
      history_note(ed, b, STEP_DELETE, D, n, HeldBytes{});  // too big to keep: the history lets go
    } else {
      hold_range(b, L, k, n, held);
    }
  }
  const std::vector<Tracked> positions = track_positions(ed, b);

  // The pattern record is never freed or split: its deletes, up to its last
  // byte, are made in place.
  const bool within = k + n < L->l_used || (is_pattern(b) && k + n <= L->l_used);
  if (within) {
    // From the start of a file-backed chunk the file's bytes stay where they
    // are and the chunk starts further on; anywhere else it needs its own.
    const bool move_start = L->l_kind == LK_MAPPED && k == 0;
    if (!move_start && line_own(ed, L) != TRUE) return FALSE;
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
  normalize(pl, po, header);
  place_after_delete(ed, positions, D, n, L, within, pl, po);

  buffer_mark_changed(ed, b, WF_EDIT);
  if (record && !held.empty()) history_note(ed, b, STEP_DELETE, D, n, std::move(held));
  if (!is_pattern(b) && b != ed.store.list_buffer) list_refresh(ed);
  return TRUE;
}

Addr buffer_overwrite(Editor& ed, Buffer* b, Addr at, const uint8_t* bytes, const uint8_t* keep, Addr n,
                      HeldBytes* old) {
  Line* header = b->b_header;
  Line* line = nullptr;
  uint16_t off = 0;
  locate(ed, b, at, line, off);
  const Addr start = line_addr(line) + off;
  n = std::min(n, buffer_end(b) - std::min(buffer_end(b), start));
  if (n == 0) return 0;
  const bool record = old == nullptr && history_wanted(ed, b);
  HeldBytes replaced;
  HeldBytes& keep_old = old != nullptr ? *old : replaced;
  if (old != nullptr || record) buffer_read_held(b, start, n, keep_old);

  Addr done = 0;
  while (done < n && line != header) {
    if (off >= line->l_used) {
      line = line->l_next;
      off = 0;
      continue;
    }
    if (line_own(ed, line) != TRUE) break;
    const Addr piece = std::min<Addr>(n - done, Addr{line->l_used} - off);
    uint8_t* to = line->l_data + off;
    for (Addr i = 0; i < piece; ++i) {
      const uint8_t mask = keep != nullptr ? keep[done + i] : 0;
      to[i] = static_cast<uint8_t>((bytes[done + i] & ~mask) | (to[i] & mask));
    }
    done += piece;
    off = static_cast<uint16_t>(off + piece);
  }
  if (done == 0) return 0;
  keep_old.truncate_own(static_cast<size_t>(done));
  buffer_mark_changed(ed, b, WF_ROW);
  if (record) history_note(ed, b, STEP_OVERWRITE, start, done, std::move(replaced));
  return done;
}

Addr buffer_read(const Buffer* b, Addr at, uint8_t* out, Addr n) {
  Line* line = nullptr;
  uint16_t off = 0;
  locate_by_index(b, at, line, off);
  const Line* header = b->b_header;
  Addr got = 0;
  while (got < n && line != header) {
    const Addr piece = std::min<Addr>(n - got, Addr{line->l_used} - std::min(off, line->l_used));
    std::memcpy(out + got, line->l_data + off, static_cast<size_t>(piece));
    got += piece;
    line = line->l_next;
    off = 0;
  }
  return got;
}

void buffer_read_held(const Buffer* b, Addr at, Addr n, HeldBytes& held) {
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  bytes.resize(static_cast<size_t>(buffer_read(b, at, bytes.data(), n)));
  held.append_own(bytes.data(), bytes.size());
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
  while (header->l_next != header) line_free(ed, header->l_next);
}

}  // namespace zimb
