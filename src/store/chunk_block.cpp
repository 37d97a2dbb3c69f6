// Blocks of file-backed records: a count of the live records, then the
// records themselves. A record knows its place in the block (l_slot, from 1),
// which leads back to the block's start without a pointer of its own.
#include "store/chunk_block.h"

#include <algorithm>
#include <new>

#include "platform/file_mapping.h"
#include "store/line.h"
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

std::span<Line> make_mapped_block(Editor& ed, FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece) {
  const Addr pieces = (n + piece - 1) / piece;
  const auto wanted = static_cast<size_t>(std::min<Addr>(pieces, BLOCK_RECORDS));
  if (wanted == 0) return {};
  void* block = ::operator new(RECORDS_AT + wanted * sizeof(Line), std::nothrow);
  if (block == nullptr) return {};
  auto* head = new (block) BlockHead{};
  Addr at = 0;
  size_t made = 0;
  for (; made < wanted && alloc_permit(ed); ++made) {
    const auto size = static_cast<uint16_t>(std::min<Addr>(piece, n - at));
    Line* chunk = new (record(block, made)) Line{};
    chunk->l_size = size;
    chunk->l_used = size;
    chunk->l_kind = LK_MAPPED;
    chunk->l_slot = static_cast<uint16_t>(made + 1);
    chunk->l_data = const_cast<uint8_t*>(bytes + at);  // never written: see line_own
    chunk->l_map = map;
    file_mapping_ref(map);
    at += size;
  }
  if (made == 0) {
    head->~BlockHead();
    ::operator delete(block);
    return {};
  }
  head->live = made;
  return {record(block, 0), made};
}

void block_record_free(Line* chunk, uint16_t slot) {
  void* block = reinterpret_cast<uint8_t*>(chunk) - (size_t{slot} - 1) * sizeof(Line) - RECORDS_AT;
  auto* head = static_cast<BlockHead*>(block);
  if (--head->live > 0) return;
  head->~BlockHead();
  ::operator delete(block);
}

}  // namespace zimb
