// Backups are made beside the backup name and renamed over it, so an older
// backup is replaced only once the new one is complete and on the disk.
#include "files/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_copy.h"

namespace zimb {

namespace {

// A temporary link to the file beside the backup, then renamed over it.
int link_backup(const std::string& file, const std::string& backup) {
  std::string temp;
  if (const int error = link_beside(file, backup, temp); error != 0) return error;
  if (::rename(temp.c_str(), backup.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  return 0;
}

int copy_backup(const std::string& file, const std::string& backup) {
  const int from = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return errno;
  struct stat st {};
  std::string temp;
  const int to = ::fstat(from, &st) == 0 ? create_beside(backup, temp, st.st_mode & 07777) : -1;
  int error = to < 0 ? errno : 0;
  if (error == 0) error = copy_range(from, 0, to, 0, static_cast<uint64_t>(st.st_size), true);
  if (error == 0 && ::ftruncate(to, st.st_size) != 0) error = errno;
  if (error == 0 && ::fsync(to) != 0) error = errno;
  if (to >= 0 && ::close(to) != 0 && error == 0) error = errno;
  ::close(from);
  if (error == 0 && ::rename(temp.c_str(), backup.c_str()) != 0) error = errno;
  if (error != 0 && !temp.empty()) ::unlink(temp.c_str());
  return error;
}

}  // namespace

std::string backup_name(const std::string& name) { return name + ".bak"; }

int make_backup(const std::string& file, const std::string& backup, bool copy) {
  if (!copy) {
    const int linked = link_backup(file, backup);
    // A file system without hard links still takes a copy.
    if (linked != EPERM && linked != EMLINK && linked != ENOTSUP && linked != EXDEV) return linked;
  }
  const int error = copy_backup(file, backup);
  if (error == 0) sync_directory(backup);
  return error;
}

}  // namespace zimb
