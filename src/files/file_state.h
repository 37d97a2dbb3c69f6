// The files subsystem's share of the editor state. Files themselves are never
// kept open between commands, so all that lives on is the counter that names
// the buffers of command-line files whose base names clash.
#pragma once

namespace zimb {

struct FileState {
  // Next number given to a clashing buffer name while the command-line files
  // are read: 0 gives "#1", 1 gives "#2" and so on.
  int name_counter = 0;
};

}  // namespace zimb
