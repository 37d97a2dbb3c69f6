// Chunks of a buffer's ring: one allocation holds the Line record and its bytes
// (with one spare byte). Allocate, free, split and renumber chunks, and
// append to and read back the save buffer. A chunk that cannot be had is
// announced for the buffer it was for.
#include "store/line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "editor.h"
#include "platform/file_mapping.h"
#include "platform/memory_size.h"
#include "store/byte_cursor.h"
#include "store/edit_notice.h"
#include "store/edit_positions.h"
#include "store/ring.h"
#include "term/echo.h"

namespace zimb {

namespace {

// Capacity of the chunks that save_byte appends.
constexpr uint16_t SAVE_CHUNK = 4096;

}  // namespace

bool alloc_permit(Editor& ed) {
  long& budget = ed.store.alloc_budget;
  if (budget < 0) return true;
  if (budget == 0) return false;
  --budget;
  return true;
}

Line* line_make(uint16_t n) {
  // A header (capacity 0) carries its ring's bookkeeping in the same allocation.
  const size_t extra = n == 0 ? sizeof(RingState) : size_t{n} + 1;
  void* raw = ::operator new(sizeof(Line) + extra, std::nothrow);
  if (raw == nullptr) return nullptr;
  Line* chunk = new (raw) Line{};
  chunk->l_size = n;
  uint8_t* after = reinterpret_cast<uint8_t*>(raw) + sizeof(Line);
  if (n == 0) {
    chunk->l_ring = new (after) RingState{};
    chunk->l_ring->header = chunk;
    chunk->l_next = chunk->l_prev = chunk;
  } else {
    chunk->l_data = after;
  }
  return chunk;
}

void line_release(Line* chunk) {
  if (chunk == nullptr) return;
  if (is_gap(chunk)) {
    file_mapping_unref(chunk->l_map);
    delete static_cast<Gap*>(chunk);
    return;
  }
  if (chunk->l_kind == LK_HEAP) ::operator delete(static_cast<void*>(chunk->l_data));
  if (chunk->l_kind == LK_MAPPED) file_mapping_unref(chunk->l_map);
  if (is_header(chunk) && chunk->l_ring != nullptr && chunk->l_ring->header == chunk) chunk->l_ring->~RingState();
  const uint16_t slot = chunk->l_slot;
  chunk->~Line();
  if (slot != 0) {
    block_record_free(chunk, slot);
  } else {
    ::operator delete(static_cast<void*>(chunk));
  }
}

// Gives a file-backed chunk bytes of its own (the same bytes, and the insert
// slack as room) before anything changes them; nothing for any other chunk.
// FALSE after the allocation message when no memory is left.
Result line_own(Editor& ed, Buffer* b, Line* chunk) {
  if (chunk->l_kind != LK_MAPPED) return TRUE;
  const uint32_t capacity = std::min<uint32_t>(MAX_CHUNK, uint32_t{chunk->l_used} + ed.store.insert_slack);
  void* block = alloc_permit(ed) ? ::operator new(size_t{capacity} + 1, std::nothrow) : nullptr;
  if (block == nullptr) {
    alloc_failed(ed, b, static_cast<uint16_t>(capacity));
    return FALSE;
  }
  std::memcpy(block, chunk->l_data, chunk->l_used);
  file_mapping_unref(chunk->l_map);
  chunk->l_map = nullptr;
  chunk->l_data = static_cast<uint8_t*>(block);
  chunk->l_size = static_cast<uint16_t>(capacity);
  chunk->l_kind = LK_HEAP;
  return TRUE;
}

// A new unlinked chunk of capacity n for b, or null after the failure has been
// announced for b (its listeners show the message and flag b BF_TRUNCATED).
Line* line_alloc(Editor& ed, Buffer* b, uint16_t n) {
  Line* chunk = alloc_permit(ed) ? line_make(n) : nullptr;
  if (chunk != nullptr) return chunk;
  alloc_failed(ed, b, n);
  return nullptr;
}

bool room_for_bytes(Editor& ed, Buffer* b, Addr n) {
  constexpr Addr ALWAYS_ROOM = Addr{1} << 20;  // not worth asking the system about
  if (n <= ALWAYS_ROOM || n <= memory_size()) return true;
  edit_announce(ed, EditNotice{b, EditKind::ALLOC_REFUSED, 0, n});
  return false;
}

void alloc_failed(Editor& ed, Buffer* b, uint16_t n) { edit_announce(ed, EditNotice{b, EditKind::ALLOC_FAILED, 0, n}); }

// Frees a chunk of b after moving every position on b that rests on it to
// the start of the next chunk. Addresses are left for the caller to renumber.
void line_free(Editor& ed, Buffer* b, Line* chunk) {
  each_position(ed, b, [chunk](const PositionSlot& p) {
    if (p.line != chunk) return;
    p.line = chunk->l_next;
    p.off = 0;
  });
  ring_unlink(chunk);
  line_release(chunk);
}

// Moves the bytes from off on into a new chunk of b of capacity (count +
// extra) linked right after the given one. Null when the allocation fails or when the
// capacity would not fit a chunk (or would be 0, which only a header may have);
// nothing has changed then. The new chunk's l_addr is 0 until renumbered.
Line* line_split(Editor& ed, Buffer* b, Line* chunk, uint16_t off, uint16_t extra) {
  if (off > chunk->l_used) return nullptr;
  uint16_t count = static_cast<uint16_t>(chunk->l_used - off);
  uint32_t capacity = uint32_t{count} + extra;
  if (capacity > MAX_CHUNK || capacity == 0) return nullptr;
  Line* fresh = line_alloc(ed, b, static_cast<uint16_t>(capacity));
  if (fresh == nullptr) return nullptr;
  if (count > 0) std::memcpy(fresh->l_data, chunk->l_data + off, count);
  fresh->l_used = count;
  chunk->l_used = off;
  if (chunk->l_kind == LK_MAPPED && off > 0) chunk->l_size = off;  // it reads no further
  ring_link_after(chunk, fresh);
  return fresh;
}

// Links an unlinked chunk at the end of a buffer's ring, numbered after the
// chunk before it.
void save_chunk(Buffer* buffer, Line* chunk) { ring_append(buffer->b_header, chunk); }

// Appends one byte to the end of a buffer's ring, adding a chunk when the last
// one is full. FALSE when no chunk could be had. Touches no window or flag.
Result save_byte(Editor& ed, Buffer* buffer, uint8_t byte) {
  Line* last = buffer->b_header->l_prev;
  if (last->l_size <= last->l_used) {
    Line* fresh = line_alloc(ed, buffer, SAVE_CHUNK);
    if (fresh == nullptr) return FALSE;
    save_chunk(buffer, fresh);
    last = fresh;
  }
  last->l_data[last->l_used] = byte;
  ++last->l_used;
  return TRUE;
}

// Starts reading the save buffer from its first byte; the save buffer is
// read-only and unchanged from here on.
void save_rewind(Editor& ed) {
  Buffer* save = ed.store.save_buffer;
  if (save == nullptr) return;
  save->b_curline = save->b_header->l_next;
  save->b_curoff = 0;
  save->b_flags = BF_READONLY;
}

// The save buffer's next byte (0 to 255), or -1 at its end. Read out, the
// reading place is parked on the header, as a rewind of an empty one leaves it.
int save_next(Editor& ed) {
  Buffer* save = ed.store.save_buffer;
  if (save == nullptr || is_header(save->b_curline)) return -1;
  // Exhausted chunks are skipped, an empty chunk handed over by a delete included.
  ByteCursor at{save->b_curline, save->b_curoff};
  if (!at.settle()) {
    save->b_curline = save->b_header;
    save->b_curoff = 0;
    return -1;
  }
  const uint8_t byte = *at.data();
  // The place is a position of the buffer: settled, so that a read stopped
  // at a chunk's end leaves it on the next byte, where positions stand.
  ByteCursor next{at.line, static_cast<uint16_t>(at.off + 1)};
  next.settle();
  save->b_curline = next.line;
  save->b_curoff = next.off;
  return byte;
}

uint16_t mapped_piece(const Editor& ed) {
  return static_cast<uint16_t>(std::clamp<Addr>(ed.store.mapped_chunk_size, 1, MAX_CHUNK));
}

Addr buffer_end(const Buffer* b) {
  const Line* last = b->b_header->l_prev;
  return line_addr(last) + line_span(last);
}

}  // namespace zimb
