// PLACEHOLDER: replaced by its owner.
#include "display/row_format.h"
#include <cstdlib>
namespace zimb {
// std::abort never returns, so these bodies need no return statement; a call ends the process at
// once, without running destructors or atexit handlers.
const RowFormat* format_for(uint8_t, uint8_t) { std::abort(); }
const RowFormat* format_text() { std::abort(); }
const RowFormat* format_hex_bytes() { std::abort(); }
const RowFormat* format_table() { std::abort(); }
int format_count() { std::abort(); }
std::string radix_message(const char*, const char*, uint32_t) { std::abort(); }
}
