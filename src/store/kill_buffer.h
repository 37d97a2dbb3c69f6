// Killing a buffer: the kill operation (also run by the buffer list's K and by
// insert-file for its scratch buffer) and the kill-buffer command around it.
#pragma once
#include <cstdint>
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;

// Removes the named buffer from the editor, asking first when it is on screen
// or changed. TRUE when it is gone; FALSE or ABORT (the answer) when it stays.
Result remove_buffer(Editor& ed, const std::string& name);
Result kill_buffer(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
