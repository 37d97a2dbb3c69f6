// The backup made before the first save of a file that was read: the file is
// renamed to its backup name. File names are used as typed: on POSIX they are
// case-sensitive, so none is folded to lower case.
#pragma once
#include <string>

namespace zimb {

struct Editor;

// The name cut at the first '.' of its last path component (a leading '.' of
// that component is kept), then ".bak": "dir.v2/data.bin" gives "dir.v2/data.bak".
std::string backup_name(const std::string& name);
// Renames the file to its backup name: 1 on success, 0 after a message.
int backupfile(Editor& ed, const std::string& name);
// Puts a backup back under the file's own name after a save that failed.
bool restore_backup(const std::string& name);

}  // namespace zimb
