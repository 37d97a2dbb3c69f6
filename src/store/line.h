// Chunks of a buffer's ring: allocate, free, split and renumber them, and
// append to and read back the save buffer.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>

#include "defs.h"
#include "store/chunk_block.h"
#include "store/ring.h"

namespace zimb {

struct Editor;
struct Line;
struct Buffer;
struct FileMapping;

// The largest chunk capacity: a chunk's l_used may reach l_size + 1 (the spare
// byte), which must still fit in 16 bits.
constexpr uint32_t MAX_CHUNK = 0xFFFE;

// The buffer named with a chunk is the one it is for: a chunk that cannot be
// had is announced for it (null for a record not yet made).
Line* line_alloc(Editor& ed, Buffer* b, uint16_t n);
void line_free(Editor& ed, Buffer* b, Line* chunk);
Line* line_split(Editor& ed, Buffer* b, Line* chunk, uint16_t off, uint16_t extra);
void save_chunk(Buffer* buffer, Line* chunk);
Result save_byte(Editor& ed, Buffer* buffer, uint8_t byte);
void save_rewind(Editor& ed);
int save_next(Editor& ed);


// Frees a chunk record without touching any position (ring teardown).
void line_release(Line* chunk);
// A chunk of capacity n with no checks, budget or message (null when the heap
// is exhausted); line_alloc is the editor's way to get one.
Line* line_make(uint16_t n);
// The chunks reading the n bytes of map from `bytes` on, `piece` bytes each,
// made in blocks and handed to take(std::span<Line>) block by block. Each
// chunk takes one allocation from the budget, as a chunk of its own would.
// False after announcing that a chunk for b could not be had (what was handed
// over is the caller's).
// The bytes of each chunk made over a mapped file (the store's
// mapped_chunk_size, kept within a chunk's capacity).
uint16_t mapped_piece(const Editor& ed);
template <typename Take>
bool make_mapped_chunks(Editor& ed, Buffer* b, FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece, Take&& take);
// Gives a file-backed chunk bytes of its own before a store function changes
// them; TRUE at once for any other chunk. FALSE when memory ran out.
Result line_own(Editor& ed, Buffer* b, Line* chunk);
// Announces that a chunk of n bytes for b could not be had (its listeners
// show the message and flag b BF_TRUNCATED).
void alloc_failed(Editor& ed, Buffer* b, uint16_t n);
// True when n more bytes for b can be had at all; a count beyond the
// machine's memory is refused before anything is allocated, and announced
// (the message of a chunk that cannot be had; b is not flagged: nothing was lost).
bool room_for_bytes(Editor& ed, Buffer* b, Addr n);
// Takes one allocation from ed.store.alloc_budget: false when the budget says
// the heap is exhausted. Every store allocation asks it first.
bool alloc_permit(Editor& ed);
// The buffer end: the last chunk's l_addr + l_used (for an empty ring the
// header's l_addr, the base address, normally 0).
Addr buffer_end(const Buffer* b);


template <typename Take>
bool make_mapped_chunks(Editor& ed, Buffer* b, FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece, Take&& take) {
  for (Addr done = 0; done < n;) {
    const Addr left = n - done;
    const auto wanted = static_cast<size_t>(std::min<Addr>(BLOCK_RECORDS, (left + piece - 1) / piece));
    size_t allowed = 0;
    while (allowed < wanted && alloc_permit(ed)) ++allowed;
    const std::span<Line> made = make_mapped_block(map, bytes + done, left, piece, allowed);
    take(made);
    done += std::min<Addr>(left, Addr{made.size()} * piece);  // every piece but the last is whole
    if (made.size() < wanted) {
      alloc_failed(ed, b, static_cast<uint16_t>(std::min<Addr>(piece, n - done)));
      return false;
    }
  }
  return true;
}

}  // namespace zimb
