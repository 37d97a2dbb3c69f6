// Blocks of file-backed records: a count of the live records, then the
// records themselves. A record knows its place in the block (l_slot, from 1),
// which leads back to the block's start without a pointer of its own.
#include "store/chunk_block.h"

#include <algorithm>
#include <new>

#include "platform/file_mapping.h"
#include "store/store_state.h"

namespace zimb {

namespace {

struct BlockHead {
  size_t live = 0;  // records made and not yet freed
};

// Where the records start: after the count, at a record's alignment.
constexpr size_t RECORDS_AT = (sizeof(BlockHead) + alignof(Line) - 1) / alignof(Line) * alignof(Line);

Line* record(void* block, size_t i) {
  return reinterpret_cast<Line*>(static_cast<uint8_t*>(block) + RECORDS_AT + i * sizeof(Line));
}

}  // namespace

std::span<Line> make_mapped_block(FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece, size_t count) {
  if (count == 0) return {};
  void* block = ::operator new(RECORDS_AT + count * sizeof(Line), std::nothrow);
  if (block == nullptr) return {};
  new (block) BlockHead{count};
  Addr at = 0;
  for (size_t i = 0; i < count; ++i) {
    const auto size = static_cast<uint16_t>(std::min<Addr>(piece, n - at));
    Line* chunk = new (record(block, i)) Line{};
    chunk->l_size = size;
    chunk->l_used = size;
    chunk->l_kind = LK_MAPPED;
    chunk->l_slot = static_cast<uint16_t>(i + 1);
    chunk->l_data = const_cast<uint8_t*>(bytes + at);  // never written: see line_own
    chunk->l_map = map;
    file_mapping_ref(map);
    at += size;
  }
  return {record(block, 0), count};
}

void block_record_free(Line* chunk, uint16_t slot) {
  void* block = reinterpret_cast<uint8_t*>(chunk) - (size_t{slot} - 1) * sizeof(Line) - RECORDS_AT;
  auto* head = static_cast<BlockHead*>(block);
  if (--head->live > 0) return;
  head->~BlockHead();
  ::operator delete(block);
}

}  // namespace zimb
