// Read-only mappings of regular files and block devices, shared by the chunks
// that read them, the size of a file that can be mapped, and the guard that
// answers a fault on a page the file no longer has (another program truncated
// it) with a page of zeros instead of ending the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

namespace zimb {

struct FileMapping {
  const uint8_t* base = nullptr;  // the first byte of the file
  size_t length = 0;              // bytes mapped: the file's size when mapped
  int fd = -1;                    // kept open to see later changes to the same file
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;               // the file's size when mapped (mappable_size)
  timespec mtime{};               // st_mtim when mapped (a device node's never changes)
  long refs = 0;                  // chunks that read it
};

// The size of an open file that can be mapped: st_size for a regular file,
// the device's size for a block device (whose st_size is 0). False for any
// other kind of file (a pipe, a character device), which is read as a stream.
bool mappable_size(int fd, uint64_t& size);
// Maps the whole of an open regular file or block device of `size` bytes
// (size > 0). Null when the file cannot be mapped; the caller then reads it.
// The mapping keeps its own descriptor; refs starts at 0.
FileMapping* file_mapping_make(int fd, uint64_t size);
void file_mapping_ref(FileMapping* m);
// Drops one reference; the last one unmaps and closes.
void file_mapping_unref(FileMapping* m);
// False when the mapped file was truncated, rewritten or touched in place
// since it was mapped (its size or modification time differ), so bytes read
// through the mapping may no longer be the ones first shown. A block device
// is seen to change only in size: writes leave its node's time alone.
bool file_mapping_intact(const FileMapping* m);
// Takes the file's present size and time as the ones mapped: this program
// changed the file itself, in place.
void file_mapping_note_change(FileMapping* m);
// Reads len bytes at offset off of the mapped file into out with pread (for
// long scans: cheaper than touching every page of the mapping). False when
// the file no longer holds them all.
bool file_mapping_read(const FileMapping* m, uint64_t off, size_t len, uint8_t* out);
// Whether the file behind the mapping is the one named (same device and inode).
bool file_mapping_is(const FileMapping* m, uint64_t device, uint64_t inode);

// True once after a fault on a mapped page was answered with zeros.
bool file_mapping_take_fault();
// Called by a fault handler: answers a fault at addr inside a live mapping
// with a page of zeros. False when addr is in none. Safe in a signal handler.
bool file_mapping_repair_fault(const void* addr);

}  // namespace zimb
