// Where a save goes. A file is replaced by a new one (written beside it and
// renamed over it) only when the new file can carry everything the old one
// had: its owner and group (this user's own, or any when the user is the
// superuser), its only link, and a directory this user may write in.
// Otherwise it is written in place.
#include "files/save_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "files/file_io.h"
#include "platform/path_parts.h"

namespace zimb {

namespace {

constexpr int MAX_LINKS = 40;

bool in_my_groups(gid_t gid) {
  if (gid == ::getegid()) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  const int got = ::getgroups(n, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<size_t>(i)] == gid) return true;
  }
  return false;
}

bool owner_can_be_kept(const struct stat& st) {
  if (::geteuid() == 0) return true;
  return st.st_uid == ::geteuid() && in_my_groups(st.st_gid);
}

// A link another user planted in a directory shared by all (sticky and
// writable by others) that neither its owner nor this user made.
bool planted_link(const std::string& link, const struct stat& lst) {
  struct stat dir {};
  if (::stat(directory_of(link).c_str(), &dir) != 0) return false;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return shared && lst.st_uid != dir.st_uid && lst.st_uid != ::geteuid();
}

}  // namespace

std::string follow_links(const std::string& name, int& error, std::string* foreign) {
  error = 0;
  std::string path = name;
  for (int hops = 0; hops <= MAX_LINKS; ++hops) {
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return path;
    if (planted_link(path, lst)) {
      error = EACCES;
      if (foreign != nullptr) *foreign = path;
      return path;
    }
    std::vector<char> to(static_cast<size_t>(lst.st_size > 0 ? lst.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    if (n < 0 || static_cast<size_t>(n) >= to.size()) {
      error = n < 0 ? errno : ENAMETOOLONG;
      return path;
    }
    const std::string link(to.data(), static_cast<size_t>(n));
    path = link.front() == '/' ? link : directory_of(path) + "/" + link;
  }
  error = ELOOP;
  return path;
}

SaveTarget resolve_target(const std::string& name) {
  SaveTarget t;
  if (name.empty()) {
    t.refusal = ENOENT;
    return t;
  }
  t.path = follow_links(name, t.refusal, &t.foreign_link);
  if (t.refusal != 0) return t;
  if (::stat(t.path.c_str(), &t.st) != 0) {
    if (errno != ENOENT) t.refusal = errno;
    t.kind = TargetKind::NEW;
    return t;
  }
  if (S_ISDIR(t.st.st_mode)) {
    t.kind = TargetKind::DIRECTORY;
    t.refusal = EISDIR;
    return t;
  }
  t.kind = S_ISREG(t.st.st_mode) ? TargetKind::REGULAR : S_ISBLK(t.st.st_mode) ? TargetKind::BLOCK : TargetKind::STREAM;
  t.refusal = write_denied(t.path);
  if (t.refusal != 0) return t;
  if (t.kind == TargetKind::REGULAR) {
    const std::string dir = directory_of(t.path);
    t.in_place = t.st.st_nlink > 1 || !owner_can_be_kept(t.st) ||
                 ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0;
  }
  return t;
}

}  // namespace zimb
