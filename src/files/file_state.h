// The files subsystem's share of the editor state. Files themselves are never
// kept open between commands, so all that lives on is whether the command-line
// files are being read and the counter that names their clashing buffers.
#pragma once

namespace zimb {

struct FileState {
  // The command-line files are being read: a buffer name that clashes is
  // numbered, not asked for.
  bool startup_reading = false;
  // Next number given to a clashing buffer name while the command-line files
  // are read: 0 gives "#1", 1 gives "#2" and so on.
  int name_counter = 0;
};

}  // namespace zimb
