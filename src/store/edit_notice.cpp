// The after-edit notice: one call that every change of the store core makes,
// passed on to the listeners the editor registered.
#include "store/edit_notice.h"

#include "editor.h"

namespace zimb {

void edit_announce(Editor& ed, const EditNotice& notice) {
  for (const EditListener listener : ed.store.edit_listeners) listener(ed, notice);
}

void truncation_note(Editor&, const EditNotice& notice) {
  if (notice.kind == EditKind::ALLOC_FAILED && notice.buffer != nullptr) notice.buffer->b_flags |= BF_TRUNCATED;
}

}  // namespace zimb
