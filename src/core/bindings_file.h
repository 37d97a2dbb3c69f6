// The bindings file: finding it through HOME, the current directory and PATH,
// reading its lines (command name first, key code in hexadecimal last) and
// rebinding keys while keeping every entry's key count exact.
#pragma once
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;
struct CommandEntry;
struct FileHandle;

// The file read when no name is given.
extern const char* const BINDINGS_FILE_NAME;

// Points key at entry: the entry that loses the key counts one key fewer, the
// entry that gains it one more and is marked CF_USER.
void rebind_key(Editor& ed, KeyCode key, CommandEntry* entry);

// Opens the first regular file found for name: a name holding '/' as given;
// else $HOME/name (when use_home and HOME is not empty), then name in the
// current directory, then name in each non-empty PATH element. Directories,
// FIFOs and devices are passed over without blocking. Returns the path opened
// (f holds it open), or the empty text when none was found.
std::string find_file(const std::string& name, bool use_home, FileHandle& f);

// Applies the bindings file found for name (BINDINGS_FILE_NAME when empty).
// FALSE when no file was found or it could not be read to its end, ABORT when
// Ctl-G stopped the reading of a very large file; lines read before either
// stay applied. Shows nothing.
Result read_bindings(Editor& ed, const std::string& name);

}  // namespace zimb
