// (being written) unit movement and deletion
#include "edit/units.h"

namespace zimb {
Result move_back_unit(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
Result move_forw_unit(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
Result delete_forw_unit(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
Result delete_back_unit(Editor&, int16_t, int16_t, KeyCode) { return FALSE; }
}  // namespace zimb
