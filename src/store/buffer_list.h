// The buffer list: the rows that describe each buffer, building the list in
// the list buffer and showing it in a window, keeping it current while it is
// shown, and the selection that mark-set runs on a row of it.
#pragma once
#include <cstdint>
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;
struct Buffer;
struct EditNotice;

// The list buffer in a window: a window of its own (from window_popup, made
// current) when none shows it yet; every window on it back to the first row
// in the text format. FALSE when no window can be had.
Result list_show(Editor& ed);
// One row of the list for a buffer: flags, end address in hexadecimal, name
// from column 13, file name from column 25 or later (at most 127 characters).
std::string list_row(const Buffer* b);
Result buffers_display(Editor& ed, int16_t f, int64_t n, KeyCode key);
// Rebuilds the list when a window shows it and it holds the buffer list (not
// the help listing).
void list_refresh(Editor& ed);
// The list's listener on the store core: a listed buffer that changed size
// or is going makes a shown list stale.
void list_note_edit(Editor& ed, const EditNotice& notice);
// Rebuilds a stale list; the command loop runs it after each command, so a
// list is never rebuilt in the middle of a change.
void list_refresh_stale(Editor& ed);
// mark-set in the list buffer: go to, kill or save the buffer named on the
// cursor's row.
Result buffer_list_select(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
