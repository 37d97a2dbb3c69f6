// Backups by rename. The rename replaces an older
// backup in one step, so no old backup is deleted before the new one exists.
#include "files/backup.h"

#include <sys/stat.h>

#include <cstdio>

#include "editor.h"
#include "term/echo.h"

namespace zimb {

std::string backup_name(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t last = slash == std::string::npos ? 0 : slash + 1;
  // Dots that begin the last component are part of its name (".cfg").
  const size_t stem = name.find_first_not_of('.', last);
  const size_t dot = stem == std::string::npos ? std::string::npos : name.find('.', stem);
  return name.substr(0, dot) + ".bak";
}

// A file that is its own backup name ("data.bak"), or that is not a regular
// file (a device node must never be moved away), is not backed up.
int backupfile(Editor& ed, const std::string& name) {
  const std::string backup = backup_name(name);
  echo_message(ed, ("Back-up of " + name + " to " + backup).c_str());
  struct stat st {};
  const bool movable = backup != name && ::lstat(name.c_str(), &st) == 0 &&
                       (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
  if (movable && std::rename(name.c_str(), backup.c_str()) == 0) return 1;
  echo_pause(ed, ("ERROR: Back-up of " + name + " to " + backup + " FAILED !!").c_str());
  return 0;
}

bool restore_backup(const std::string& name) {
  return std::rename(backup_name(name).c_str(), name.c_str()) == 0;
}

}  // namespace zimb
