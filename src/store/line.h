// Chunks of a buffer's ring: allocate, free, split and renumber them, mark the
// current buffer changed, and append to and read back the save buffer.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Line;
struct Buffer;

Line* line_alloc(Editor& ed, uint16_t n);
void line_free(Editor& ed, Line* chunk);
void mark_changed(Editor& ed, uint8_t flags);
Line* line_split(Editor& ed, Line* chunk, uint16_t off, uint16_t extra);
void renumber(Line* chunk);
void save_chunk(Buffer* buffer, Line* chunk);
Result save_byte(Editor& ed, Buffer* buffer, uint8_t byte);
void save_rewind(Editor& ed);
int save_next(Editor& ed);

// Brings l_addr up to date after batched inserts (nothing when none is pending).
void renumber_flush(Editor& ed);

// Frees a chunk record without touching any position (ring teardown).
void line_release(Line* chunk);
// A chunk of capacity n with no checks, budget or message (null when the heap
// is exhausted); line_alloc is the editor's way to get one.
Line* line_make(uint16_t n);
// Takes one allocation from ed.store.alloc_budget: false when the budget says
// the heap is exhausted. Every store allocation asks it first.
bool alloc_permit(Editor& ed);
// The buffer end: the last chunk's l_addr + l_used (for an empty ring the
// header's l_addr, the base address, normally 0).
Addr buffer_end(const Buffer* b);
// The buffer address of a chunk's first byte (a header gives the base address).
Addr line_addr(const Line* chunk);

}  // namespace zimb
