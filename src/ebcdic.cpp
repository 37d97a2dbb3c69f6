// The EBCDIC table (code to the character shown) and its reverse lookup for
// typing, with the message for a character the table does not hold.
#include "ebcdic.h"

#include "row_format.h"

namespace zimb {

// EBCDIC code -> the ASCII character shown for it; '.' for every code that has
// no printable ASCII counterpart here.
const char ebcdic_table[256] = {
    /* 00 */ '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.',
    /* 10 */ '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.',
    /* 20 */ '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.',
    /* 30 */ '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.',
    /* 40 */ ' ', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '<', '(', '+', '.',
    /* 50 */ '&', '.', '.', '.', '.', '.', '.', '.', '.', '.', '!', '$', '*', ')', ';', '^',
    /* 60 */ '-', '/', '.', '.', '.', '.', '.', '.', '.', '.', '|', '.', '%', '_', '>', '?',
    /* 70 */ '.', '.', '.', '.', '.', '\'', '.', '.', '.', '`', ':', '#', '@', ',', '=', '"',
    /* 80 */ '.', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', '.', '.', '.', '.', '.', '.',
    /* 90 */ '.', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', '.', '.', '.', '.', '.', '.',
    /* A0 */ '.', '~', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '.', '.', '.', '.', '.', '.',
    /* B0 */ '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.', '.',
    /* C0 */ '{', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', '.', '.', '.', '.', '.', '.',
    /* D0 */ '}', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', '.', '.', '.', '.', '.', '.',
    /* E0 */ '\\', '.', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '.', '.', '.', '.', '.', '.',
    /* F0 */ '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '.', '.', '.', '.', '.',
};

bool ebcdic_code(char c, uint8_t& code) {
  for (int i = 0; i < 256; ++i) {
    if (ebcdic_table[i] == c) {
      code = static_cast<uint8_t>(i);
      return true;
    }
  }
  return false;
}

// The code is that of a signed byte widened to 16 bits, so a character from
// 0x80 up prints as its 16-bit two's complement (0xFF prints FFFF in hex).
std::string ebcdic_missing_message(const char* short_format, char c) {
  const auto widened = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
  return radix_message("ERROR: Character %s not found in EBCDIC table\n", short_format, widened);
}

}  // namespace zimb
