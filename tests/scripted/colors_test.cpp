// Colours on the screen, read back from the console's cells on the ANSI and
// the IBM console alike: bytes changed since the last save (gone again after
// undo and save), the region, the match just found (until the next command),
// byte classes on request, and nothing at all on a console without colours.
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

// The attribute bytes the cells take (the ANSI console's SGR sequences read
// back into the same).
constexpr uint8_t NORMAL = 0x07;
constexpr uint8_t INVERSE = 0x70;
constexpr uint8_t BOLD_INVERSE = 0x78;  // the current window's mode line
constexpr uint8_t CHANGED = 0x0C;  // bright red
constexpr uint8_t REGION = 0x30;   // black on cyan
constexpr uint8_t MATCH = 0x60;    // black on yellow

// HEX bytes rows: byte i's digits at 13 + 3i (one more blank after the
// eighth), its side character at 63 + i.
int digit_col(int i) { return 13 + 3 * i + (i >= 8 ? 1 : 0); }
int side_col(int i) { return 63 + i; }

class Colors : public ::testing::TestWithParam<ConsoleKind> {
 protected:
  TempDir dir;
  std::string path = dir.file("data.bin");

  Colors() { write_file(path, counting(48)); }

  ScriptedEditor open(test::Colors colors = test::Colors::On) {
    return ScriptedEditor(GetParam(), {path}, {}, colors);
  }
  static uint8_t attr(ScriptedEditor& s, int row, int col) { return s.machine.screen_attr(row, col); }
  // The attribute of byte i of row 0 in its two digits and its side character,
  // when they agree; 0xFF when they do not.
  static uint8_t byte_attr(ScriptedEditor& s, int i) {
    const uint8_t a = attr(s, 0, digit_col(i));
    if (attr(s, 0, digit_col(i) + 1) != a || attr(s, 0, side_col(i)) != a) return 0xFF;
    return a;
  }
};

TEST_P(Colors, AChangedByteIsColouredUntilUndoneOrSaved) {
  ScriptedEditor s = open();
  s.keys("Esc,F F F").run();  // byte 1 becomes FF
  EXPECT_EQ(byte_attr(s, 0), NORMAL);
  EXPECT_EQ(byte_attr(s, 1), CHANGED);
  EXPECT_EQ(byte_attr(s, 2), NORMAL);
  EXPECT_EQ(attr(s, 0, digit_col(1) + 2), NORMAL) << "the blank after the unit";

  s.keys("Ctl-X,U").run();
  EXPECT_EQ(byte_attr(s, 1), NORMAL) << "undone: as read";
  s.keys("Ctl-X,R").run();
  EXPECT_EQ(byte_attr(s, 1), CHANGED) << "redone";

  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(read_file(path)[1], 0xFF);
  EXPECT_EQ(byte_attr(s, 1), NORMAL) << "saved";
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(byte_attr(s, 1), CHANGED) << "undone past the save: the file holds FF there";
  s.keys("Ctl-X,R").run();
  EXPECT_EQ(byte_attr(s, 1), NORMAL) << "back at the saved point";
}

TEST_P(Colors, InsertedBytesAreColouredAndTheBytesTheyPushOnAreNot) {
  ScriptedEditor s = open();
  s.keys("Esc,F Esc,F Ctl-X,I").run();  // a unit of zeros before byte 2
  EXPECT_EQ(byte_attr(s, 1), NORMAL);
  EXPECT_EQ(byte_attr(s, 2), CHANGED);
  EXPECT_EQ(byte_attr(s, 3), NORMAL) << "the old byte 2, moved on";
  EXPECT_EQ(attr(s, 1, digit_col(0)), NORMAL) << "the next row moved on too";
  s.keys("Ctl-D").run();  // deleting the new byte takes its colour away
  EXPECT_EQ(byte_attr(s, 2), NORMAL);
  EXPECT_EQ(s.row(0).substr(digit_col(2), 2), "02");
}

TEST_P(Colors, TheRegionHasABackgroundThroughTheBlanksBetweenItsUnits) {
  ScriptedEditor s = open();
  place(s, 5);
  s.keys("F F").run();  // byte 5 changed
  place(s, 0);
  s.keys("Esc,. Esc,F Esc,F Esc,F").run();  // the region: bytes 0 to 2
  for (int i = 0; i < 3; ++i) EXPECT_EQ(byte_attr(s, i), REGION) << "byte " << i;
  EXPECT_EQ(attr(s, 0, digit_col(0) + 2), REGION) << "the blank between two bytes of the region";
  EXPECT_EQ(attr(s, 0, digit_col(2) + 2), NORMAL) << "the blank after its last byte";
  EXPECT_EQ(byte_attr(s, 3), NORMAL) << "the cursor's byte ends it";
  EXPECT_EQ(byte_attr(s, 5), CHANGED);
  EXPECT_EQ(attr(s, 23, 0), BOLD_INVERSE) << "the current window's mode line stays in bold inverse video";
  EXPECT_EQ(attr(s, 23, 79), BOLD_INVERSE);

  s.keys("Esc,F Esc,F Esc,F").run();
  EXPECT_EQ(byte_attr(s, 5), REGION) << "the region wins over a change";
  EXPECT_EQ(byte_attr(s, 6), NORMAL);
  s.keys("Esc,B").run();
  EXPECT_EQ(byte_attr(s, 4), REGION);
  EXPECT_EQ(byte_attr(s, 5), CHANGED) << "the cursor went back over it";
}

