// (being written) search and replace
#include "search/search.h"

namespace zimb {
Result matchforward(Editor&) { return FALSE; }
Result matchbackward(Editor&) { return FALSE; }
Result search_forw(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
Result search_back(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
Result search_again(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
Result replace(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
}  // namespace zimb
