// The store core: the only functions that change a buffer's bytes. Each works
// on any buffer at a buffer address, whatever buffer is current; after the
// change one pass over the positions on that buffer (each_position: each
// window's top, cursor and mark, and the buffer's saved cursor and mark)
// moves them, the buffer is marked changed, its changed ranges follow, its
// undo history records the change, and the change is announced (EditNotice)
// to whoever listens: the core itself names no current buffer, window or
// screen.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Buffer;
struct Line;
class HeldBytes;

// The position just after the bytes an insert put in.
struct EditEnd {
  Line* line = nullptr;
  uint16_t off = 0;
};

// Inserts n bytes from data into b before address at (at the end when at is
// the end address). A position at `at` ends on the first new byte; `end`, when
// given, receives the position after the last. FALSE after a message when b is
// size locked, or when a chunk could not be had (the bytes that found room
// are in and everything is consistent).
Result buffer_insert(Editor& ed, Buffer* b, Addr at, const uint8_t* data, Addr n, EditEnd* end = nullptr);
// The same with n copies of one byte; small counts keep the chunk layout of
// typing (in place, or one split with room to grow).
Result buffer_insert_fill(Editor& ed, Buffer* b, Addr at, uint8_t fill, Addr n, EditEnd* end = nullptr);
// The same with bytes kept aside: file-backed pieces go back in as chunks
// that read the file again, so no file byte is copied.
Result buffer_insert_held(Editor& ed, Buffer* b, Addr at, const HeldBytes& bytes, EditEnd* end = nullptr);

// Deletes n bytes from address at on (cut at the end). With save_to the bytes
// are appended to that buffer (whole chunks are moved, not copied); with
// taken they are kept there instead of in b's history. TRUE also when there is
// nothing to delete. FALSE after a message when b is size locked, and FALSE
// with no byte removed when a chunk could not be split or a byte saved.
Result buffer_delete(Editor& ed, Buffer* b, Addr at, Addr n, Buffer* save_to, HeldBytes* taken = nullptr);

// Stores n bytes at address at on (never past the end): each byte takes the
// new byte's bits where keep (when given) has 0 bits and keeps its own where
// keep has 1 bits. With old the replaced bytes go there instead of into the
// history. Returns the count stored (fewer at the end, or when memory for a
// file-backed chunk's own copy ran out).
Addr buffer_overwrite(Editor& ed, Buffer* b, Addr at, const uint8_t* bytes, const uint8_t* keep, Addr n,
                      HeldBytes* old = nullptr);

// Copies the bytes from at on (at most n) into out; returns the count.
Addr buffer_read(const Buffer* b, Addr at, uint8_t* out, Addr n);

// Marks b changed and ORs the update flags into every window that shows it;
// a buffer shown in several windows (or none) gets WF_HARD.
void buffer_mark_changed(Editor& ed, Buffer* b, uint8_t flags);

// Frees every chunk of b; every position on it goes to its header. The
// history is not touched.
void buffer_empty(Editor& ed, Buffer* b);

}  // namespace zimb
