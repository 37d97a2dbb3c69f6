// The primitives that change bytes at the current window's cursor: insert,
// delete (into the save buffer or not), overwrite and replace under a mask,
// and a block insert for yanks. Each is a thin wrapper over the store core
// (buffer_edit.h) that places the cursor as the commands expect.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Line;

// Marks the current buffer changed and flags its windows for the screen
// (see buffer_mark_changed): for commands that change bytes in place.
void mark_changed(Editor& ed, uint8_t flags);

// Inserts n copies of byte at the cursor; the cursor ends after them. FALSE
// (nothing changed) when n bytes could never fit in memory or a chunk cannot
// be allocated, or after a message when the buffer is size locked. A long
// run goes in by pieces, shows its progress and stops at Ctl-G (FALSE); the
// pieces in before a stop or a failed allocation stay.
Result line_insert(Editor& ed, Addr n, uint8_t byte);

// Deletes n bytes from the cursor on (cut at the end of the buffer), handing
// them to the save buffer when save is set. TRUE also when the cursor is at
// the end. FALSE after a message when the buffer is size locked, and FALSE
// with no byte removed when a byte cannot be saved or a chunk split.
Result line_delete(Editor& ed, Addr n, bool save);

// Stores byte at the cursor n times, stepping after each; at the end of the
// buffer it stops rather than write past the data.
void line_overwrite(Editor& ed, Addr n, uint8_t byte);

// Replaces the len bytes at the cursor by the replacement's bytes: each byte
// takes the replacement's bits where the mask has 0 bits and keeps the bits of
// the byte at the same place where it has 1 bits. When the lengths differ the
// buffer grows (by spaces) or shrinks after the shorter of the two, so every
// matched byte meets the replacement byte at its own place. The cursor stays on
// the first byte. FALSE, with the cursor back on it, when the size cannot
// change (size lock, or no memory).
Result line_replace(Editor& ed, uint16_t len, const Line* replacement, const Line* mask);

// Inserts n bytes from data at the cursor, which ends after them: the same
// result as n single-byte inserts, but with at most one split, the data packed
// into chunks of read_chunk_size bytes and one renumber. FALSE when the buffer
// is size locked, or when a chunk could not be allocated (the bytes that found
// room are then inserted and everything is consistent).
Result line_insert_bytes(Editor& ed, const uint8_t* data, uint32_t n);

}  // namespace zimb
