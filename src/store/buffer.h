// Buffers and windows: find, create, clear and switch buffers, fill and show the
// list buffer, make windows, and hand positions between windows and buffers.
#pragma once
#include <string>
#include <vector>

#include "defs.h"

namespace zimb {

struct Editor;
struct Buffer;
struct Window;

Buffer* buffer_find(Editor& ed, const std::string& name, bool create);
Buffer* buffer_create(Editor& ed, const std::string& name);
// The names of the buffers in list order, for completing a reply that names
// one (they hold no blank, so Space is free to complete).
std::vector<const char*> buffer_names(const Editor& ed);
Result buffer_clear(Editor& ed, Buffer* b);
Result use_buffer(Editor& ed, const std::string& name);
Result any_changed(Editor& ed);
Result list_addrow(Editor& ed, const std::string& text);
// The same for any listing buffer (the list buffer or the structure view's).
Result listing_addrow(Editor& ed, Buffer* listing, const std::string& text);
// b is one of the read-only buffers of text rows the editor makes (the list
// buffer, the structure view's), outside buffer_list.
bool is_listing(const Editor& ed, const Buffer* b);
void save_init(Editor& ed);
std::string numbered_name(int n);

// The current window w leaves its buffer. A window leaving a listing buffer
// in its text format goes back to hexadecimal bytes first (through the
// display's commands), so that no other buffer is shown as text rows. True
// when no window shows the buffer any more (it keeps w's cursor and mark).
bool buffer_leave(Editor& ed, Window* w);
// w shows b from now on, as the current buffer: its cursor, unit position
// and mark are those of the first other window on b, else those b kept
// (with unit position 0 unless keep_unitpos). The caller places the top.
void buffer_enter(Editor& ed, Window* w, Buffer* b, bool keep_unitpos);
// Any window stops showing its buffer (w_buffer is left as it was). When it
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