TEST_P(Colors, TheMatchFoundIsColouredUntilTheNextCommand) {
  ScriptedEditor s = open();
  place(s, 8);
  s.keys("Esc,.").run();
  place(s, 0);
  s.keys("Esc,S 0 5 0 6 Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 5");
  EXPECT_EQ(byte_attr(s, 4), NORMAL);
  EXPECT_EQ(byte_attr(s, 5), MATCH) << "the match wins over the region";
  EXPECT_EQ(byte_attr(s, 6), MATCH);
  EXPECT_EQ(attr(s, 0, digit_col(5) + 2), MATCH);
  EXPECT_EQ(byte_attr(s, 7), REGION);
  s.keys("Esc,F").run();
  EXPECT_EQ(byte_attr(s, 5), NORMAL) << "after the next command";
  EXPECT_EQ(byte_attr(s, 6), REGION);
}

TEST_P(Colors, TheMatchAReplaceFoundIsColouredWhileItAsks) {
  ScriptedEditor s = open();
  s.keys("Esc,% 1 1 Return 4 4 Return");
  try {
    while (s.machine.keys_left() > 0) command_loop_step(s.ed);
    ADD_FAILURE() << "the replace did not ask";
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(attr(s, 1, digit_col(1)), MATCH) << "row 1 holds byte 11h";
  EXPECT_EQ(attr(s, 1, side_col(1)), MATCH);
  EXPECT_EQ(attr(s, 1, digit_col(2)), NORMAL);
}

TEST_P(Colors, ByteClassesOnRequest) {
  write_file(path, Bytes{0x00, 0x09, 0x41, 0x01, 0x80, 0x20, 0x7F, 0xFF});
  ScriptedEditor s = open();
  s.keys("Esc,X").type("display-colors").keys("Return").run();
  EXPECT_EQ(s.echo(), "Byte classes in color");
  const uint8_t want[] = {0x08, 0x02, 0x03, 0x05, 0x06, 0x02, 0x05, 0x06};  // grey, green, cyan, magenta, brown
  for (int i = 0; i < 8; ++i) EXPECT_EQ(byte_attr(s, i), want[i]) << "byte " << i;
  s.keys("Esc,F F F").run();
  EXPECT_EQ(byte_attr(s, 1), CHANGED) << "a change wins over the class";
  s.keys("Esc,X").type("display-colors").keys("Return").run();
  EXPECT_EQ(s.echo(), "Byte classes not in color");
  EXPECT_EQ(byte_attr(s, 0), NORMAL);
  EXPECT_EQ(byte_attr(s, 1), CHANGED);
}

TEST_P(Colors, NoneOnAConsoleWithoutColours) {
  ScriptedEditor s = open(test::Colors::Off);
  s.machine.clear_output();
  place(s, 5);
  s.keys("F F Esc,F Esc,. Esc,F Esc,F").run();
  s.keys("Esc,S 2 0 Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 20");
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const uint8_t a = attr(s, r, c);
      // Bold is no colour: the current window's mode line keeps it.
      ASSERT_EQ(a, r == 23 ? BOLD_INVERSE : NORMAL) << "row " << r << ", column " << c;
    }
  EXPECT_EQ(s.machine.output().find("\x1b[0;3"), std::string::npos);
  EXPECT_EQ(s.machine.output().find("\x1b[0;4"), std::string::npos);
  EXPECT_EQ(s.machine.output().find("\x1b[0;1;3"), std::string::npos);
  s.keys("Esc,X").type("display-colors").keys("Return").run();
  EXPECT_EQ(s.echo(), "ERROR: This terminal shows no colors");
  EXPECT_FALSE(s.ed.screen.byte_classes);
}

// On a terminal wider than 80 columns a row holds more bytes and the side
// characters move: a changed byte far along the row is coloured where the
// window's format puts its digits and its character.
TEST_P(Colors, AChangedByteOnAWideRow) {
  ScriptedEditor s(GetParam(), {path}, {30, 200}, test::Colors::On);
  const RowFormat* r = window(s)->w_format;
  ASSERT_GT(r->r_bytes, 16) << "a row of 200 columns holds more bytes";
  ASSERT_NE(r->r_side, 0);
  const int i = r->r_bytes - 1;  // the row's last byte
  place(s, static_cast<uint32_t>(i));
  s.keys("F F").run();
  const int digits = r->r_columns[i];
  const int side = r->r_columns[r->r_side + i];
  EXPECT_EQ(s.row(0).substr(static_cast<size_t>(digits), 2), "FF");
  EXPECT_EQ(attr(s, 0, digits), CHANGED);
  EXPECT_EQ(attr(s, 0, digits + 1), CHANGED);
  EXPECT_EQ(attr(s, 0, side), CHANGED);
  EXPECT_EQ(attr(s, 0, r->r_columns[i - 1]), NORMAL);
  EXPECT_EQ(attr(s, 0, r->r_columns[r->r_side + i - 1]), NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Consoles, Colors, ::testing::Values(ConsoleKind::Ansi, ConsoleKind::Ibm),
                         [](const ::testing::TestParamInfo<ConsoleKind>& kind) { return kind.param == ConsoleKind::Ansi ? "Ansi" : "Ibm"; });

}  // namespace
}  // namespace zimb::test
