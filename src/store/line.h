// Chunks of a buffer's ring: allocate, free, split and renumber them, mark the
// current buffer changed, and append to and read back the save buffer.
#pragma once
#include <cstdint>

#include "defs.h"
#include "store/ring.h"

namespace zimb {

struct Editor;
struct Line;
struct Buffer;
struct FileMapping;

// The largest chunk capacity: a chunk's l_used may reach l_size + 1 (the spare
// byte), which must still fit in 16 bits.
constexpr uint32_t MAX_CHUNK = 0xFFFE;

Line* line_alloc(Editor& ed, uint16_t n);
void line_free(Editor& ed, Line* chunk);
void mark_changed(Editor& ed, uint8_t flags);
Line* line_split(Editor& ed, Line* chunk, uint16_t off, uint16_t extra);
void save_chunk(Buffer* buffer, Line* chunk);
Result save_byte(Editor& ed, Buffer* buffer, uint8_t byte);
void save_rewind(Editor& ed);
int save_next(Editor& ed);


// Frees a chunk record without touching any position (ring teardown).
void line_release(Line* chunk);
// A chunk of capacity n with no checks, budget or message (null when the heap
// is exhausted); line_alloc is the editor's way to get one.
Line* line_make(uint16_t n);
// Chunks whose bytes are read from a file mapping are made in blocks
// (store/chunk_block.h).
// Gives a file-backed chunk bytes of its own before a store function changes
// them; TRUE at once for any other chunk. FALSE when memory ran out.
Result line_own(Editor& ed, Line* chunk);
// Shows that n bytes could not be had (the message, BF_TRUNCATED, a redraw).
void alloc_failed(Editor& ed, uint16_t n);
// True when n more bytes can be had at all; a count beyond the machine's
// memory is refused before anything is allocated, with the message of a
// chunk that cannot be had (the buffer is not flagged: nothing was lost).
bool room_for_bytes(Editor& ed, Addr n);
// Takes one allocation from ed.store.alloc_budget: false when the budget says
// the heap is exhausted. Every store allocation asks it first.
bool alloc_permit(Editor& ed);
// The buffer end: the last chunk's l_addr + l_used (for an empty ring the
// header's l_addr, the base address, normally 0).
Addr buffer_end(const Buffer* b);


}  // namespace zimb
