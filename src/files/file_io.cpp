// The file primitives on POSIX descriptors with 64-bit offsets. Writing a
// regular file goes through a temporary in the same directory that replaces
// the file only once every byte is on the disk, so a failed save never leaves
// a half-written file where the old one was.
#include "files/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "editor.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

static_assert(sizeof(off_t) >= 8, "file offsets must be 64 bits wide");

namespace {

constexpr const char* MSG_OPEN_WRITE = "ERROR: Cannot open file for writing";
constexpr const char* MSG_WRITE = "ERROR: Write I/O error";
constexpr const char* MSG_READ = "ERROR: File read error";

// Names of temporaries tried before giving up (leftovers of a crash are
// skipped, never reused).
constexpr int TEMP_TRIES = 100;

void close_fd(FileHandle& f) {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
}

// The directory part of a path ("." when there is none) and its last part.
void split_path(const std::string& path, std::string& dir, std::string& base) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir.assign(1, '.');  // (assigning the literal trips a false -Wrestrict in GCC 12)
    base = path;
  } else {
    dir = path.substr(0, slash == 0 ? 1 : slash);
    base = path.substr(slash + 1);
  }
}

// Creates a new temporary next to dest, with the permission bits a new file
// gets (0666 less the umask). -1 when none can be made.
int make_temp(const std::string& dest, std::string& temp) {
  std::string dir, base;
  split_path(dest, dir, base);
  if (base.empty()) return -1;
  const std::string stem = (dir == "/" ? "/" : dir + "/") + "." + base + ".zimb" +
                           std::to_string(static_cast<long>(::getpid())) + "-";
  for (int k = 0; k < TEMP_TRIES; ++k) {
    const std::string candidate = stem + std::to_string(k);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void remember_owner(FileHandle& f, const struct stat& st) {
  f.keep_mode = true;
  f.mode = static_cast<uint32_t>(st.st_mode & 07777);
  f.uid = static_cast<uint32_t>(st.st_uid);
  f.gid = static_cast<uint32_t>(st.st_gid);
}

// Flushes the directory entry of a rename to the disk; a failure here leaves
// the data itself safe, so it is not reported.
void sync_directory(const std::string& path) {
  std::string dir, base;
  split_path(path, dir, base);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Finishes a write through a temporary: owner and permission bits of the file
// it replaces, data on the disk, then the rename. False when any step failed.
bool commit_temp(FileHandle& f) {
  if (f.keep_mode) {
    if (f.uid != static_cast<uint32_t>(::geteuid()) || f.gid != static_cast<uint32_t>(::getegid())) {
      // Best effort: only the owner's privileges decide whether this works.
      (void)::fchown(f.fd, static_cast<uid_t>(f.uid), static_cast<gid_t>(f.gid));
    }
    if (::fchmod(f.fd, static_cast<mode_t>(f.mode)) != 0) return false;
  }
  if (::fsync(f.fd) != 0) return false;
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) return false;
  if (::rename(f.temp.c_str(), f.target.c_str()) != 0) return false;
  f.temp.clear();
  sync_directory(f.target);
  return true;
}

}  // namespace

FileHandle::~FileHandle() { discardfile(*this); }

void discardfile(FileHandle& f) {
  close_fd(f);
  if (!f.temp.empty()) ::unlink(f.temp.c_str());
  f.temp.clear();
  f.target.clear();
  f.writing = false;
  f.write_failed = false;
  f.keep_mode = false;
}

// Opens a file for reading; IO_FAIL without a message when it cannot be.
int16_t openread(Editor&, FileHandle& f, const std::string& name) {
  discardfile(f);
  if (name.empty()) return IO_FAIL;
  f.fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  return f.fd >= 0 ? IO_DONE : IO_FAIL;
}

// A regular file (through a symbolic link too) is written as a temporary that
// closefile renames over the file's real path. A device, a file with several
// links, a dangling link, or a directory where no temporary can be made are
// opened in place, created or cut to length 0.
int16_t openwrite(Editor& ed, FileHandle& f, const std::string& name, const std::string& mode_from) {
  discardfile(f);
  f.writing = true;
  struct stat st {};
  struct stat lst {};
  const bool exists = !name.empty() && ::stat(name.c_str(), &st) == 0;
  const bool named = !name.empty() && ::lstat(name.c_str(), &lst) == 0;
  bool in_place = name.empty() || (named && !exists) ||
                  (exists && (!S_ISREG(st.st_mode) || st.st_nlink > 1));
  // A file the user may not write is not replaced behind its back either.
  if (exists && ::access(name.c_str(), W_OK) != 0) in_place = true;

  if (!in_place) {
    std::string dest = name;
    if (exists && S_ISLNK(lst.st_mode)) {
      char* real = ::realpath(name.c_str(), nullptr);
      if (real == nullptr) {
        in_place = true;
      } else {
        dest = real;
        std::free(real);
      }
    }
    if (!in_place) {
      f.fd = make_temp(dest, f.temp);
      if (f.fd >= 0) {
        f.target = dest;
        struct stat like {};
        if (exists) {
          remember_owner(f, st);
        } else if (!mode_from.empty() && ::stat(mode_from.c_str(), &like) == 0 && S_ISREG(like.st_mode)) {
          remember_owner(f, like);
        }
        return IO_DONE;
      }
      in_place = true;  // no temporary here: write the file itself
    }
  }

  if (exists && f.before_in_place &&
      !f.before_in_place(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino))) {
    f.writing = false;
    return IO_FAIL;
  }
  f.fd = name.empty() ? -1 : ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (f.fd < 0) {
    f.writing = false;
    echo_pause(ed, MSG_OPEN_WRITE);
    return IO_FAIL;
  }
  return IO_DONE;
}

