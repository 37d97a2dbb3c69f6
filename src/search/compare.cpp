// (being written) window compare
#include "search/compare.h"

namespace zimb {
Result compare(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
}  // namespace zimb
