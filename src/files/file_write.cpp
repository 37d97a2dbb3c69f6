// Writing files the way a save plan says. A regular file is replaced by a
// new file written beside it: the new file gets every byte, its owner, group,
// mode and extended attributes, and reaches the disk; only then (after the
// run has linked the backup) is it renamed over the name. A crash at any
// moment leaves under the name the old bytes or the new ones, never nothing
// and never a mixture. What cannot be replaced so (a device, a file with
// other links, a file whose owner a new file could not keep) is written in
// place.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "editor.h"
#include "files/file_copy.h"
#include "files/file_io.h"
#include "files/save_plan.h"
#include "files/save_target.h"
#include "platform/file_mapping.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* MSG_OPEN_WRITE = "ERROR: Cannot open file for writing";
constexpr const char* MSG_WRITE = "ERROR: Write I/O error";
constexpr const char* MSG_NO_TEMP = "ERROR: Cannot create a temporary file beside ";  // NAME: REASON
constexpr int WAIT_SLICE_MS = 100;
constexpr size_t STREAM_BOUNCE = size_t{1} << 20;

int16_t refuse(Editor& ed, FileHandle& f, int error) {
  discardfile(f);
  tell_cannot_write(ed, error);
  return IO_FAIL;
}

int16_t refuse_because(Editor& ed, FileHandle& f, const std::string& message) {
  discardfile(f);
  echo_pause(ed, message.c_str());
  return IO_FAIL;
}

// Opens the planned path without following a link at its end, and only
// when it is still the file that was planned (same device and inode): a
// name swapped for another file or a link in the meantime is not written.
// The descriptor, or -1 with errno set (ESTALE for a swapped name).
int open_resolved(const SavePlan& plan, int flags) {
  const int fd = ::open(plan.path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_dev == plan.st.st_dev && st.st_ino == plan.st.st_ino) return fd;
  ::close(fd);
  errno = ESTALE;
  return -1;
}

// A failed open_resolved: a swapped name is said as such.
int16_t refuse_open(Editor& ed, FileHandle& f, int error) {
  if (error == ESTALE) return refuse_because(ed, f, "ERROR: " + f.name + " changed while it was opened");
  return refuse(ed, f, error);
}

