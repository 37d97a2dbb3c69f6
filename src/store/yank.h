// Copying bytes in at the cursor from elsewhere: the save buffer (yank, and
// the target of save-mark-to-cursor) and the whole of another buffer
// (yank-buffer, and insert-file's scratch buffer). Both show progress and stop
// on Ctl-G; what went in until then stays.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Buffer;

// Inserts the save buffer `copies` times at the cursor, which ends after the
// last copy; the buffer list is rebuilt when it is shown. FALSE for a
// negative count, when an insert fails, and on Ctl-G; copies that could
// never fit in memory are refused before any goes in.
Result insert_save_buffer(Editor& ed, int64_t copies);

// Inserts all of source's bytes at the cursor of the current window, chunk by
// chunk; "ok" at the end. FALSE when an insert fails (size lock or memory) or
// on Ctl-G. Source must not be the current buffer.
Result insert_buffer_bytes(Editor& ed, const Buffer* source);

}  // namespace zimb
