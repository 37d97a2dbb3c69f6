// The kernel hands out one watch per file and directory, however often it
// is asked, so several ids (the same directory, the same file under two
// names) may share one; a watch is given back only when no id uses it.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/path_parts.h"

namespace zimb {

namespace {

constexpr uint32_t FILE_EVENTS = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
constexpr uint32_t DIR_EVENTS = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

}  // namespace

FileWatch::~FileWatch() {
  if (fd_ >= 0) ::close(fd_);
}

int FileWatch::add(const std::string& path) {
  if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return -1;
  const int dir_wd = ::inotify_add_watch(fd_, directory_of(path).c_str(), DIR_EVENTS | IN_MASK_ADD | IN_ONLYDIR);
  if (dir_wd < 0) return -1;
  // Added to what the kernel already watches there, so that one id never
  // narrows another's.
  const int file_wd = ::inotify_add_watch(fd_, path.c_str(), FILE_EVENTS | IN_MASK_ADD);
  watches_.push_back(Watch{next_id_, file_wd, dir_wd, base_of(path)});
  return next_id_++;
}

bool FileWatch::in_use(int wd) const {
  return std::any_of(watches_.begin(), watches_.end(),
                     [wd](const Watch& w) { return w.file_wd == wd || w.dir_wd == wd; });
}

void FileWatch::drop_wd(int wd) {
  if (wd >= 0 && !in_use(wd)) (void)::inotify_rm_watch(fd_, wd);  // gone already when its file was
}

void FileWatch::remove(int id) {
  const auto it = std::find_if(watches_.begin(), watches_.end(), [id](const Watch& w) { return w.id == id; });
  if (it == watches_.end()) return;
  const Watch gone = *it;
  watches_.erase(it);
  drop_wd(gone.file_wd);
  drop_wd(gone.dir_wd);
  pending_.erase(id);
}

bool FileWatch::gather() {
  if (fd_ < 0) return !pending_.empty();
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = e->len > 0 ? std::string(e->name) : std::string();
      for (const Watch& w : watches_) {
        const bool on_file = e->wd == w.file_wd;
        const bool on_name = e->wd == w.dir_wd && name == w.base;
        if (on_file || on_name || (e->mask & IN_Q_OVERFLOW) != 0) pending_.insert(w.id);
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  return !pending_.empty();
}

std::vector<int> FileWatch::take() {
  std::vector<int> ids(pending_.begin(), pending_.end());
  pending_.clear();
  return ids;
}

}  // namespace zimb
