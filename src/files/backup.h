// The backup made at the first save of a file that was read: the file as it
// was, kept under its whole name with ".bak" appended, so two files of one
// directory ("a.png", "a.orig.png") never share a backup. File names are used
// as typed: on POSIX they are case-sensitive.
#pragma once
#include <string>

namespace zimb {

std::string backup_name(const std::string& name);
// Makes `backup` hold the file's bytes as they are now, replacing an older
// backup in one step (it is never missing for a moment). By default the
// backup is a second link to the file, which costs nothing: the save then
// puts a new file under the name. With copy (a file about to be written in
// place) it is a copy, cloned where the file system can. 0 or the errno.
int make_backup(const std::string& file, const std::string& backup, bool copy);

}  // namespace zimb
