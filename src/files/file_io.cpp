// The file primitives on POSIX descriptors with 64-bit offsets: reading,
// seeking, waiting, closing. Writing is in file_write.cpp.
#include "files/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "editor.h"
#include "platform/file_mapping.h"
#include "platform/machine.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

static_assert(sizeof(off_t) >= 8, "file offsets must be 64 bits wide");

namespace {

constexpr const char* MSG_READ = "ERROR: File read error";
constexpr const char* MSG_CANNOT_READ = "ERROR: Cannot read ";  // NAME: REASON
constexpr const char* MSG_WAITING = "Waiting for data from ";   // NAME

void close_fd(FileHandle& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
}

}  // namespace

FileHandle::~FileHandle() { discardfile(*this); }

void discardfile(FileHandle& f) {
  close_fd(f);
  if (!f.temp.empty()) ::unlink(f.temp.c_str());
  f.temp.clear();
  f.writing = false;
  f.write_failed = false;
  f.fresh = false;
  f.pos = f.end = 0;
  f.skip_unchanged = false;
  f.device = f.inode = 0;
}

int16_t closefile(Editor&, FileHandle& f) {
  discardfile(f);
  return IO_DONE;
}

// O_NONBLOCK keeps the open itself from waiting (a FIFO without a writer, a
// line without carrier); readchunk waits on a stream where the user can stop
// it. A directory opens, so its kind is asked before anything is read.
int16_t openread(Editor& ed, FileHandle& f, const std::string& name) {
  discardfile(f);
  f.kind = FileKind::Regular;
  f.name = name;
  f.fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  int error = f.fd < 0 ? errno : 0;
  if (error == ENOENT) return IO_END;
  struct stat st {};
  if (error == 0 && ::fstat(f.fd, &st) != 0) error = errno;
  if (error == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
  if (error != 0) {
    close_fd(f);
    echo_message(ed, (std::string(MSG_CANNOT_READ) + name + ": " + std::strerror(error)).c_str());
    return IO_FAIL;
  }
  if (S_ISBLK(st.st_mode)) {
    f.kind = FileKind::Device;
  } else if (!S_ISREG(st.st_mode)) {
    f.kind = FileKind::Stream;
  }
  return IO_DONE;
}

int write_denied(const std::string& name) {
  return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// A stream is polled before each read: on Linux a FIFO that never had a
// writer reads as its end at once, and poll waits for the writer instead.
// Once ready, a read that finds nothing (0) is the end: the writer is gone.
int16_t readchunk(Editor& ed, FileHandle& f, uint8_t* dst, uint16_t n, uint16_t& count) {
  count = 0;
  bool failed = f.fd < 0;
  const bool stream = f.kind == FileKind::Stream;
  while (!failed && count < n) {
    if (stream && wait_ready(ed, f.fd, POLLIN, std::string(MSG_WAITING) + f.name) != IO_DONE)
      return IO_FAIL;  // stopped: what was read before is counted
    const ssize_t got = ::read(f.fd, dst + count, size_t{n} - count);
    if (got < 0) {
      if (errno == EINTR || (stream && (errno == EAGAIN || errno == EWOULDBLOCK))) continue;
      failed = true;
    } else if (got == 0) {
      break;
    } else {
      count = static_cast<uint16_t>(count + got);
    }
  }
  if (failed) {
    echo_pause(ed, MSG_READ);
    return IO_FAIL;
  }
  return count == 0 ? IO_END : IO_DONE;
}

// A stream that is ready this soon needs no message; after that the wait
// sleeps until the stream, a key or a change of size wakes it.
int16_t wait_ready(Editor& ed, int fd, short events, const std::string& waiting) {
  constexpr int UNTOLD_MS = 100;
  Progress progress(ed);
  bool told = false;
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, told ? 0 : UNTOLD_MS);
    if (ready > 0) return IO_DONE;
    if (ready < 0 && errno != EINTR) return IO_FAIL;
    if (!told) {
      progress.show((waiting + ", Hit Ctl-G to quit.").c_str());
      told = true;
    }
    if (progress.poll_waiting()) return IO_FAIL;
    ed.machine->await_ready(fd, events);
  }
}

// A file that cannot seek (a pipe) is where it is: position 0 is reached
// without moving, any other position is not.
Addr seekfile(FileHandle& f, Addr pos) {
  if (pos > static_cast<Addr>(LLONG_MAX)) return 0;
  if (f.writing) {  // every write says where it goes
    if (f.kind == FileKind::Stream) return 0;
    f.pos = pos;
    return pos;
  }
  const off_t reached = ::lseek(f.fd, static_cast<off_t>(pos), SEEK_SET);
  if (reached >= 0) return static_cast<Addr>(reached);
  const off_t here = ::lseek(f.fd, 0, SEEK_CUR);
  return here >= 0 ? static_cast<Addr>(here) : 0;
}

Addr filesize(const FileHandle& f) {
  uint64_t size = 0;
  if (f.fd >= 0 && mappable_size(f.fd, size)) return size;
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<Addr>(st.st_size);
}

bool writes_in_place(const FileHandle& f) { return f.writing && f.temp.empty(); }

}  // namespace zimb
