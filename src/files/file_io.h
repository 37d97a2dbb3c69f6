// The file primitives every byte read or written passes through: open a file
// for reading or writing, read a chunk, write a block, seek, ask the length,
// close. A file is held by a FileHandle, so every return path closes it.
#pragma once
#include <sys/uio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "defs.h"

namespace zimb {

struct Editor;

// Results of the primitives.
constexpr int16_t IO_DONE = 0;
constexpr int16_t IO_END = 2;   // a read found the end of the file, no byte
constexpr int16_t IO_FAIL = 3;  // failed; the message has been shown

// One open file. A regular file opened for writing is written as a temporary
// in the same directory and renamed over its name only by a closefile that
// follows successful writes, so a failed or abandoned write leaves the file
// as it was. Anything else (a device, a file with several links) is written
// in place. Going out of scope closes the file and removes an unfinished
// temporary.
struct FileHandle {
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  int fd = -1;
  bool writing = false;
  bool write_failed = false;  // a write went wrong: the temporary is not kept
  std::string temp;           // temporary being written, empty when in place
  std::string target;         // what the temporary becomes
  bool keep_mode = false;     // give the result these permission bits and owner
  uint32_t mode = 0;
  uint32_t uid = 0;
  uint32_t gid = 0;
  // Asked before an existing file (device, inode) is opened to be written in
  // place: a buffer that still reads the file gets its bytes first. False
  // stops the write.
  std::function<bool(uint64_t device, uint64_t inode)> before_in_place;
};

int16_t openread(Editor& ed, FileHandle& f, const std::string& name);
// Opens name for writing from length 0. mode_from, when given and the file
// does not exist, names a file whose permission bits the new file takes (the
// backup a save has just made of it). Shows "ERROR: Cannot open file for
// writing" on failure.
int16_t openwrite(Editor& ed, FileHandle& f, const std::string& name,
                  const std::string& mode_from = {});
// Closes the file. A file written through a temporary is flushed to the disk
// and renamed into place, unless a write failed; IO_FAIL (after "ERROR: Write
// I/O error") when that could not be done, else IO_DONE.
int16_t closefile(Editor& ed, FileHandle& f);
// Closes without keeping anything: the temporary of a write is removed.
void discardfile(FileHandle& f);
int16_t readchunk(Editor& ed, FileHandle& f, uint8_t* dst, uint16_t n, uint16_t& count);
int16_t writebytes(Editor& ed, FileHandle& f, const uint8_t* src, uint16_t n);
// One piece of a write: bytes in memory, or a run of another open file
// (from_fd at from_off) whose bytes are also at `data` (its mapping). The
// kernel copies a file run without the bytes passing through this process;
// where it cannot, the bytes at `data` are written.
struct WritePiece {
  const uint8_t* data = nullptr;
  size_t len = 0;
  int from_fd = -1;
  uint64_t from_off = 0;
};
// Writes the pieces in order with as few system calls as they allow; after
// a failure, "ERROR: Write I/O error" and IO_FAIL as writebytes.
int16_t writepieces(Editor& ed, FileHandle& f, const std::vector<WritePiece>& pieces);
// Waits until fd is ready for events (POLLIN or POLLOUT), asking the
// keyboard every 100 ms and showing `waiting` (with ", Hit Ctl-G to quit.")
// once the wait has lasted that long. IO_DONE when ready (or hung up, which
// the next read or write sees), IO_FAIL when Ctl-G was typed or poll failed.
int16_t wait_ready(Editor& ed, int fd, short events, const std::string& waiting);
// Seeks to pos from the start; returns the position reached.
Addr seekfile(FileHandle& f, Addr pos);
Addr filesize(const FileHandle& f);
// True when the write goes straight into the file rather than a temporary.
bool writes_in_place(const FileHandle& f);

}  // namespace zimb
