// Records of file-backed chunks made many at a time: opening a large file
// makes one allocation for a run of records instead of one allocation each,
// and the allocation is freed with the last of its records (killed, yanked
// or held records keep it alive like any other record).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "defs.h"

namespace zimb {

struct FileMapping;
struct Line;

// The most records one block holds (a record's place in its block is 16-bit).
constexpr size_t BLOCK_RECORDS = 0xFFFF;

// `count` unlinked records reading the n bytes of map from `bytes` on,
// `piece` bytes each (the last one shorter), in one allocation; count is at
// most BLOCK_RECORDS and no more than the bytes need. Empty when the block
// cannot be had.
std::span<Line> make_mapped_block(FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece, size_t count);

// Frees the storage of a record made by make_mapped_block (its l_slot is not
// 0) once it has been destroyed; the block goes with its last record.
void block_record_free(Line* chunk, uint16_t slot);

}  // namespace zimb
