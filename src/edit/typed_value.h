// Values typed by the user for overwrite-value: the type names (integers of
// 8 to 64 bits, signed or not, and floats, in either byte order) and the
// encoder that turns the text of a value into the bytes of its type.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zimb {

enum class ValueForm : uint8_t { Unsigned, Signed, Float };

struct ValueType {
  const char* name;  // u8, i16le, f64be, ...
  ValueForm form;
  uint8_t size;      // bytes: 1, 2, 4 or 8
  bool big;          // most significant byte first
};

// The largest size a value type has.
constexpr int VALUE_TYPE_MAX_SIZE = 8;

// The type of this name, or nullptr.
const ValueType* value_type(const char* name);
// Every type name, in the order the types are listed (for completion).
std::vector<const char*> value_type_names();

// Encodes text as a value of type t into out (t.size bytes): decimal, or
// hexadecimal after 0x, with a minus for the signed types; for floats what
// strtod reads, inf and nan included. Blanks around the number are allowed.
// Returns "" when it is encoded, else the message saying why not (out is
// then left as it was).
std::string encode_value(const ValueType& t, const char* text, uint8_t* out);

}  // namespace zimb
