// Typing a digit into the unit under the cursor in the numeric display modes
// (HEX, BINARY, OCTAL, DECIMAL), in the window's byte order, and the helpers
// that make the unit exist and check a decimal digit against the unit's range.
#pragma once
#include <cstdint>
#include <optional>

#include "defs.h"

namespace zimb {

struct Editor;

// Makes the unit under the cursor exist whole: at the buffer end a unit of
// zero bytes is appended, at an incomplete last unit its missing bytes. TRUE,
// or the result of the insertion when it was refused (nothing is added then).
Result complete_unit(Editor& ed);

// Puts the character c into text at index i and tells whether the text is
// still a number no greater than limit (both texts have the same length, with
// leading zeros). False, text untouched, when c is not a decimal digit.
bool decimal_digit_ok(char* text, const char* limit, char c, int i);

// Enters the character c, typed with `key`, as the digit under the cursor in
// the current window's numeric mode. Nothing when the digit went in (the
// cursor has not moved); when it was refused, what the command returns (after
// bad_key for a key that is not a digit of the mode).
[[nodiscard]] std::optional<Result> enter_digit(Editor& ed, uint8_t c, KeyCode key);

}  // namespace zimb
