// The four primitives that change bytes at the cursor: insert, delete (into
// the save buffer or not), overwrite and replace under a mask, and a block
// insert for yanks. They keep every window's top, cursor and mark on their
// bytes.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Line;

Result line_insert(Editor& ed, uint16_t n, uint8_t byte);

// Starts or continues a kill: the first deleting command of a run empties the
// save buffer, and every one sets TF_KILL so the next appends. While a pattern
// is typed nothing touches the save buffer, so this does nothing then.
void kill_start(Editor& ed);

Result line_delete(Editor& ed, Addr n, bool save);
void line_overwrite(Editor& ed, uint16_t n, uint8_t byte);
Result line_replace(Editor& ed, uint16_t len, const Line* replacement, const Line* mask);

// Inserts n bytes from data at the cursor, which ends after them: the same
// result as n single-byte inserts, but with at most one split, the data packed
// into chunks of read_chunk_size bytes and one renumber. FALSE when the buffer
// is size locked, or when a chunk could not be allocated (the bytes that found
// room are then inserted and everything is consistent).
Result line_insert_bytes(Editor& ed, const uint8_t* data, uint32_t n);

}  // namespace zimb