int16_t closefile(Editor& ed, FileHandle& f) {
  if (f.fd < 0) {
    discardfile(f);
    return IO_DONE;
  }
  if (!f.writing) {
    close_fd(f);
    return IO_DONE;
  }
  if (f.write_failed) {  // the message was shown by the write that failed
    discardfile(f);
    return IO_FAIL;
  }
  bool ok;
  if (!f.temp.empty()) {
    ok = commit_temp(f);
  } else {
    // A device cannot always be synchronised (EINVAL); that is no error.
    ok = ::fsync(f.fd) == 0 || errno == EINVAL || errno == EROFS;
    const int fd = f.fd;
    f.fd = -1;
    ok = ::close(fd) == 0 && ok;
  }
  discardfile(f);
  if (!ok) {
    echo_pause(ed, MSG_WRITE);
    return IO_FAIL;
  }
  return IO_DONE;
}

// Reads up to n bytes (as many as the file still has, so a chunk is only
// short at the end of the file) and stores the count. IO_END when no byte was
// left; IO_FAIL after "ERROR: File read error".
int16_t readchunk(Editor& ed, FileHandle& f, uint8_t* dst, uint16_t n, uint16_t& count) {
  count = 0;
  bool failed = f.fd < 0;
  while (!failed && count < n) {
    const ssize_t got = ::read(f.fd, dst + count, size_t{n} - count);
    if (got < 0) {
      if (errno == EINTR) continue;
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

namespace {

// Writes the memory pieces [first, last) with writev; false on an error.
bool write_memory(int fd, const std::vector<WritePiece>& pieces, size_t first, size_t last) {
  std::vector<iovec> vec;
  for (size_t i = first; i < last; ++i) {
    if (pieces[i].len > 0) vec.push_back(iovec{const_cast<uint8_t*>(pieces[i].data), pieces[i].len});
  }
  size_t at = 0;
  while (at < vec.size()) {
    const int count = static_cast<int>(std::min<size_t>(vec.size() - at, IOV_MAX));
    const ssize_t put = ::writev(fd, vec.data() + at, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    // Past the pieces written whole, into the one written in part.
    auto left = static_cast<size_t>(put);
    while (at < vec.size() && left >= vec[at].iov_len) left -= vec[at++].iov_len;
    if (left > 0) {
      vec[at].iov_base = static_cast<uint8_t*>(vec[at].iov_base) + left;
      vec[at].iov_len -= left;
    }
  }
  return true;
}

// Copies a file run in the kernel; what it cannot copy (another kind of
// file, a file system that does not take it, a source cut short) is written
// from memory. False on an error of the file written.
bool write_file_run(int fd, const WritePiece& p) {
  auto from = static_cast<off_t>(p.from_off);
  size_t done = 0;
  while (done < p.len) {
    const ssize_t put = ::copy_file_range(p.from_fd, &from, fd, nullptr, p.len - done, 0);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  WritePiece rest{p.data + done, p.len - done};
  return done == p.len || write_memory(fd, {rest}, 0, 1);
}

}  // namespace

int16_t writepieces(Editor& ed, FileHandle& f, const std::vector<WritePiece>& pieces) {
  bool failed = f.fd < 0 || !f.writing;
  size_t first = 0;
  while (!failed && first < pieces.size()) {
    if (pieces[first].from_fd >= 0) {
      failed = !write_file_run(f.fd, pieces[first]);
      ++first;
      continue;
    }
    size_t last = first;
    while (last < pieces.size() && pieces[last].from_fd < 0) ++last;
    failed = !write_memory(f.fd, pieces, first, last);
    first = last;
  }
  if (failed) {
    f.write_failed = true;
    echo_pause(ed, MSG_WRITE);
    return IO_FAIL;
  }
  return IO_DONE;
}

// Writes all n bytes, or shows "ERROR: Write I/O error" and fails; after a
// failure the file is no longer kept by closefile if it is a temporary.
int16_t writebytes(Editor& ed, FileHandle& f, const uint8_t* src, uint16_t n) {
  return writepieces(ed, f, {WritePiece{src, n}});
}

int16_t wait_ready(Editor& ed, int fd, short events, const std::string& waiting) {
  constexpr int SLICE_MS = 100;
  Progress progress(ed);
  bool told = false;
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, SLICE_MS);
    if (ready > 0) return IO_DONE;
    if (ready < 0 && errno != EINTR) return IO_FAIL;
    if (!told) {
      progress.show((waiting + ", Hit Ctl-G to quit.").c_str());
      told = true;
    }
    if (progress.poll_now()) return IO_FAIL;
  }
}

// A file that cannot seek (a pipe) is where it is: position 0 is reached
// without moving, any other position is not.
Addr seekfile(FileHandle& f, Addr pos) {
  if (pos > static_cast<Addr>(LLONG_MAX)) return 0;
  const off_t reached = ::lseek(f.fd, static_cast<off_t>(pos), SEEK_SET);
  if (reached >= 0) return static_cast<Addr>(reached);
  const off_t here = ::lseek(f.fd, 0, SEEK_CUR);
  return here >= 0 ? static_cast<Addr>(here) : 0;
}

Addr filesize(const FileHandle& f) {
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || st.st_size < 0) return 0;
  return static_cast<Addr>(st.st_size);
}

bool writes_in_place(const FileHandle& f) { return f.writing && f.temp.empty(); }

}  // namespace zimb
