// What a write to a name really writes: the name with every symbolic link
// followed to the file it ends at, what kind of file that is, and whether the
// user may write it. Nothing is created or changed here.
#pragma once
#include <sys/stat.h>

#include <string>

namespace zimb {

enum class TargetKind {
  NEW,        // nothing there yet: a new regular file
  REGULAR,    // a regular file
  BLOCK,      // a block device: written in place, never grown
  STREAM,     // a character device, FIFO or socket: written in order
  DIRECTORY,  // never written
};

struct SaveTarget {
  std::string path;  // the file written (and the place of its backup and temporary)
  TargetKind kind = TargetKind::NEW;
  struct stat st {};  // of the file, when it exists
  // Why the write is refused before anything is touched (an errno), or 0.
  int refusal = 0;
  // The link refused by the rule for shared directories (refusal EACCES),
  // or empty.
  std::string foreign_link;
  // A regular file that cannot be replaced by a new file with the same
  // owner, group and links: written in place.
  bool in_place = false;
};

// Follows symbolic links from name (at most 40, as the system does) to the
// path they end at, which need not exist. ELOOP in `error` when they do not
// end. A link in a sticky directory that everyone may write is followed only
// when it belongs to the directory's owner or to this user, as the kernel
// itself rules: another user could have planted it there to turn a write
// onto a file of theirs into one onto a file of ours. Such a link gives
// EACCES, and its path in `foreign` when that is not null.
std::string follow_links(const std::string& name, int& error, std::string* foreign = nullptr);
SaveTarget resolve_target(const std::string& name);

}  // namespace zimb
