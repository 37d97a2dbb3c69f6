// overwrite-value through keys: every type in its byte order over the bytes at
// the cursor, completion of the type name with Space, refusals that leave the
// bytes as they were, a value that runs past the end, and one undo for the
// whole value.
#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace zimb {
namespace {

using namespace test;

// Runs overwrite-value with the type and value replies as typed (each ended
// by Return).
ScriptedEditor& overwrite(ScriptedEditor& s, const char* type, const char* value) {
  s.keys("Esc,X").type("overwrite-value").keys("Return").type(type).keys("Return");
  return s.type(value).keys("Return").run();
}

struct Case {
  const char* type;
  const char* value;
  Bytes expected;     // the buffer afterwards: counting(8) with the cursor on byte 2
  const char* echo;   // the echo line afterwards
};

const Bytes BEFORE = counting(8);

const Case CASES[] = {
    {"u8", "255", {0, 1, 0xFF, 3, 4, 5, 6, 7}, ""},
    {"i8", "-128", {0, 1, 0x80, 3, 4, 5, 6, 7}, ""},
    {"u16le", "0x1234", {0, 1, 0x34, 0x12, 4, 5, 6, 7}, ""},
    {"u16be", "0x1234", {0, 1, 0x12, 0x34, 4, 5, 6, 7}, ""},
    {"i16be", "-2", {0, 1, 0xFF, 0xFE, 4, 5, 6, 7}, ""},
    {"i16le", " -0x8000 ", {0, 1, 0x00, 0x80, 4, 5, 6, 7}, ""},
    {"u32le", "4294967295", {0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 6, 7}, ""},
    {"i32be", "-2147483648", {0, 1, 0x80, 0, 0, 0, 6, 7}, ""},
    {"u32be", "0xDEADbeef", {0, 1, 0xDE, 0xAD, 0xBE, 0xEF, 6, 7}, ""},
    {"f32be", "1", {0, 1, 0x3F, 0x80, 0, 0, 6, 7}, ""},
    {"f32le", "inf", {0, 1, 0, 0, 0x80, 0x7F, 6, 7}, ""},
    {"f32le", "-inf", {0, 1, 0, 0, 0x80, 0xFF, 6, 7}, ""},
    // Past the end, the buffer grows by what does not fit.
    {"u64be", "0x0102030405060708", {0, 1, 1, 2, 3, 4, 5, 6, 7, 8}, ""},
    {"i64le", "-1", {0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ""},
    {"f64le", "-0.5", {0, 1, 0, 0, 0, 0, 0, 0, 0xE0, 0xBF}, ""},
    {"f64be", "nan", {0, 1, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0}, ""},
    // Refused: nothing changes.
    {"u8", "256", BEFORE, "ERROR: Out of range for u8: 0 to 255"},
    {"i8", "128", BEFORE, "ERROR: Out of range for i8: -128 to 127"},
    {"u16le", "-1", BEFORE, "ERROR: Out of range for u16le: 0 to 65535"},
    {"u64be", "18446744073709551616", BEFORE, "ERROR: Out of range for u64be: 0 to 18446744073709551615"},
    {"f32le", "1e39", BEFORE, "ERROR: Out of range for f32le"},
    {"u32be", "12x", BEFORE, "ERROR: Malformed number for u32be"},
    {"i16le", "0x", BEFORE, "ERROR: Malformed number for i16le"},
    {"f64le", "one", BEFORE, "ERROR: Malformed number for f64le"},
    {"u24", "1", BEFORE, "ERROR: Unknown value type"},
};

TEST(OverwriteValue, EveryTypeWritesItsBytesOrSaysWhyNot) {
  for (const Case& c : CASES) {
    ScriptedEditor s;
    fill(s, BEFORE);
    place(s, 2);
    if (std::string(c.type) == "u24") {
      // The value prompt never comes: the value would be typed as keys.
      s.keys("Esc,X").type("overwrite-value").keys("Return").type(c.type).keys("Return").run();
    } else {
      overwrite(s, c.type, c.value);
    }
    EXPECT_EQ(contents(s), c.expected) << c.type << " " << c.value;
    EXPECT_EQ(s.echo(), c.echo) << c.type << " " << c.value;
    EXPECT_EQ(cursor(s), 2u) << c.type << " " << c.value;
    const bool changed = c.expected != BEFORE;
    EXPECT_EQ((s.ed.store.current_buffer->b_flags & BF_CHANGED) != 0, changed) << c.type << " " << c.value;
  }
}

TEST(OverwriteValue, SpaceCompletesTheTypeName) {
  ScriptedEditor s;
  fill(s, BEFORE);
  // One type starts with "u16b": Space completes and accepts it.
  s.keys("Esc,X").type("overwrite-value").keys("Return").type("u16b").keys("Space");
  s.type("0x1234").keys("Return").run();
  EXPECT_EQ(contents(s), (Bytes{0x12, 0x34, 2, 3, 4, 5, 6, 7}));
  // "f6" Space gives "f64", shared by two: nothing is accepted until "l" Space.
  s.keys("Esc,X").type("overwrite-value").keys("Return").type("f6").keys("Space").type("l").keys("Space");
  s.type("1").keys("Return").run();
  EXPECT_EQ(contents(s), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  // A name no type starts with stays as typed.
  s.keys("Esc,X").type("overwrite-value").keys("Return").type("x").keys("Space Return").run();
  EXPECT_EQ(s.echo(), "ERROR: Unknown value type");
  // Command names still complete as before.
  s.keys("Esc,X").type("overwrite-v").keys("Space").type("u8").keys("Return").type("9").keys("Return").run();
  EXPECT_EQ(contents(s)[0], 9);
}

TEST(OverwriteValue, CtlGAtEitherPromptChangesNothing) {
  for (const char* keys : {"Ctl-G", "u 3 2 l e Return 7 Ctl-G"}) {
    ScriptedEditor s;
    fill(s, BEFORE);
    s.keys("Esc,X").type("overwrite-value").keys("Return").keys(keys).run();
    EXPECT_EQ(contents(s), BEFORE) << keys;
    EXPECT_EQ(s.ed.store.current_buffer->b_flags & BF_CHANGED, 0) << keys;
    EXPECT_FALSE(history_can_undo(s.ed.store.current_buffer)) << keys;
  }
}

TEST(OverwriteValue, ReadOnlyAndSizeLockedBuffersRefuse) {
  ScriptedEditor s;
  fill(s, BEFORE);
  Buffer* b = s.ed.store.current_buffer;
  b->b_flags |= BF_READONLY;
  s.keys("Esc,X").type("overwrite-value").keys("Return").run();
  EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified");
  EXPECT_EQ(contents(s), BEFORE);

  b->b_flags = static_cast<uint8_t>((b->b_flags & ~BF_READONLY) | BF_SIZELOCK);
  place(s, 6);
  overwrite(s, "u32le", "0x11223344");
  EXPECT_EQ(s.echo(), "ERROR: Buffer size can not be changed");
  EXPECT_EQ(contents(s), BEFORE);
  EXPECT_EQ(b->b_flags & BF_CHANGED, 0);
  // A value that ends at the last byte fits.
  overwrite(s, "u16le", "0x1122");
  EXPECT_EQ(contents(s), (Bytes{0, 1, 2, 3, 4, 5, 0x22, 0x11}));
  EXPECT_EQ(s.echo(), "");
}

TEST(OverwriteValue, OneUndoTakesBackTheWholeValue) {
  ScriptedEditor s;
  fill(s, BEFORE);
  place(s, 4);
  overwrite(s, "u64le", "0x1122334455667788");  // four bytes over, four appended
  EXPECT_EQ(contents(s), (Bytes{0, 1, 2, 3, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(cursor(s), 4u);
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(contents(s), BEFORE);
  EXPECT_EQ(s.ed.store.current_buffer->b_flags & BF_CHANGED, 0);
  EXPECT_FALSE(history_can_undo(s.ed.store.current_buffer));
}

TEST(OverwriteValue, OverwritesInInsertModeAndAppendsAtTheEnd) {
  ScriptedEditor s;
  fill(s, BEFORE);
  s.ed.store.insert_mode = true;
  overwrite(s, "u16be", "0xABCD");
  EXPECT_EQ(contents(s), (Bytes{0xAB, 0xCD, 2, 3, 4, 5, 6, 7}));
  place(s, 8);  // the end position
  overwrite(s, "u16le", "0xABCD");
  EXPECT_EQ(contents(s), (Bytes{0xAB, 0xCD, 2, 3, 4, 5, 6, 7, 0xCD, 0xAB}));
  EXPECT_EQ(cursor(s), 8u);
  // An empty value writes nothing.
  overwrite(s, "u8", "");
  EXPECT_EQ(contents(s).size(), 10u);
}

}  // namespace
}  // namespace zimb
