// Showing a file's buffer in the current window: switch to the buffer that
// already holds the file, or make one (named after the file) and read it.
#pragma once
#include <cstdint>
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;

// TRUE, FALSE or ABORT (the buffer-name prompt was cancelled). With view set
// (file-view), a file that already has a buffer is refused.
Result visitrange(Editor& ed, const std::string& name, Addr start, Addr end,
                  bool view = false);

}  // namespace zimb
