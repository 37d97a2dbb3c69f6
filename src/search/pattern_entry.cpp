// (being written) pattern entry
#include "search/pattern_entry.h"

namespace zimb {
Result readpattern(Editor&) { return FALSE; }
void togglepattern(Editor&) {}
Result recall_srch_string(Editor&, int16_t, int16_t, KeyCode) { return TRUE; }
}  // namespace zimb