// A FIFO opened for writing without a reader fails with ENXIO rather than
// blocking: the open is tried again every 100 ms until a reader comes or
// Ctl-G is typed.
int16_t open_stream(Editor& ed, FileHandle& f, const SavePlan& plan) {
  Progress progress(ed);
  bool told = false;
  for (;;) {
    f.fd = open_resolved(plan, O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (f.fd >= 0) break;
    if (errno != ENXIO) return refuse_open(ed, f, errno);
    if (!told) {
      progress.show(("Waiting for a reader of " + f.name + ", Hit Ctl-G to quit.").c_str());
      told = true;
    }
    (void)::poll(nullptr, 0, WAIT_SLICE_MS);
    if (progress.poll_waiting()) {
      f.stopped = true;
      discardfile(f);
      return IO_FAIL;
    }
  }
  f.kind = FileKind::Stream;
  return IO_DONE;
}

// In place: a device, or a regular file that a new file could not stand in
// for (its backup, a copy, was made first).
int16_t open_in_place(Editor& ed, FileHandle& f, const SavePlan& plan) {
  f.fd = open_resolved(plan, O_WRONLY);
  if (f.fd < 0) return refuse_open(ed, f, errno);
  if (plan.pass_over_own) {
    f.skip_unchanged = true;
    f.device = static_cast<uint64_t>(plan.st.st_dev);
    f.inode = static_cast<uint64_t>(plan.st.st_ino);
  }
  return IO_DONE;
}

// A new file beside the target; keeping the rest, it starts as a copy of
// the target (its blocks shared where the file system can).
int16_t open_replacement(Editor& ed, FileHandle& f, const SavePlan& plan) {
  // A new file is readable only by this user until it has the old one's mode.
  f.fd = create_beside(plan.path, f.temp, plan.existed ? 0600 : 0666);
  if (f.fd < 0) {
    const int error = errno;
    // No such directory: the name itself is at fault, not the temporary.
    if (error == ENOENT || error == ENOTDIR) return refuse(ed, f, error);
    return refuse_because(ed, f, std::string(MSG_NO_TEMP) + plan.path + ": " + std::strerror(error));
  }
  f.fresh = true;
  if (!plan.keep_rest) return IO_DONE;
  const int from = open_resolved(plan, O_RDONLY);
  int error = from < 0 ? errno : copy_range(from, 0, f.fd, 0, static_cast<uint64_t>(plan.st.st_size), true);
  if (from >= 0) ::close(from);
  if (error == 0 && ::ftruncate(f.fd, plan.st.st_size) != 0) error = errno;
  if (error != 0) return refuse_open(ed, f, error);
  f.fresh = false;
  f.end = static_cast<Addr>(plan.st.st_size);
  return IO_DONE;
}

// Extended attributes (access lists among them) of the file replaced; a
// file system that has none, or refuses one, keeps the rest.
void copy_attributes(const std::string& from, int to) {
  const int src = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (src < 0) return;
  const ssize_t size = ::flistxattr(src, nullptr, 0);
  std::string names(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  const ssize_t got = size > 0 ? ::flistxattr(src, names.data(), names.size()) : 0;
  for (size_t at = 0; got > 0 && at < static_cast<size_t>(got); at = names.find('\0', at) + 1) {
    const char* key = names.c_str() + at;
    const ssize_t len = ::fgetxattr(src, key, nullptr, 0);
    if (len < 0) continue;
    std::string value(static_cast<size_t>(len), '\0');
    const ssize_t read = ::fgetxattr(src, key, value.data(), value.size());
    if (read >= 0) (void)::fsetxattr(to, key, value.data(), static_cast<size_t>(read), 0);
  }
  ::close(src);
}

// The temporary is made whole and closed, ready to be renamed. 0 or the
// errno of the step that failed.
int finish_temp(FileHandle& f, const SavePlan& plan) {
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return errno;
  // A write that ended in a hole leaves the file short of its length.
  if (static_cast<Addr>(st.st_size) < f.end && ::ftruncate(f.fd, static_cast<off_t>(f.end)) != 0) return errno;
  if (plan.existed) {  // the file replaced: its owner, group, attributes and mode
    if ((plan.st.st_uid != st.st_uid || plan.st.st_gid != st.st_gid) &&
        ::fchown(f.fd, plan.st.st_uid, plan.st.st_gid) != 0) {
      return errno;
    }
    copy_attributes(plan.path, f.fd);
    if (::fchmod(f.fd, plan.st.st_mode & 07777) != 0) return errno;
  }
  if (::fsync(f.fd) != 0) return errno;
  const int fd = f.fd;
  f.fd = -1;
  return ::close(fd) != 0 ? errno : 0;
}

// A regular file written in place over its whole length ends where the
// writing ended; a device or a range keeps what lies past it.
int finish_in_place(FileHandle& f, const SavePlan& plan) {
  const bool cut = plan.way == SaveWay::IN_PLACE && !plan.keep_rest;
  if (cut && ::ftruncate(f.fd, static_cast<off_t>(f.end)) != 0) return errno;
  // A device cannot always be synchronised (EINVAL); that is no error.
  int error = ::fsync(f.fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int16_t commit_failed(Editor& ed, FileHandle& f, int error) {
  discardfile(f);
  echo_pause(ed, (std::string(MSG_WRITE) + ": " + std::strerror(error)).c_str());
  return IO_FAIL;
}

int16_t write_failed(Editor& ed, FileHandle& f, int error) {
  f.write_failed = true;
  echo_pause(ed, (std::string(MSG_WRITE) + ": " + std::strerror(error)).c_str());
  return IO_FAIL;
}

// Writes the memory pieces [first, last) at f.pos with pwritev; 0 or errno.
int write_memory(FileHandle& f, const std::vector<WritePiece>& pieces, size_t first, size_t last) {
  std::vector<iovec> vec;
  for (size_t i = first; i < last; ++i) {
    if (pieces[i].len > 0) vec.push_back(iovec{const_cast<uint8_t*>(pieces[i].data), pieces[i].len});
  }
  size_t at = 0;
  while (at < vec.size()) {
    const int count = static_cast<int>(std::min<size_t>(vec.size() - at, IOV_MAX));
    const ssize_t put = ::pwritev(f.fd, vec.data() + at, count, static_cast<off_t>(f.pos));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    f.pos += static_cast<Addr>(put);
    // Past the pieces written whole, into the one written in part.
    auto left = static_cast<size_t>(put);
    while (at < vec.size() && left >= vec[at].iov_len) left -= vec[at++].iov_len;
    if (left > 0) {
      vec[at].iov_base = static_cast<uint8_t*>(vec[at].iov_base) + left;
      vec[at].iov_len -= left;
    }
  }
  return 0;
}

// A stream takes bytes as its reader makes room; while it is full the
// editor waits with Ctl-G able to stop. 0, ECANCELED when stopped, or errno.
int write_stream_bytes(Editor& ed, FileHandle& f, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(f.fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (wait_ready(ed, f.fd, POLLOUT, "Waiting for a reader of " + f.name) != IO_DONE) return ECANCELED;
      continue;
    }
    if (put <= 0) return put < 0 ? errno : EIO;
    p += put;
    n -= static_cast<size_t>(put);
    f.pos += static_cast<Addr>(put);
  }
  return 0;
}

// A file run into a stream, through a bounded buffer rather than the mapping.
int write_stream_piece(Editor& ed, FileHandle& f, const WritePiece& piece) {
  if (piece.from_fd < 0) return write_stream_bytes(ed, f, piece.data, piece.len);
  const auto buffer = std::make_unique<uint8_t[]>(std::min(piece.len, STREAM_BOUNCE));
  for (size_t done = 0; done < piece.len;) {
    const size_t want = std::min(piece.len - done, STREAM_BOUNCE);
    const ssize_t got = ::pread(piece.from_fd, buffer.get(), want, static_cast<off_t>(piece.from_off + done));
    if (got < 0 && errno == EINTR) continue;
    const uint8_t* from = got == static_cast<ssize_t>(want) ? buffer.get() : piece.data + done;
    const int error = write_stream_bytes(ed, f, from, want);
    if (error != 0) return error;
    done += want;
  }
  return 0;
}

bool unchanged_here(const FileHandle& f, const WritePiece& piece) {
  return f.skip_unchanged && piece.map != nullptr && piece.from_off == f.pos &&
         file_mapping_is(piece.map, f.device, f.inode);
}

}  // namespace

void tell_cannot_write(Editor& ed, int error) {
  echo_pause(ed, (std::string(MSG_OPEN_WRITE) + ": " + std::strerror(error)).c_str());
}

int16_t open_planned(Editor& ed, FileHandle& f, const SavePlan& plan) {
  discardfile(f);
  f.stopped = false;
  f.writing = true;
  f.kind = FileKind::Regular;
  f.name = plan.name;
  switch (plan.way) {
    case SaveWay::STREAM:
      return open_stream(ed, f, plan);
    case SaveWay::DEVICE:
    case SaveWay::IN_PLACE:
      return open_in_place(ed, f, plan);
    case SaveWay::REPLACE:
      break;
  }
  return open_replacement(ed, f, plan);
}

int16_t finish_write(Editor& ed, FileHandle& f, const SavePlan& plan) {
  if (f.fd < 0 || !f.writing) {
    discardfile(f);
    return IO_DONE;
  }
  if (f.write_failed) {  // the message was shown by the write that failed
    discardfile(f);
    return IO_FAIL;
  }
  const int error = f.temp.empty() ? finish_in_place(f, plan) : finish_temp(f, plan);
  if (error != 0) return commit_failed(ed, f, error);
  return IO_DONE;
}

int16_t install_write(Editor& ed, FileHandle& f, const SavePlan& plan) {
  if (!f.temp.empty()) {
    if (::rename(f.temp.c_str(), plan.path.c_str()) != 0) return commit_failed(ed, f, errno);
    f.temp.clear();
    sync_directory(plan.path);
  }
  discardfile(f);
  return IO_DONE;
}

int16_t writepieces(Editor& ed, FileHandle& f, const std::vector<WritePiece>& pieces) {
  if (f.fd < 0 || !f.writing) return write_failed(ed, f, EBADF);
  size_t first = 0;
  while (first < pieces.size()) {
    const WritePiece& piece = pieces[first];
    int error = 0;
    size_t next = first + 1;
    if (f.kind == FileKind::Stream) {
      error = write_stream_piece(ed, f, piece);
    } else if (unchanged_here(f, piece)) {
      f.pos += piece.len;
    } else if (piece.from_fd >= 0) {
      error = copy_range(piece.from_fd, piece.from_off, f.fd, f.pos, piece.len, f.fresh);
      if (error == 0) f.pos += piece.len;
    } else {
      while (next < pieces.size() && pieces[next].from_fd < 0) ++next;
      error = write_memory(f, pieces, first, next);
    }
    f.end = std::max(f.end, f.pos);
    if (error == ECANCELED) {
      f.stopped = true;
      f.write_failed = true;
      return IO_FAIL;
    }
    if (error != 0) return write_failed(ed, f, error);
    first = next;
  }
  return IO_DONE;
}

// Writes all n bytes, or shows "ERROR: Write I/O error" and fails; after a
// failure the file is no longer kept by closefile if it is a temporary.
int16_t writebytes(Editor& ed, FileHandle& f, const uint8_t* src, uint16_t n) {
  return writepieces(ed, f, {WritePiece{src, n}});
}

}  // namespace zimb
