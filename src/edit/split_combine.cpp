// (being written) n-way split and combine
#include "edit/split_combine.h"

namespace zimb {
Result n_way_split(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
Result n_way_combine(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
}  // namespace zimb
