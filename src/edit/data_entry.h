// Data entry: typed characters and digits, insert and overwrite, literal
// bytes, zero units, deleting bytes into the save buffer, twiddling two units
// and yanking the save buffer back.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result ins_self(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result insert_toggle(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result insert_literally(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result insert_unit(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result delete_forw_char(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result delete_back_char(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result unit_twiddle(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result yank(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
