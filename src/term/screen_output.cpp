// PLACEHOLDER: replaced by its owner.
#include "term/screen_output.h"
#include <cstdlib>
namespace zimb {
void tt_open(Editor&) { std::abort(); }
void tt_close(Editor&) { std::abort(); }
void tt_move(Editor&, int, int) { std::abort(); }
void tt_eeol(Editor&) { std::abort(); }
void tt_eeop(Editor&) { std::abort(); }
void tt_attr(Editor&, int) { std::abort(); }
void tt_putc(Editor&, uint8_t) { std::abort(); }
void tt_flush(Editor&) { std::abort(); }
void tt_beep(Editor&) { std::abort(); }
void putline(Editor&, int, int, int, const char*) { std::abort(); }
void break_off(Editor&) { std::abort(); }
void break_on(Editor&) { std::abort(); }
}
