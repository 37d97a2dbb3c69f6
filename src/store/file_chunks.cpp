// Chunks over mapped files: made by a whole-file read, checked before a
// write, and given bytes of their own before their file is written in place.
#include "store/file_chunks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor.h"
#include "platform/file_mapping.h"
#include "store/byte_cursor.h"
#include "store/history.h"
#include "store/line.h"
#include "store/mapped_gap.h"
#include "store/ring.h"

namespace zimb {

Result append_mapped(Editor& ed, Buffer* b, FileMapping* map, Addr start, Addr end) {
  if (end <= start) return TRUE;
  const auto piece = mapped_piece(ed);
  const bool made = make_mapped_chunks(ed, b, map, map->base + start, end - start, piece,
                                        [&](std::span<Line> records) { ring_append_all(b->b_header, records); });
  return made ? TRUE : FALSE;
}

Result append_gap(Editor& ed, Buffer* b, FileMapping* map, Addr start, Addr end) {
  if (end <= start) return TRUE;
  const auto piece = mapped_piece(ed);
  Line* gap = make_gap(ed, b, map, map->base + start, end - start, piece);
  if (gap == nullptr) return FALSE;
  ring_append(b->b_header, gap);
  return TRUE;
}

Result detach_from_file(Editor& ed, uint64_t device, uint64_t inode) {
  auto detach = [&](Buffer* b) {
    Line* header = b->b_header;
    for (Line* p = header->l_next; p != header; p = p->l_next) {
      if (!reads_mapping(p) || !file_mapping_is(p->l_map, device, inode)) continue;
      // A gap's records are made a few at a time, in front of it, and owned.
      if (is_gap(p) && gap_span(p) > 0 && (p = gap_build(p, 0)) == nullptr) return false;
      if (!is_gap(p) && line_own(ed, b, p) != TRUE) return false;
    }
    return true;
  };
  for (Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if (!detach(b)) return FALSE;
  }
  if (ed.store.list_buffer != nullptr && !detach(ed.store.list_buffer)) return FALSE;
  if (ed.store.structure_buffer != nullptr && !detach(ed.store.structure_buffer)) return FALSE;
  history_detach(ed, device, inode);
  return TRUE;
}

namespace {

constexpr size_t SCAN_WINDOW = size_t{4} << 20;

}  // namespace

const uint8_t* ChunkScanner::bytes(const Line* chunk, bool backward) {
  if (chunk->l_kind != LK_MAPPED) return chunk->l_data;
  const FileMapping* map = chunk->l_map;
  const auto off = static_cast<uint64_t>(chunk->l_data - map->base);
  // A hit needs the whole chunk inside the window; one that straddles its edge causes a new read.
  if (map == map_ && off >= start_ && off + chunk->l_used <= start_ + length_) return window_.get() + (off - start_);
  const uint64_t end = off + chunk->l_used;
  // Backward, the window ends where the chunk ends, so the chunks before it in the file are hits
  // on later calls. A 4096-byte chunk at 10 MiB loads from 6 MiB + 4096; a chunk ending below 4
  // MiB loads from 0.
  const uint64_t from = backward ? (end > SCAN_WINDOW ? end - SCAN_WINDOW : 0) : off;
  const size_t length = static_cast<size_t>(std::min<uint64_t>(SCAN_WINDOW, map->length - from));
  if (!window_) window_.reset(new (std::nothrow) uint8_t[SCAN_WINDOW]);
  if (!window_ || length < chunk->l_used || !file_mapping_read(map, from, length, window_.get())) {
    // A failed read may have overwritten part of the window, so it must not match a later chunk.
    map_ = nullptr;
    return chunk->l_data;  // the file no longer holds it: read what the mapping shows
  }
  map_ = map;
  start_ = from;
  length_ = length;
  return window_.get() + (off - start_);
}

const uint8_t* ChunkScanner::gap_bytes(const Line* gap, Addr from, size_t& got) {
  const FileMapping* map = gap->l_map;
  const auto off = static_cast<uint64_t>(gap->l_data - map->base) + from;
  got = static_cast<size_t>(std::min<Addr>(SCAN_WINDOW, gap_span(gap) - std::min(from, gap_span(gap))));
  if (!window_) window_.reset(new (std::nothrow) uint8_t[SCAN_WINDOW]);
  if (!window_ || got == 0 || !file_mapping_read(map, off, got, window_.get())) {
    map_ = nullptr;
    return gap->l_data + from;  // the file no longer holds it: read what the mapping shows
  }
  // The records a hit makes in this window read it from here.
  map_ = map;
  start_ = off;
  length_ = got;
  return window_.get();
}

void chunk_bytes(const Line* c, uint32_t off, uint32_t n, uint8_t* out) {
  const uint8_t* from = c->l_data + off;
  if (c->l_kind == LK_MAPPED && file_mapping_read(c->l_map, static_cast<uint64_t>(from - c->l_map->base), n, out)) return;
  std::memcpy(out, from, n);  // own bytes, or a file cut short: what the mapping shows
}

void set_source(Buffer* b, FileMapping* map) {
  // The new reference is taken before the old one is dropped, so setting the same mapping again
  // cannot release it in between.
  if (map != nullptr) file_mapping_ref(map);
  if (b->b_source != nullptr) file_mapping_unref(b->b_source);
  b->b_source = map;
}

bool reads_only_in_place(const Editor& ed, const Buffer* b, Addr start, uint64_t device, uint64_t inode) {
  for (const Buffer* other = ed.store.buffer_list; other != nullptr; other = other->b_next) {
    Addr pos = start;
    const Line* header = other->b_header;
    for (const Line* p = header->l_next; p != header; p = p->l_next) {
      if (reads_mapping(p) && file_mapping_is(p->l_map, device, inode) &&
          (other != b || static_cast<Addr>(p->l_data - p->l_map->base) != pos)) {
        return false;
      }
      pos += line_span(p);
    }
  }
  return true;
}

void note_written_in_place(Buffer* b, uint64_t device, uint64_t inode) {
  const Line* header = b->b_header;
  FileMapping* done = nullptr;  // runs of chunks share one mapping
  for (const Line* p = header->l_next; p != header; p = p->l_next) {
    if (!reads_mapping(p) || p->l_map == done || !file_mapping_is(p->l_map, device, inode)) continue;
    file_mapping_note_change(p->l_map);
    done = p->l_map;
  }
}

bool mappings_intact(const Buffer* b) {
  if (b->b_source != nullptr && !file_mapping_intact(b->b_source)) return false;
  const Line* header = b->b_header;
  const FileMapping* checked = nullptr;  // runs of chunks share one mapping
  for (const Line* p = header->l_next; p != header; p = p->l_next) {
    if (!reads_mapping(p) || p->l_map == checked) continue;
    if (!file_mapping_intact(p->l_map)) return false;
    checked = p->l_map;
  }
  return true;
}

}  // namespace zimb
