// The text of the values pane: what the bytes at the cursor mean as integers
// of every size and byte order, floats, the byte in binary and octal, a UTF-8
// character, times, a GUID and LEB128 numbers. Pure: bytes in, rows out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zimb {

// The bytes value_rows looks at: the longest value shown is a GUID.
constexpr size_t VALUE_BYTES = 16;

// Rows of the values pane for the bytes at the cursor: `count` bytes are
// available (0 to VALUE_BYTES; fewer only at the buffer end), bytes[0] is the
// byte under the cursor. Every item keeps one width whatever the bytes, so
// nothing moves as the cursor moves; a value that would run past the bytes
// available keeps its label and shows blanks. Rows are ASCII, at most `width`
// characters, without trailing blanks.
std::vector<std::string> value_rows(const uint8_t* bytes, size_t count, int width);

// How many rows value_rows gives at this width; it depends on the width alone.
int value_rows_height(int width);

}  // namespace zimb
