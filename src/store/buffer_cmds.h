// Buffer commands: switch buffers (also in a new window, and in list order),
// show the save buffer, copy a whole buffer in at the cursor, rename a buffer
// and lock its size. Killing is in kill_buffer.h, the list in buffer_list.h,
// the copying itself in yank.h.
#pragma once
#include <cstddef>
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Buffer;

// A buffer name holds at most this many characters, typed or made from a
// file name; a typed one is read into a field with room for its NUL too.
constexpr size_t BUFFER_NAME_CHARS = 12;
constexpr int BUFFER_NAME_FIELD = static_cast<int>(BUFFER_NAME_CHARS) + 1;

// A buffer that change-to-next-buffer may show: neither a save buffer nor the
// list buffer.
bool buffer_showable(const Buffer* b);

Result change_buffer(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_to_buffer_split(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result show_save_buf(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result change_to_next_buffer(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result change_to_prev_buffer(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result yank_buffer(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result buffer_set_name(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result buffer_size_lock(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
