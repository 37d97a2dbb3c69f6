// Chunks of a buffer's ring: allocate, free, split and renumber them, and
// append to and read back the save buffer.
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
// A chunk whose n bytes are read from a file mapping (no bytes of its own).
Line* line_make_mapped(FileMapping* map, const uint8_t* bytes, uint16_t n);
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


}  // namespace zimb
