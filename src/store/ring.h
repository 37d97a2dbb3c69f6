// The bookkeeping of a ring of chunks: linking and unlinking (with order
// labels, so two chunks compare in constant time), addresses that lag behind
// an edit and are corrected on reading, and finding a chunk by address.
// A typed byte in a huge buffer costs constant time here: the chunks after an
// edit keep their stored l_addr and the ring remembers by how much they lag.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "defs.h"

namespace zimb {

struct Line;

// Owned by the ring's header (allocated with it); every linked chunk points
// at it through l_ring.
struct RingState {
  Line* header = nullptr;
  // Chunks from the frontier on (in ring order) hold l_addr + lag as their
  // address; chunks before it hold their address. Null: every chunk is right.
  Line* frontier = nullptr;
  int64_t lag = 0;
  long fresh = 0;               // chunks linked and not yet numbered
  uint64_t shape = 0;           // counts links and unlinks, so the index knows it is old
  uint64_t indexed_shape = ~uint64_t{0};
  std::vector<Line*> index;     // the chunks in ring order, for finding by address
};

// Links an unlinked chunk right after anchor (a chunk or the header). The new
// chunk's address is unknown until the next renumber from a chunk before it.
void ring_link_after(Line* anchor, Line* chunk);
// Takes a chunk out of its ring. Addresses after it are the caller's to
// renumber when the chunk held bytes.
void ring_unlink(Line* chunk);
// Links an unlinked chunk at the end of a ring and numbers it at once.
void ring_append(Line* header, Line* chunk);
// Links unlinked chunks at the end of a ring in their order and numbers them
// at once: what a ring_append of each does, in one pass.
void ring_append_all(Line* header, std::span<Line> chunks);
// Links unlinked chunks right after anchor in their order and numbers them
// at once, for chunks that take the place of bytes the ring already counts
// (a gap's records): no address after them moves.
void ring_link_block_after(Line* anchor, std::span<Line> chunks);
// After a ring was relinked by hand (sorted): labels and numbers every chunk
// again from the base address.
void ring_relink_all(Line* header);

// The chunk `from` (or the header) has its right address and its final
// l_used: the chunks linked after it since the last renumber are numbered,
// and every older chunk after it moves by what the edit added or removed.
void renumber(Line* from);

// A chunk's address (the header's is the buffer's base address).
Addr line_addr(const Line* chunk);

// The position of address a in the ring: the chunk that holds it and the
// offset, or the end of the last chunk when a is at or past the end (the
// header when the ring is empty), or the first byte when a is below the base.
// Walks no chunks once the index is current. An address in a gap makes the
// gap's records there (the header when they cannot be had).
void line_at(Line* header, Addr a, Line*& line, uint16_t& off);

}  // namespace zimb
