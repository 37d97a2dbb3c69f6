// Records of file-backed chunks made many at a time: opening a large file
// makes one allocation for a run of records instead of one allocation each,
// and the allocation is freed with the last of its records (killed, yanked
// or held records keep it alive like any other record).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "defs.h"
#include "store/line.h"

namespace zimb {

struct Editor;
struct FileMapping;
struct Line;

// The most records one block holds (a record's place in its block is 16-bit).
constexpr size_t BLOCK_RECORDS = 0xFFFF;

// Unlinked records reading the n bytes of map from `bytes` on, `piece` bytes
// each (the last one shorter), at most BLOCK_RECORDS of them, in one
// allocation. Each record takes one allocation from the editor's budget, as a
// record of its own would: fewer records than the bytes need (none when the
// block itself cannot be had) means memory ran out, and nothing was said.
std::span<Line> make_mapped_block(Editor& ed, FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece);

// The records for all n bytes of map from `bytes` on, `piece` bytes each,
// made block by block and handed to take(std::span<Line>) in order. False
// after the allocation message when memory ran out (what was handed over is
// the caller's).
template <typename Take>
bool make_mapped_records(Editor& ed, FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece, Take&& take) {
  for (Addr done = 0; done < n;) {
    const Addr left = n - done;
    const Addr wanted = std::min<Addr>(BLOCK_RECORDS, (left + piece - 1) / piece);
    const std::span<Line> made = make_mapped_block(ed, map, bytes + done, left, piece);
    take(made);
    done += std::min<Addr>(left, Addr{made.size()} * piece);  // every piece but the last is whole
    if (made.size() < wanted) {
      alloc_failed(ed, static_cast<uint16_t>(std::min<Addr>(piece, n - done)));
      return false;
    }
  }
  return true;
}

// Frees the storage of a record made by make_mapped_block (its l_slot is not
// 0) once it has been destroyed; the block goes with its last record.
void block_record_free(Line* chunk, uint16_t slot);

}  // namespace zimb
