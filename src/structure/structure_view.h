// The structure window: the rows of the mapped tree in the structure buffer,
// kept in step with the bytes after every command (the byte cursor marks the
// field that holds it; moving in the structure moves the byte cursor to the
// field's first byte), mapped again after every change to the bytes, and the
// fields coloured in the byte windows.
#pragma once
#include <string>

#include "defs.h"
#include "structure/structure_state.h"

namespace zimb {

struct Editor;
struct Window;
struct EditNotice;

// Arrays give their elements this many at a time.
constexpr size_t STRUCTURE_ELEMENT_BATCH = 256;

// Maps st.type at st.at of st.mapped again: root and broken as it went. True
// when the mapping holds; false after Ctl-G too (broken says so).
bool structure_remap(Editor& ed);
// Makes the rows again from the tree and the open set and writes them into
// the structure buffer (made when there is none); the cursor goes to the row
// of the field named by keep_lvalue when it still shows, else stays on its
// row number. FALSE when the buffer or a row cannot be had.
Result structure_rows_write(Editor& ed, const std::string& keep_lvalue);
// Shows the structure buffer in a window of its own (made from window_popup
// when none shows it), which becomes current. FALSE when no window can be had.
Result structure_show(Editor& ed);
// The window on the structure buffer, and the one on the mapped buffer (the
// current window when it is one); null when there is none.
Window* structure_window(Editor& ed);
Window* mapped_window(Editor& ed);
// Makes the window on the mapped buffer current, when there is one.
void structure_to_bytes(Editor& ed);
// The row under the structure window's cursor; null when none.
const ViewRow* structure_row_at_cursor(Editor& ed);
// The view's listener on the store core: a change to the mapped buffer's
// bytes makes the mapping stale, its end forgets it.
void structure_note_edit(Editor& ed, const EditNotice& notice);
// Run by the command loop after each command: maps a stale mapping again and
// moves the cursor that did not move to follow the one that did.
void structure_follow(Editor& ed);
// The radix the rows show numbers in: that of the window on the mapped buffer.
unsigned structure_radix(Editor& ed);

}  // namespace zimb
