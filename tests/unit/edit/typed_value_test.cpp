// The value encoder: every type at the limits of its range and one past them,
// decimal and hexadecimal, blanks, malformed numbers, and floats with
// infinities and NaN; and the table of type names.
#include "edit/typed_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace zimb {
namespace {

// Number texts are run through encode_value for a named type, and the outcome is compared as one
// string: the encoded bytes in hex in memory order on success, the complete message on refusal.
// The type name is first looked up with value_type, whose entry also gives the number of bytes to
// compare. A second test rebuilds each listed name from the fields of its entry, so the table of
// names and the encoder's view of size, sign and byte order cannot drift apart.
struct Case {
  const char* type;
  const char* text;
  const char* result;  // the bytes in hex, or the message
};

// Byte order shows in the result: 4660 is 0x1234, so u16le gives 3412, while u16be gives 1234 for
// the same number. A minus sign is not refused outright for unsigned types, since "-0" encodes as
// 00 and only "-1" is out of range. For floats, too large a number is refused, as 3.5e38 for f32,
// but one too small becomes zero, as 1e-50, and a written infinity is accepted.
const Case CASES[] = {
    {"u8", "0", "00"},
    {"u8", "255", "FF"},
    {"u8", "256", "ERROR: Out of range for u8: 0 to 255"},
    {"u8", "-1", "ERROR: Out of range for u8: 0 to 255"},
    {"u8", "-0", "00"},
    {"u8", "0xff", "FF"},
    {"u8", "0X1F", "1F"},
    {"u8", "0x100", "ERROR: Out of range for u8: 0 to 255"},
    {"i8", "-128", "80"},
    {"i8", "127", "7F"},
    {"i8", "-129", "ERROR: Out of range for i8: -128 to 127"},
    {"i8", "128", "ERROR: Out of range for i8: -128 to 127"},
    {"i8", "-0x80", "80"},
    {"i8", "+5", "05"},
    {"u16le", "65535", "FFFF"},
    {"u16le", "4660", "3412"},
    {"u16be", "0x1234", "1234"},
    {"u16be", "65536", "ERROR: Out of range for u16be: 0 to 65535"},
    {"i16le", "-32768", "0080"},
    {"i16be", "-32768", "8000"},
    {"i16le", "32767", "FF7F"},
    {"i16be", "32768", "ERROR: Out of range for i16be: -32768 to 32767"},
    {"i16le", "-32769", "ERROR: Out of range for i16le: -32768 to 32767"},
    {"u32le", "4294967295", "FFFFFFFF"},
    {"u32be", "0x12345678", "12345678"},
    {"u32le", "0x12345678", "78563412"},
    {"u32be", "4294967296", "ERROR: Out of range for u32be: 0 to 4294967295"},
    {"i32le", "-2147483648", "00000080"},
    {"i32be", "2147483647", "7FFFFFFF"},
    {"i32be", "2147483648", "ERROR: Out of range for i32be: -2147483648 to 2147483647"},
    {"i32le", "-1", "FFFFFFFF"},
    {"u64le", "18446744073709551615", "FFFFFFFFFFFFFFFF"},
    {"u64be", "0x0102030405060708", "0102030405060708"},
    {"u64le", "0x0102030405060708", "0807060504030201"},
    {"u64be", "18446744073709551616", "ERROR: Out of range for u64be: 0 to 18446744073709551615"},
    {"u64be", "0x10000000000000000", "ERROR: Out of range for u64be: 0 to 18446744073709551615"},
    {"u64le", "99999999999999999999999999999", "ERROR: Out of range for u64le: 0 to 18446744073709551615"},
    {"i64le", "-9223372036854775808", "0000000000000080"},
    {"i64be", "9223372036854775807", "7FFFFFFFFFFFFFFF"},
    {"i64be", "9223372036854775808",
     "ERROR: Out of range for i64be: -9223372036854775808 to 9223372036854775807"},
    {"i64le", "-9223372036854775809",
     "ERROR: Out of range for i64le: -9223372036854775808 to 9223372036854775807"},
    // Blanks around the number, none inside it; malformed numbers.
    {"u16be", "  \t12 ", "000C"},
    {"u16be", "1 2", "ERROR: Malformed number for u16be"},
    {"u16be", "- 1", "ERROR: Malformed number for u16be"},
    {"u16be", "", "ERROR: Malformed number for u16be"},
    {"u16be", "   ", "ERROR: Malformed number for u16be"},
    {"u16be", "0x", "ERROR: Malformed number for u16be"},
    {"u16be", "0xG1", "ERROR: Malformed number for u16be"},
    {"u16be", "12a", "ERROR: Malformed number for u16be"},
    {"u16be", "1.0", "ERROR: Malformed number for u16be"},
    {"i8", "--1", "ERROR: Malformed number for i8"},
    {"i8", "-", "ERROR: Malformed number for i8"},
    // Floats: what strtod reads, rounded to the type.
    {"f32le", "1", "0000803F"},
    {"f32be", "1", "3F800000"},
    {"f32be", "0.1", "3DCCCCCD"},
    {"f32be", "-2.5e-1", "BE800000"},
    {"f32be", "0x1p-2", "3E800000"},
    {"f32be", " 3.4028235e38 ", "7F7FFFFF"},
    {"f32be", "3.5e38", "ERROR: Out of range for f32be"},
    {"f32be", "1e-50", "00000000"},
    {"f32be", "inf", "7F800000"},
    {"f32be", "-INF", "FF800000"},
    {"f32be", "nan", "7FC00000"},
    {"f64be", "1", "3FF0000000000000"},
    {"f64le", "1", "000000000000F03F"},
    {"f64be", "0.1", "3FB999999999999A"},
    {"f64be", "1e308", "7FE1CCF385EBC8A0"},
    {"f64be", "1e309", "ERROR: Out of range for f64be"},
    {"f64be", "infinity", "7FF0000000000000"},
    {"f64be", "-inf", "FFF0000000000000"},
    {"f64be", "NaN", "7FF8000000000000"},
    {"f64be", "1.5x", "ERROR: Malformed number for f64be"},
    {"f64be", "1 .5", "ERROR: Malformed number for f64be"},
    {"f64be", "", "ERROR: Malformed number for f64be"},
    {"f64be", "e5", "ERROR: Malformed number for f64be"},
};

std::string hex(const uint8_t* bytes, int n) {
  std::string out;
  // Two hex digits and the terminator.
  char two[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    out += two;
  }
  return out;
}

TEST(TypedValue, EncodesEachTypeOrSaysWhyNot) {
  for (const Case& c : CASES) {
    const ValueType* t = value_type(c.type);
    // Stops the test here, since the entry is dereferenced below.
    ASSERT_NE(t, nullptr) << c.type;
    uint8_t out[VALUE_TYPE_MAX_SIZE];
    // A known pattern in the whole buffer makes a stray write visible when the value is refused.
    std::fill(std::begin(out), std::end(out), 0xA5);
    const std::string message = encode_value(*t, c.text, out);
    // An empty message means success. If a row expects an error but the value is encoded, the hex
    // text differs from the message and the row still fails.
    if (message.empty()) {
      EXPECT_EQ(hex(out, t->size), c.result) << c.type << " '" << c.text << "'";
    } else {
      EXPECT_EQ(message, c.result) << c.type << " '" << c.text << "'";
      // All eight bytes must still hold the pattern, so a refused value may not leave even part of
      // its encoding behind.
      EXPECT_EQ(hex(out, VALUE_TYPE_MAX_SIZE), "A5A5A5A5A5A5A5A5") << "written although refused: " << c.text;
    }
  }
}

TEST(TypedValue, TheTypesAreNamedBySignSizeAndOrder) {
  const std::vector<const char*> names = value_type_names();
  // Two one-byte integers, twelve wider ones (two signs, three sizes, two orders) and four floats
  // make 18.
  ASSERT_EQ(names.size(), 18u);
  for (const char* name : names) {
    const ValueType* t = value_type(name);
    ASSERT_NE(t, nullptr) << name;
    const std::string n = name;
    const char form = t->form == ValueForm::Unsigned ? 'u' : t->form == ValueForm::Signed ? 'i' : 'f';
    // The size is in bytes and the name in bits: a signed entry of size 2 gives "i16", and the
    // next line adds "be" or "le".
    std::string expected = form + std::to_string(8 * t->size);
    // A single byte has no order, so u8 and i8 carry no suffix.
    if (t->size > 1) expected += t->big ? "be" : "le";
    EXPECT_EQ(n, expected);
  }
  // A name must match exactly: an unlisted width, a capital letter and an empty name all yield
  // null, which callers have to check before using the entry.
  EXPECT_EQ(value_type("u24"), nullptr);
  EXPECT_EQ(value_type("U8"), nullptr);
  EXPECT_EQ(value_type(""), nullptr);
}

}  // namespace
}  // namespace zimb
