// PLACEHOLDER: replaced by its owner.
#include "term/echo.h"
#include <cstdlib>
namespace zimb {
void echo_message(Editor&, const char*) { std::abort(); }
void echo_clear(Editor&) { std::abort(); }
Result echo_reply(Editor&, const char*, char*, int, EchoArg) { std::abort(); }
Result echo_read(Editor&, const char*, char*, int, uint16_t, EchoArg) { std::abort(); }
Result echo_yesno(Editor&, const char*) { std::abort(); }
void echo_pause(Editor&, const char*) { std::abort(); }
void echo_putc(Editor&, uint8_t) { std::abort(); }
void echo_format(Editor&, const char*, EchoArg) { std::abort(); }
}
