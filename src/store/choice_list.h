// The names a reply being typed could still become, listed in the list buffer
// in a window while the reply lasts; when it ends the windows are put back as
// they were, and a listing that a window showed before is made again.
#pragma once
#include <string>
#include <vector>

namespace zimb {

struct Editor;

// Fills the list buffer with the names, one a row, and shows it in a window
// (the current window stays current). The windows are recorded the first
// time, so that choices_hide can put them back. False when the list or a
// window cannot be had.
bool choices_show(Editor& ed, const std::vector<std::string>& names);
// Puts the windows back as they were before the first choices_show of this
// reply (nothing when none was shown).
void choices_hide(Editor& ed);

}  // namespace zimb
