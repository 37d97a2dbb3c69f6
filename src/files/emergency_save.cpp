// Emergency save: each changed buffer into a file that did not exist before
// (created exclusively), written straight from its chunks and flushed.
#include "files/emergency_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor.h"
#include "store/byte_cursor.h"

namespace zimb {

namespace {

constexpr int MAX_TRIES = 1000;

// Opens a new file named base, or base.1, base.2, ...; -1 when none can be made.
int create_new(const std::string& base, std::string& name) {
  for (int i = 0; i < MAX_TRIES; ++i) {
    name = i == 0 ? base : base + "." + std::to_string(i);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool write_buffer(int fd, const Buffer* b) {
  for (ConstByteCursor at{b->b_header, 0}; at.settle(); at.skip_run()) {
    size_t done = 0;
    while (done < at.run()) {
      const ssize_t put = ::write(fd, at.data() + done, at.run() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += static_cast<size_t>(put);
    }
  }
  return ::fsync(fd) == 0 || errno == EINVAL;
}

}  // namespace

std::vector<std::string> emergency_save(Editor& ed) {
  std::vector<std::string> report;
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if ((b->b_flags & BF_CHANGED) == 0 || b->b_type != BT_FILE) continue;
    const std::string base = b->b_fname.empty() ? "zimb.save" : b->b_fname + ".save";
    std::string name;
    const int fd = create_new(base, name);
    if (fd < 0) {
      report.push_back("could not save " + b->b_bname + ": " + std::strerror(errno));
      continue;
    }
    const bool written = write_buffer(fd, b);
    const int saved_errno = errno;
    ::close(fd);
    report.push_back(written ? "saved " + b->b_bname + " to " + name
                             : "could not save " + b->b_bname + " to " + name + ": " + std::strerror(saved_errno));
  }
  return report;
}

}  // namespace zimb
