// copy_file_range first: it clones on file systems that share blocks and
// copies in the kernel elsewhere. Where it cannot (another file system, a
// pipe, a kernel without it) a 1 MiB buffer carries the bytes, so a copy of
// any size costs that much memory and never touches a mapping's pages.
#include "files/file_copy.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <ctime>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/path_parts.h"

namespace zimb {

namespace {

constexpr size_t BOUNCE_BYTES = size_t{1} << 20;
constexpr int TEMP_TRIES = 100;
constexpr size_t TAG_LENGTH = 12;  // 62^12: no name another program can guess

int copy_through_buffer(int from, uint64_t from_off, int to, uint64_t to_off, uint64_t len) {
  const auto buffer = std::make_unique<uint8_t[]>(static_cast<size_t>(std::min<uint64_t>(len, BOUNCE_BYTES)));
  while (len > 0) {
    const auto want = static_cast<size_t>(std::min<uint64_t>(len, BOUNCE_BYTES));
    ssize_t got = ::pread(from, buffer.get(), want, static_cast<off_t>(from_off));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) {  // the source was cut short: zeros, as its mapping reads
      std::memset(buffer.get(), 0, want);
      got = static_cast<ssize_t>(want);
    }
    const int error = write_all_at(to, buffer.get(), static_cast<size_t>(got), to_off);
    if (error != 0) return error;
    from_off += static_cast<uint64_t>(got);
    to_off += static_cast<uint64_t>(got);
    len -= static_cast<uint64_t>(got);
  }
  return 0;
}

// One run of data, by the kernel as far as it goes, the rest through the buffer.
int copy_data(int from, uint64_t from_off, int to, uint64_t to_off, uint64_t len) {
  auto in = static_cast<off_t>(from_off);
  auto out = static_cast<off_t>(to_off);
  while (len > 0) {
    const ssize_t put = ::copy_file_range(from, &in, to, &out, static_cast<size_t>(len), 0);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == ENOSPC || errno == EIO || errno == EDQUOT || errno == EFBIG)) return errno;
    if (put <= 0) break;  // not here (another file system, a short source): the buffer
    len -= static_cast<uint64_t>(put);
  }
  return len == 0 ? 0 : copy_through_buffer(from, static_cast<uint64_t>(in), to, static_cast<uint64_t>(out), len);
}

}  // namespace

int write_all_at(int to, const uint8_t* p, size_t n, uint64_t at) {
  while (n > 0) {
    const ssize_t put = ::pwrite(to, p, n, static_cast<off_t>(at));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    p += put;
    n -= static_cast<size_t>(put);
    at += static_cast<uint64_t>(put);
  }
  return 0;
}

int copy_range(int from, uint64_t from_off, int to, uint64_t to_off, uint64_t len, bool keep_holes) {
  if (!keep_holes) return copy_data(from, from_off, to, to_off, len);
  const uint64_t end = from_off + len;
  uint64_t at = from_off;
  while (at < end) {
    const off_t data = ::lseek(from, static_cast<off_t>(at), SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) return 0;  // only a hole is left
      return copy_data(from, at, to, to_off + (at - from_off), end - at);  // no hole map here
    }
    const auto data_at = static_cast<uint64_t>(data);
    if (data_at >= end) return 0;
    const off_t hole = ::lseek(from, data, SEEK_HOLE);
    const uint64_t data_end = hole < 0 ? end : std::min(end, static_cast<uint64_t>(hole));
    const int error = copy_data(from, data_at, to, to_off + (data_at - from_off), data_end - data_at);
    if (error != 0) return error;
    at = data_end;
  }
  return 0;
}

namespace {

// A name no other program can guess: 12 random letters and digits.
std::string random_tag() {
  static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  uint8_t bytes[TAG_LENGTH] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No kernel source of randomness: the clock's nanoseconds, which the
    // exclusive create still guards.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^ static_cast<uint64_t>(::getpid());
    for (uint8_t& b : bytes) {
      mix = mix * 6364136223846793005u + 1442695040888963407u;
      b = static_cast<uint8_t>(mix >> 56);
    }
  }
  std::string tag;
  for (uint8_t b : bytes) tag += LETTERS[b % (sizeof LETTERS - 1)];
  return tag;
}

// The start of the names made beside dest: ".NAME.zimb-" in its directory.
std::string beside(const std::string& dest) {
  const std::string dir = directory_of(dest);
  std::string base = base_of(dest);
  base.resize(std::min<size_t>(base.size(), NAME_MAX - 1 - 6 - TAG_LENGTH));  // a long name leaves room for the rest
  return (dir == "/" ? std::string("/") : dir + "/") + "." + base + ".zimb-";
}

}  // namespace

int create_beside(const std::string& dest, std::string& temp, unsigned mode) {
  const std::string stem = beside(dest);
  for (int k = 0; k < TEMP_TRIES; ++k) {
    const std::string candidate = stem + random_tag();
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
      temp = candidate;
      return fd;
    }
    if (errno != EEXIST) return -1;  // a file of that name is never reused
  }
  return -1;
}

int link_beside(const std::string& file, const std::string& dest, std::string& temp) {
  const std::string stem = beside(dest);
  for (int k = 0; k < TEMP_TRIES; ++k) {
    const std::string candidate = stem + random_tag();
    if (::link(file.c_str(), candidate.c_str()) == 0) {
      temp = candidate;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

void sync_directory(const std::string& path) {
  const int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);  // the data itself is safe either way
  ::close(fd);
}

}  // namespace zimb
