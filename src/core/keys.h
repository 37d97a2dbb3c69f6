// Key codes: reading a key with its Esc, Ctl-X and control prefixes folded into
// one KeyCode, naming a code, and the character classes the folding uses.
#pragma once
#include <cstdint>
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;

constexpr uint8_t CC_WORD = 0x01;
constexpr uint8_t CC_UPPER = 0x02;
constexpr uint8_t CC_LOWER = 0x04;
constexpr uint8_t CC_CONTROL = 0x08;

// Class bits of each byte value.
uint8_t char_class(uint8_t c);

KeyCode get_key(Editor& ed);
// The key that follows a prefix, with the prefix bits `bits` added.
KeyCode get_prefixed(Editor& ed, KeyCode bits);
// The key's name as messages and listings show it ("Ctl-X,Ctl-S", "FN,A").
std::string key_name(const Editor& ed, KeyCode code);

}  // namespace zimb
