// Showing a file's buffer in the current window: switch to the buffer that
// already holds the file, or make one (named after the file) and read it.
#pragma once
#include <cstdint>
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;
struct Buffer;
struct FileHandle;

// The buffer that holds the file name, or null.
Buffer* file_buffer(Editor& ed, const std::string& name);
// TRUE, FALSE or ABORT (the buffer-name prompt was cancelled). With view set
// (file-view), a file that already has a buffer is refused. A file that
// exists but cannot be read gets no buffer: the window stays where it was.
Result visitrange(Editor& ed, const std::string& name, Addr start, Addr end,
                  bool view = false);
// The visit of a file that no buffer holds, once openread has opened it (or
// found it missing: a new file).
Result visitopened(Editor& ed, FileHandle& f, Addr start, Addr end);

}  // namespace zimb
