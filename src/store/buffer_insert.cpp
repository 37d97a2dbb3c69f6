// The store core's inserts: copies of a byte, a block of bytes, or bytes kept
// aside, at an address of any buffer. Small inserts keep the chunk layout of
// typing (in place, or one split with room to grow); larger ones link a chain
// of new chunks, allocated before any byte changes. Every position on the
// buffer keeps its byte, and the history records how many bytes went in.
#include <algorithm>
#include <cstring>

#include "editor.h"
#include "store/buffer_edit.h"
#include "store/edit_notice.h"
#include "store/edit_positions.h"
#include "store/held_bytes.h"
#include "store/history.h"
#include "store/line.h"
#include "term/echo.h"

namespace zimb {

namespace {

const char* const LOCKED_INSERT = "ERROR: This is size locked, cannot insert.";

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


// After an insert at (L, k): a position exactly at the insertion point goes to
// the first inserted byte (first_line, first_off); one after it on L follows
// its byte to (tail, off + delta). Positions elsewhere keep their bytes as
// they are.
void follow_insert(Editor& ed, Buffer* b, const Line* L, uint16_t k, Line* first_line, uint16_t first_off,
                   Line* tail, int32_t delta) {
  each_position(ed, b, [&](const PositionSlot& p) {
    if (p.line != L || p.off < k) return;
    if (p.off == k) {
      p.line = first_line;
      p.off = first_off;
    } else {
      p.line = tail;
      p.off = static_cast<uint16_t>(p.off + delta);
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
  Line* S = line_split(ed, b, header, 0, static_cast<uint16_t>(n + ed.store.insert_slack));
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
  Line* S = line_split(ed, b, L, k, static_cast<uint16_t>(n + ed.store.insert_slack));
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
bool chain_source(Editor& ed, Buffer* b, const Source& src, Addr from, Addr n, bool slack_last, Chain& chain) {
  const uint32_t pack = std::clamp<uint32_t>(ed.store.read_chunk_size, 1, MAX_CHUNK);
  for (Addr got = 0; got < n;) {
    const auto piece = static_cast<uint32_t>(std::min<Addr>(pack, n - got));
    uint32_t capacity = piece;
    if (got + piece == n && slack_last) capacity = std::min<uint32_t>(piece + ed.store.insert_slack, MAX_CHUNK);
    Line* c = line_alloc(ed, b, static_cast<uint16_t>(capacity));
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
bool chain_held(Editor& ed, Buffer* b, const HeldBytes& held, Chain& chain) {
  bool ok = true;
  const auto piece_max = mapped_piece(ed);
  held.each([&](const uint8_t* bytes, size_t n, FileMapping* map) {
    if (!ok) return;
    if (map == nullptr) {
      ok = chain_source(ed, b, Source{bytes, 0}, 0, n, false, chain);
      return;
    }
    ok = make_mapped_chunks(ed, b, map, bytes, n, piece_max, [&](std::span<Line> records) {
      for (Line& c : records) chain.add(&c);
    });
  });
  return ok;
}

// Whether an insert at (L, k) splits L: not in an empty ring, nor at the
// start or the end of a chunk.
bool splits(const Buffer* b, const Line* L, uint16_t k) { return L != b->b_header && k > 0 && k < L->l_used; }

// The chunk that takes L's bytes from k on when an insert splits L, with the
// insert slack as room; allocated before anything else, so that an insert
// that cannot have it changes nothing. False when it cannot be had.
bool alloc_tail(Editor& ed, Buffer* b, const Line* L, uint16_t k, Line*& T) {
  T = nullptr;
  if (!splits(b, L, k)) return true;
  // count is below l_used, so at most MAX_CHUNK: the slack is what is left.
  const uint32_t count = uint32_t{L->l_used} - k;
  const uint32_t slack = ed.store.insert_slack;
  T = line_alloc(ed, b, static_cast<uint16_t>(count + std::min(slack, MAX_CHUNK - count)));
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
  const bool ok = chain_source(ed, b, src, first, n - first, T == nullptr && !at_start, chain);
  return link_chain(ed, b, L, k, T, first, src, chain, !ok, end);
}

// Inserts n bytes of src at address at. Small inserts keep the classic chunk
// layout (in place, or one split with the byte in L's spare byte); counts that
// a chunk's 16-bit capacity cannot hold go through insert_bulk.
Result insert_source(Editor& ed, Buffer* b, Addr at, Addr n, const Source& src, bool classic, EditEnd* end) {
  Line* header = b->b_header;
  each_position(ed, b, [](const PositionSlot& p) { normalize(p.line, p.off); });
  Line* L = nullptr;
  uint16_t k = 0;
  locate(ed, b, at, L, k);
  set_end(end, L, k);
  if (n == 0) return TRUE;
  if (!room_for_bytes(ed, b, n)) return FALSE;
  const uint32_t slack = ed.store.insert_slack;
  if (L != header && line_own(ed, b, L) != TRUE) return FALSE;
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
// bytes went in, the history records how many did, and the insert is
// announced.
Result after_insert(Editor& ed, Buffer* b, Addr at, Addr size_before, Result result) {
  const Addr added = buffer_end(b) - size_before;
  if (added == 0) return result;
  buffer_mark_changed(ed, b, WF_EDIT);
  if (added != 0) changes_note(ed, b, STEP_INSERT, std::min(at, size_before), added);
  if (added != 0 && history_wanted(ed, b)) history_note(ed, b, STEP_INSERT, at, added, HeldBytes{});
  if (added != 0) edit_announce(ed, EditNotice{b, EditKind::INSERTED, std::min(at, size_before), added});
  return result;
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
  each_position(ed, b, [](const PositionSlot& p) { normalize(p.line, p.off); });
  Line* L = nullptr;
  uint16_t k = 0;
  locate(ed, b, at, L, k);
  Result result = FALSE;
  Line* T = nullptr;
  if ((L == header || line_own(ed, b, L) == TRUE) && alloc_tail(ed, b, L, k, T)) {
    Chain chain;
    const bool ok = chain_held(ed, b, bytes, chain);
    result = link_chain(ed, b, L, k, T, 0, Source{nullptr, 0}, chain, !ok, end);
  }
  return after_insert(ed, b, at, before, result);
}

}  // namespace zimb
