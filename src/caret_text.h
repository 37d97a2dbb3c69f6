// Control characters shown as caret pairs (01h as "^A", 7Fh as "^?"), the one
// way every text a user sees spells them: the mode line, the echo line, and
// the lines written to standard error, so a name never sends a raw control
// byte or a terminal sequence. Vocabulary of every layer, beside defs.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zimb {

// 00h to 1Fh and 7Fh.
constexpr bool is_control(uint8_t c) { return c < 0x20 || c == 0x7F; }
// The second character of a control character's caret pair.
constexpr uint8_t caret_partner(uint8_t c) { return static_cast<uint8_t>(c ^ 0x40); }
// The text with each control character replaced by its caret pair.
std::string caret_text(std::string_view text);

}  // namespace zimb
