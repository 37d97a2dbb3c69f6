// The screen's listener on the store core's after-edit notice: what a change
// means for the echo line and the mode lines.
#pragma once

namespace zimb {

struct Editor;
struct EditNotice;

// A chunk that could not be had (or bytes refused before any was) is shown
// with echo_pause, the count in the current window's radix; the mode lines
// of the windows on a buffer flagged truncated are drawn again.
void screen_note_edit(Editor& ed, const EditNotice& notice);

}  // namespace zimb
