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

// Enters the text of the paste just read (ed.term.paste) at the cursor as
// one undo step: bytes by the insert/overwrite rule in ASCII and EBCDIC,
// digits as typed in the numeric views, white space skipped there. A byte
// that is no digit of the view stops it with the bad-key message; what went
// in before stays. Never runs a command, whatever the bytes.
Result paste_text(Editor& ed);

}  // namespace zimb
