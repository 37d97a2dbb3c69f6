// The commands of the command core itself: saving every buffer, quitting,
// aborting, the version and the auto-save threshold.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result save_all_buffers(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result quit_save_all(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result quit_no_save(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result abort_cmd(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result show_version(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result auto_save(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
