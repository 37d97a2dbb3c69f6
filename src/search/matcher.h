// The matchers: where the masked search pattern next occurs in the current
// buffer, from the cursor of the current window.
#pragma once

#include "defs.h"

namespace zimb {

struct Editor;

// The first match at or after the cursor: TRUE with the cursor on its first
// byte (and the window reframed), FALSE with the cursor where it was (nothing
// found, an empty pattern), ABORT the same when Ctl-G stopped the scan, with
// the address it reached in ed.pattern.stopped_at. The end position holds no
// byte.
Result matchforward(Editor& ed);
// The match starting nearest before or at the cursor, scanning towards the
// start; the same results.
Result matchbackward(Editor& ed);

}  // namespace zimb
