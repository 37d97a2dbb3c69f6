// What the store core says after each change: which buffer, which bytes and
// what happened to them. The listeners (the truncation flag, the buffer list,
// the screen) are registered on the editor when it is made, so the core
// names none of them.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Buffer;

enum class EditKind : uint8_t {
  INSERTED,       // count bytes went in at at
  DELETED,        // count bytes from at on went
  REPLACED,       // count bytes from at on were overwritten
  FREED,          // the buffer is about to be freed (at and count are 0)
  ALLOC_FAILED,   // a chunk of count bytes for the buffer could not be had
  ALLOC_REFUSED,  // count bytes were refused before anything was allocated
};

struct EditNotice {
  Buffer* buffer = nullptr;  // the buffer changed; null for a record not yet made
  EditKind kind = EditKind::INSERTED;
  Addr at = 0;
  Addr count = 0;
};

using EditListener = void (*)(Editor& ed, const EditNotice& notice);

// Tells every listener, in the order they were registered.
void edit_announce(Editor& ed, const EditNotice& notice);

// The store's own listener: a buffer whose chunk could not be had is flagged
// BF_TRUNCATED (the mode line and the buffer list show "?").
void truncation_note(Editor& ed, const EditNotice& notice);

}  // namespace zimb
