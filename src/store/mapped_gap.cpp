// Gaps: a run of a mapped file that stands in the ring as one record until
// its records are made where the run is reached.
#include "store/mapped_gap.h"

#include <algorithm>
#include <new>

#include "editor.h"
#include "platform/file_mapping.h"
#include "store/chunk_block.h"
#include "store/edit_notice.h"
#include "store/edit_positions.h"
#include "store/line.h"
#include "store/ring.h"

namespace zimb {

namespace {

// Nothing is lost when a gap's records cannot be had (the gap still reads
// its bytes), so the buffer is not flagged as cut short. Said once per
// command: a screen update reaches the gap once a row.
Line* refused(Editor& ed, Gap* gap) {
  const uint64_t now = ed.store.command_serial + 1;
  if (gap->g_refused != now) edit_announce(ed, EditNotice{gap->g_buffer, EditKind::ALLOC_REFUSED, 0, gap->l_size});
  gap->g_refused = now;
  return nullptr;
}

Gap* new_gap(Editor& ed, Buffer* b, FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece) {
  Gap* gap = alloc_permit(ed) ? new (std::nothrow) Gap{} : nullptr;
  if (gap == nullptr) return nullptr;
  gap->l_size = piece;
  gap->l_kind = LK_GAP;
  gap->l_data = const_cast<uint8_t*>(bytes);  // never written: its records read it
  gap->l_map = map;
  file_mapping_ref(map);
  gap->g_span = n;
  gap->g_ed = &ed;
  gap->g_buffer = b;
  return gap;
}

}  // namespace

Line* make_gap(Editor& ed, Buffer* b, FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece) {
  Gap* gap = new_gap(ed, b, map, bytes, n, piece);
  if (gap == nullptr) alloc_failed(ed, b, piece);
  return gap;
}

Line* gap_build(Line* chunk, Addr at) {
  auto* gap = static_cast<Gap*>(chunk);
  Editor& ed = *gap->g_ed;
  Buffer* b = gap->g_buffer;
  const uint16_t piece = gap->l_size;
  const Addr span = gap->g_span;
  if (span == 0) return nullptr;
  at = std::min(at, span - 1);

  // The pieces [first, last) around the one that holds `at`.
  const Addr pieces = (span + piece - 1) / piece;
  const Addr want = std::clamp<Addr>(ed.store.gap_build_records, 1, BLOCK_RECORDS);
  const Addr held = at / piece;
  Addr first = held >= want / 2 ? held - want / 2 : 0;
  const Addr last = std::min(pieces, first + want);
  first = last > want ? last - want : 0;
  const Addr from = first * piece;
  const Addr to = std::min(span, last * piece);

  // A run left after the records needs a gap of its own when one is left before.
  Gap* tail = nullptr;
  if (first > 0 && to < span) {
    tail = new_gap(ed, b, gap->l_map, gap->l_data + to, span - to, piece);
    if (tail == nullptr) return refused(ed, gap);
  }
  size_t allowed = 0;
  while (allowed < last - first && alloc_permit(ed)) ++allowed;
  const std::span<Line> made =
      allowed == last - first ? make_mapped_block(gap->l_map, gap->l_data + from, to - from, piece, allowed) : std::span<Line>{};
  if (made.empty()) {
    if (tail != nullptr) line_release(tail);
    return refused(ed, gap);
  }

  Line* holder = &made[static_cast<size_t>(held - first)];
  if (first > 0) {
    // The gap keeps the run before the records, and its first byte.
    gap->g_span = from;
    ring_link_block_after(gap, made);
    if (tail != nullptr) ring_link_block_after(&made.back(), std::span<Line>{static_cast<Line*>(tail), 1});
    return holder;
  }
  // The records take the gap's front; it keeps the rest, and the positions on
  // it (its first byte) go to the first record.
  ring_link_block_after(gap->l_prev, made);
  gap->l_data += to;
  gap->l_addr += to;
  gap->g_span = span - to;
  each_position(ed, b, [&](const PositionSlot& p) {
    if (p.line == gap) p.line = &made.front();
  });
  if (gap->g_span == 0) {  // every record made: the gap goes
    ring_unlink(gap);
    line_release(gap);
  }
  return holder;
}

}  // namespace zimb
