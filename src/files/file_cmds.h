// The file commands: read a file into the current buffer, visit or view a file
// in its own buffer, write or save the buffer, set the buffer's file name.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result file_read(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result file_visit(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result file_view(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result file_write(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result file_save(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result buffer_set_file_name(Editor& ed, int16_t f, int64_t n, KeyCode key);
// Reads the buffer's file again, after a question, in place of its bytes.
Result file_revert(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
