// Buffers and windows: find, create, clear and switch buffers, fill and show the
// list buffer, make windows, and hand positions between windows and buffers.
#pragma once
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;
struct Buffer;
struct Window;

Buffer* buffer_find(Editor& ed, const std::string& name, bool create);
Buffer* buffer_create(Editor& ed, const std::string& name);
Result buffer_clear(Editor& ed, Buffer* b);
Result use_buffer(Editor& ed, const std::string& name);
Result any_changed(Editor& ed);
Result list_addrow(Editor& ed, const std::string& text);
void save_init(Editor& ed);
std::string numbered_name(int n);

// Gives a window that is about to show `target` its cursor, unit position and
// mark: those of the first other window on it, else the buffer's saved ones
// (with unit position 0 unless keep_unitpos). Call before counting the window
// in target's b_windows.
void window_take_position(Editor& ed, Window* w, const Buffer* target, bool keep_unitpos);
// The window stops showing its buffer (w_buffer is left as it was). When it
// was the last window on it, the buffer keeps the window's cursor, digit
// position and mark for its next visit, and the result is true.
bool window_leave_buffer(Window* w);

// A new, unlinked window record (null, after echo_pause, when none can be had).
Window* window_create(Editor& ed);
// Frees every buffer and window (the editor's destructor).
void store_free_all(Editor& ed);
// Unlinks a buffer from buffer_list and frees it with its ring.
void buffer_free(Editor& ed, Buffer* b);

// The name that use_buffer takes as "the list buffer": longer than any name.
extern const char* const LIST_BUFFER_NAME;

}  // namespace zimb
