// The file primitives every byte read or written passes through: open a file
// for reading or writing, read a chunk, write a block, seek, ask the length,
// close. A file is held by a FileHandle, so every return path closes it.
#pragma once
#include <sys/stat.h>
#include <sys/uio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "defs.h"

namespace zimb {

struct Editor;

// Results of the primitives.
constexpr int16_t IO_DONE = 0;
constexpr int16_t IO_END = 2;   // a read found the end of the file, no byte
constexpr int16_t IO_FAIL = 3;  // failed; the message has been shown

struct FileMapping;
struct SavePlan;

// What openread found behind a name: a regular file (mapped or read), a block
// device (read the same way, at the device's size), or a stream (a FIFO, a
// character device: waited on before each read, so that nothing blocks).
enum class FileKind : uint8_t { Regular, Device, Stream };

// One open file. A regular file opened to replace its name is written as a
// new file beside it, and the plan it was opened by renames it over the name
// only after successful writes (save_run.h), so a failed or abandoned write
// leaves the file as it was and the name always holds a whole file. Going
// out of scope closes the file and removes an unfinished temporary.
struct FileHandle {
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  int fd = -1;
  FileKind kind = FileKind::Regular;  // what openread or open_planned found
  bool writing = false;
  bool write_failed = false;  // a write went wrong: the temporary is not kept
  bool stopped = false;       // the user stopped the write (Ctl-G, or no to a question)
  std::string name;           // as the user gave it, for messages
  std::string temp;           // temporary being written, empty when in place
  bool fresh = false;         // began empty: runs the source has as holes stay holes
  Addr pos = 0;               // where the next byte goes
  Addr end = 0;               // the furthest byte written or passed, plus one
  // Pieces that read this file (device, inode) at their own offset are
  // already there and are passed over: a file written in place costs only
  // what changed.
  bool skip_unchanged = false;
  uint64_t device = 0;
  uint64_t inode = 0;
};

// Opens name for reading without waiting (a FIFO with no writer opens at
// once). IO_DONE when open; IO_END, closed and without a message, when there
// is no such file (a new file); IO_FAIL after "ERROR: Cannot read NAME:
// REASON" when it exists but cannot be read (a directory included).
int16_t openread(Editor& ed, FileHandle& f, const std::string& name);
// 0 when the user may write the file name (as the effective user), else the
// errno value that says why not (EACCES, EROFS, ...).
int write_denied(const std::string& name);
// Shows "ERROR: Cannot open file for writing: REASON" and waits for a key.
void tell_cannot_write(Editor& ed, int error);
// Opens the plan's file for writing: the temporary beside it (over a copy of
// the file when the plan keeps the rest), or the file itself in place, but
// only when it is still the file planned (device and inode): "ERROR: NAME
// changed while it was opened" otherwise. A FIFO without a reader is waited
// for, and Ctl-G stops the wait (f.stopped). IO_FAIL after the message.
int16_t open_planned(Editor& ed, FileHandle& f, const SavePlan& plan);
// After the last write: a temporary gets the owner, group, permission bits
// and extended attributes of the file it replaces and goes to the disk; a
// file written in place ends where the plan says and goes to the disk. The
// file is closed either way. IO_FAIL (after "ERROR: Write I/O error:
// REASON", or after the failed write's own message) when that went wrong.
int16_t finish_write(Editor& ed, FileHandle& f, const SavePlan& plan);
// The finished temporary is renamed over the plan's file and the directory
// synchronised; nothing to do in place. IO_FAIL after the message.
int16_t install_write(Editor& ed, FileHandle& f, const SavePlan& plan);
// Closes a file that was read.
int16_t closefile(Editor& ed, FileHandle& f);
// Closes without keeping anything: the temporary of a write is removed.
void discardfile(FileHandle& f);
// Reads up to n bytes (as many as the file still has, so a chunk is only
// short at the end of the file) and stores the count. A stream is waited on
// (wait_ready, "Waiting for data from NAME") before each read. IO_END when no
// byte was left; IO_FAIL after "ERROR: File read error", or when Ctl-G
// stopped a wait (the count then holds the bytes read before it).
int16_t readchunk(Editor& ed, FileHandle& f, uint8_t* dst, uint16_t n, uint16_t& count);
int16_t writebytes(Editor& ed, FileHandle& f, const uint8_t* src, uint16_t n);
// One piece of a write: bytes in memory, or a run of a mapped file (from_fd
// at from_off, `map` its mapping) whose bytes are also at `data`. The kernel
// copies a file run without the bytes passing through this process.
struct WritePiece {
  const uint8_t* data = nullptr;
  size_t len = 0;
  int from_fd = -1;
  uint64_t from_off = 0;
  const FileMapping* map = nullptr;
};
// Writes the pieces in order with as few system calls as they allow; after
// a failure, "ERROR: Write I/O error: REASON" and IO_FAIL as writebytes.
int16_t writepieces(Editor& ed, FileHandle& f, const std::vector<WritePiece>& pieces);
// Waits until fd is ready for events (POLLIN or POLLOUT), asking the
// keyboard every 100 ms and showing `waiting` (with ", Hit Ctl-G to quit.")
// once the wait has lasted that long. IO_DONE when ready (or hung up, which
// the next read or write sees), IO_FAIL when Ctl-G was typed or poll failed.
int16_t wait_ready(Editor& ed, int fd, short events, const std::string& waiting);
// Seeks to pos from the start; returns the position reached. A file being
// written (not a stream) reaches any position.
Addr seekfile(FileHandle& f, Addr pos);
// The size of a regular file or of a block device; what fstat says of a stream.
Addr filesize(const FileHandle& f);
// True when the write goes straight into the file rather than a temporary.
bool writes_in_place(const FileHandle& f);

}  // namespace zimb
