// The screen's listener on the store core's after-edit notice.
#include "display/screen_notice.h"

#include <string>

#include "editor.h"
#include "row_format.h"
#include "store/edit_notice.h"
#include "term/echo.h"

namespace zimb {

void screen_note_edit(Editor& ed, const EditNotice& notice) {
  if (notice.kind != EditKind::ALLOC_FAILED && notice.kind != EditKind::ALLOC_REFUSED) return;
  const Window* current = ed.store.current_window;
  const char* number_format =
      (current != nullptr && current->w_format != nullptr) ? current->w_format->r_longfmt : "%lX";
  const std::string text = radix_message("ERROR: Cannot allocate %s bytes for a line", number_format, notice.count);
  echo_pause(ed, text.c_str());
  if (notice.kind != EditKind::ALLOC_FAILED || notice.buffer == nullptr) return;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer == notice.buffer) w->w_flags |= WF_MODE;
  }
}

}  // namespace zimb
