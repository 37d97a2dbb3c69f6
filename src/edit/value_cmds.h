// overwrite-value: the bytes at the cursor take a typed value of a chosen
// type and byte order.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

// Asks for a type (a space completes its name) and a value, and overwrites
// the bytes at the cursor with the value's bytes; the cursor stays. A value
// running past the end extends the buffer, as overwriting does at the end.
// TRUE when written, FALSE for an empty reply, ABORT on Ctl-G or when
// refused (an unknown type, a bad value, a read-only buffer, a size-locked
// one the value would extend), with a message and nothing changed.
Result overwrite_value(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
