// Chunks over a mapped file: a whole-file read of a regular file makes chunks
// that read the file's own bytes, so opening costs one small record per chunk
// and no copy (the records of a run made in blocks); a chunk copies its bytes
// the first time it is changed.
#pragma once
#include <cstdint>
#include <memory>

#include "defs.h"

namespace zimb {

struct Editor;
struct Buffer;
struct FileMapping;
struct Line;

// Appends chunks of at most mapped_chunk_size bytes covering bytes [start,
// end) of the mapping to the end of b's ring. FALSE after the allocation
// message when memory ran out (the chunks made so far stay).
Result append_mapped(Editor& ed, Buffer* b, FileMapping* map, Addr start, Addr end);

// Appends one gap standing for bytes [start, end) of the mapping to the end
// of b's ring: its records (of at most mapped_chunk_size bytes) are made
// where the buffer is reached. FALSE after the allocation message when not
// even the gap can be had.
Result append_gap(Editor& ed, Buffer* b, FileMapping* map, Addr start, Addr end);

// Gives every file-backed chunk of every buffer (the save buffer included)
// that reads the file (device, inode) bytes of its own, so that the file can
// be written in place. FALSE when memory ran out.
Result detach_from_file(Editor& ed, uint64_t device, uint64_t inode);

// True when no chunk but b's reads the file (device, inode), and each of b's
// that does reads it at the offset where a write of b starting at file
// offset `start` puts it: then the file can be written in place passing over
// those chunks, and no chunk reads a byte the write changes.
bool reads_only_in_place(const Editor& ed, const Buffer* b, Addr start, uint64_t device, uint64_t inode);
// After b was written into the file (device, inode) in place: the mappings
// its chunks read take the file's new size and time, so the write is not
// taken for a change by another program.
void note_written_in_place(Buffer* b, uint64_t device, uint64_t inode);

// False when the file b was last read from, or a mapping that b's chunks
// read, has changed since it was mapped.
bool mappings_intact(const Buffer* b);
// Reads chunks for a long scan (search): a file-backed chunk's bytes come
// from a window of the file read with pread, several chunks at a time, which
// costs far less than touching every page of the mapping; any other chunk's
// bytes are its own. The pointer stays good until the next call.
class ChunkScanner {
 public:
  // The chunk's l_used bytes; `backward` fills the window towards the start.
  const uint8_t* bytes(const Line* chunk, bool backward);
  // Bytes of a gap from byte `from` of it on, as many as the window holds
  // (`got`, 0 only past its end), read the same way without making records.
  const uint8_t* gap_bytes(const Line* gap, Addr from, size_t& got);

 private:
  const FileMapping* map_ = nullptr;
  uint64_t start_ = 0;
  size_t length_ = 0;
  std::unique_ptr<uint8_t[]> window_;  // made at the first file-backed chunk
};

// Copies n bytes of chunk c from offset off into out. A file-backed chunk's
// bytes are read from its file, so that a few bytes here and there (a match
// checked across a chunk's end) bring no page of the mapping into memory.
void chunk_bytes(const Line* c, uint32_t off, uint32_t n, uint8_t* out);

// Makes map (null for none) the mapping b was last read through, holding a
// reference to it, so that a change of the file is seen even after every
// chunk has bytes of its own.
void set_source(Buffer* b, FileMapping* map);

}  // namespace zimb
