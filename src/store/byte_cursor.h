// A place in a buffer's ring of chunks, (chunk, offset), and the walks every
// reader of a buffer's bytes shares: settling across chunk ends either way,
// moving by a count of bytes either way, walking a range a chunk's run at a
// time and copying bytes out. All inline and without
// virtual calls: the search, the screen and saving walk rings on their
// hottest paths.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "store/mapped_gap.h"
#include "store/store_state.h"

namespace zimb {

// The header that closes a ring is the one Line without capacity.
inline bool is_header(const Line* line) { return line->l_size == 0; }

// (line, off) with off below line->l_used names the byte line->l_data[off].
// The end of a chunk that is not the last names the same place as the start
// of the next one, and so does the header of a ring that holds chunks (its
// first byte); the end of the last chunk, or the header of an empty ring, is
// the buffer end. L is Line, or const Line for readers of a const ring.
template <typename L>
struct ByteCursorOf {
  L* line;
  uint16_t off;

  // Steps off the end of a chunk that is not the last (empty chunks included)
  // onto the start of the next. True when a byte is then under the cursor,
  // false at the buffer end.
  bool settle() {
    for (;;) {
      if (unbuilt(line)) {  // on a gap: its first byte
        L* made = build(line, 0);
        if (made == nullptr) return false;
        line = made;
        off = 0;
      }
      if (off < line->l_used || is_header(line->l_next)) return off < line->l_used;
      line = line->l_next;
      off = 0;
    }
  }

  // Steps off the start of a chunk that is not the first (empty chunks
  // included) onto the end of the one before. True when a byte is then
  // before the cursor, false at the first byte.
  bool settle_back() {
    while (off == 0 && !is_header(line) && !is_header(line->l_prev)) {
      if (!step_back()) return false;
    }
    return off > 0;
  }

  // Settles as far as a gap whose records are not made, without making
  // them (for scans that read a gap through its file): the gap when the
  // cursor then stands on one; else null, the cursor settled as settle()
  // leaves it.
  L* settle_before_gap() {
    while (!unbuilt(line) && off >= line->l_used && !is_header(line->l_next)) {
      line = line->l_next;
      off = 0;
    }
    return unbuilt(line) ? line : nullptr;
  }

  // No byte at or after the cursor.
  bool at_end() const {
    if (unbuilt(line)) return false;  // a probe would make its records, and free it under this cursor
    ByteCursorOf probe = *this;
    return !probe.settle();
  }

  // No byte before the cursor.
  bool at_start() const {
    ByteCursorOf probe = *this;
    return !probe.settle_back();
  }

  // The bytes from the cursor to the end of its chunk, and where they lie.
  // Callers settle first so that the run is empty only at the buffer end.
  uint32_t run() const { return off < line->l_used ? uint32_t{line->l_used} - off : 0; }
  const uint8_t* data() const { return line->l_data + off; }
  // Moves past run() bytes, to the end of the chunk.
  void skip_run() { off = line->l_used; }
  // The bytes from the start of the cursor's chunk up to the cursor, which
  // end at data(). Callers settle back first so that the run is empty only at
  // the first byte.
  uint32_t run_back() const { return off; }

  // Walks the n bytes from the cursor on (fewer at the buffer end) a run at
  // a time: visit(chunk, from, count) is given each run, the count bytes from
  // chunk->l_data[from] on, and may return false to stop before it. The
  // cursor ends just past the last run walked, at the end of its chunk when
  // the run ended there (not settled on), so that a walk of n bytes names the
  // chunk the range ends in; a walk cut short by the buffer end leaves it
  // settled at the end. Returns the bytes walked.
  template <typename Visit>
  uint64_t walk(uint64_t n, Visit&& visit) {
    uint64_t done = 0;
    while (done < n && settle()) {
      const auto count = static_cast<uint32_t>(std::min<uint64_t>(n - done, run()));
      if constexpr (std::is_void_v<std::invoke_result_t<Visit&, L*, uint16_t, uint32_t>>) {
        visit(line, off, count);
      } else {
        if (!visit(line, off, count)) break;
      }
      off = static_cast<uint16_t>(off + count);
      done += count;
    }
    return done;
  }

  // Moves n bytes on, or to the buffer end when fewer lie ahead; returns the
  // bytes moved. The cursor is left settled.
  uint64_t advance(uint64_t n) {
    uint64_t moved = 0;
    while (settle()) {
      const uint64_t here = uint64_t{line->l_used} - off;
      if (n - moved < here) {
        off = static_cast<uint16_t>(off + (n - moved));
        return n;
      }
      moved += here;
      off = line->l_used;
    }
    return moved;
  }

  // Moves n bytes back, or to the first byte when fewer lie before; returns
  // the bytes moved. The cursor is left settled.
  uint64_t retreat(uint64_t n) {
    if (is_header(line)) {  // the first byte already
      settle();
      return 0;
    }
    uint64_t moved = 0;
    while (n - moved > off) {
      moved += off;
      if (is_header(line->l_prev) || !step_back()) {
        off = 0;
        settle();
        return moved;
      }
    }
    off = static_cast<uint16_t>(off - (n - moved));
    settle();
    return n;
  }

  // Copies up to n bytes from the cursor on to `to` and moves past them; fewer
  // only at the buffer end. The cursor is left settled.
  uint32_t read(uint8_t* to, uint32_t n) {
    uint32_t got = 0;
    while (got < n && settle()) {
      const uint32_t piece = std::min(n - got, run());
      std::memcpy(to + got, data(), piece);
      off = static_cast<uint16_t>(off + piece);
      got += piece;
    }
    settle();
    return got;
  }

 private:
  // A gap that still stands for bytes: its records are made where a cursor
  // reaches it (a reader of a const ring too: the bytes do not change).
  static bool unbuilt(const Line* p) { return is_gap(p) && gap_span(p) > 0; }
  static L* build(L* gap, Addr at) { return gap_build(const_cast<Line*>(gap), at); }

  // Onto the end of the chunk before (its last byte's record for a gap);
  // false, where it was, when those records cannot be had.
  bool step_back() {
    L* prev = line->l_prev;
    if (unbuilt(prev)) {
      prev = build(prev, gap_span(prev) - 1);
      if (prev == nullptr) return false;
    }
    line = prev;
    off = line->l_used;
    return true;
  }
};

using ByteCursor = ByteCursorOf<Line>;
using ConstByteCursor = ByteCursorOf<const Line>;

// Every run of bytes of the ring closed by `header`, in order, for walks that
// only need to know what each run reads (a save): visit(chunk, bytes, n) is
// given each chunk's bytes and each gap's whole span of its mapping (no
// record is made), and may return false to stop.
template <typename Visit>
void each_run(const Line* header, Visit&& visit) {
  for (const Line* p = header->l_next; p != header; p = p->l_next) {
    const Addr n = line_span(p);
    if (n != 0 && !visit(p, p->l_data, n)) return;
  }
}

// A chunk or a gap that reads a file's mapping at its own offset.
inline bool reads_mapping(const Line* chunk) { return chunk->l_kind == LK_MAPPED || is_gap(chunk); }

}  // namespace zimb
