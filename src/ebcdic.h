// The EBCDIC character set as the editor shows and types it: the character
// a row shows for each code, the code a typed character enters, and the
// message for a character that has none. Vocabulary of the row formats and
// of data entry, so it sits beside them and depends on nothing of the editor.
#pragma once
#include <cstdint>
#include <string>

namespace zimb {

extern const char ebcdic_table[256];

// The lowest EBCDIC code shown as c, so '.' gives 0x00; false when no code
// shows as c.
bool ebcdic_code(char c, uint8_t& code);
// The echo-line text for a character with no EBCDIC code: its code (the signed
// byte widened to 16 bits) printed with a 16-bit number format ("%X", "%o", "%u").
std::string ebcdic_missing_message(const char* short_format, char c);

}  // namespace zimb
