// Whether the bytes an undo or redo would put back still are what they
// were: steps keep a file's bytes by reference to its mapping, and another
// program that writes the file in place changes them under the history.
#pragma once

namespace zimb {

struct Buffer;
struct FileMapping;

enum class StepWay { UNDO, REDO };

// The mapping, changed since it was mapped, that bytes of the next group to
// undo (or redo) of b are read from, or null when every byte it would put
// back is as it was.
const FileMapping* history_changed_file(const Buffer* b, StepWay way);

}  // namespace zimb
