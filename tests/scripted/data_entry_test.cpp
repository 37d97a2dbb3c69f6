// Data entry through keys: typing in every mode, size, byte order and shift
// (one table), deleting with the kill chain, unit-twiddle, yank with its
// progress messages, insert-toggle, insert-literally and insert-unit.
#include <gtest/gtest.h>

#include <string>

#include "edit/data_entry.h"
#include "edit_fixture.h"
#include "store/buffer.h"

namespace zimb {
namespace {

using namespace test;

// These name the insert column of kTyping, which the test copies into insert_mode. The digit modes
// give the same bytes under either; for ASCII the mode decides whether a key adds a byte or
// replaces the one under the cursor.
constexpr bool INS = true;
constexpr bool OVR = false;

// The fields up to keys are the state before typing, and the last three the state after. Rows are
// filled by position, so a new field must be added to every row in the same place. at and addr are
// byte addresses, while unitpos and want_unitpos count digits from the left of the unit.
struct TypingCase {
  const char* what;
  uint8_t type, size, swap;
  int8_t shift;
  bool insert;
  Bytes start;
  uint32_t at;
  int unitpos;
  const char* keys;
  Bytes want;
  uint32_t addr;
  int want_unitpos;
};

// A digit key replaces one digit of the unit's value and is refused if the value would no longer
// fit: 200 with a leading 3 would be 300, over 255, while a leading 1 gives 100. Octal digits hold
// three bits except the leftmost, which gets what is left over: one bit in a word, so it takes
// only 0 or 1. Digit 3 of a word then covers bits 8 to 6, and a 7 there is 0x01C0, spread over
// both bytes.
const TypingCase kTyping[] = {
    {"hex: 4 1 on 00", RT_HEX, RS_BYTE, 0, 0, INS, {0x00, 0x00}, 0, 0, "4 1", {0x41, 0x00}, 1, 0},
    {"hex: overwrite mode alike", RT_HEX, RS_BYTE, 0, 0, OVR, {0x00, 0x00}, 0, 0, "4 1", {0x41, 0x00}, 1, 0},
    {"hex: lower-case digit", RT_HEX, RS_BYTE, 0, 0, INS, {0x00}, 0, 1, "c", {0x0C}, 1, 0},
    {"hex: not a digit", RT_HEX, RS_BYTE, 0, 0, INS, {0x12}, 0, 0, "G", {0x12}, 0, 0},
    {"hex words: first digit", RT_HEX, RS_WORD, 0, 0, INS, {0x12, 0x34}, 0, 0, "F", {0xF2, 0x34}, 0, 1},
    {"hex words swapped: first digit", RT_HEX, RS_WORD, 1, 0, INS, {0x12, 0x34}, 0, 0, "F", {0x12, 0xF4}, 0, 1},
    {"hex: digit at the end appends a unit", RT_HEX, RS_BYTE, 0, 0, INS, {0xAA}, 1, 0, "5", {0xAA, 0x50}, 1, 1},
    {"hex: empty buffer", RT_HEX, RS_BYTE, 0, 0, INS, {}, 0, 0, "7", {0x70}, 0, 1},
    {"hex words: empty buffer", RT_HEX, RS_WORD, 0, 0, OVR, {}, 0, 0, "1 2 3 4 5", {0x12, 0x34, 0x50, 0x00}, 2, 1},
    {"hex words: incomplete last unit", RT_HEX, RS_WORD, 0, 0, INS, {0x11, 0x22, 0x33}, 2, 0, "A",
     {0x11, 0x22, 0xA3, 0x00}, 2, 1},
    {"hex words shift 1, swapped, empty", RT_HEX, RS_WORD, 1, 1, INS, {}, 0, 0, "F", {0x00, 0x00, 0xF0}, 1, 1},
    {"decimal: 3 would exceed 255", RT_DECIMAL, RS_BYTE, 0, 0, INS, {200}, 0, 0, "3", {200}, 0, 0},
    {"decimal: 1 gives 100", RT_DECIMAL, RS_BYTE, 0, 0, INS, {200}, 0, 0, "1", {100}, 0, 1},
    {"decimal: Z refused", RT_DECIMAL, RS_BYTE, 0, 0, INS, {200}, 0, 0, "Z", {200}, 0, 0},
    {"decimal: Z at the end still appends", RT_DECIMAL, RS_BYTE, 0, 0, INS, {200}, 1, 0, "Z", {200, 0}, 1, 0},
    {"decimal words swapped: 256", RT_DECIMAL, RS_WORD, 1, 0, INS, {0, 0, 0, 0}, 0, 0, "0 0 2 5 6",
     {0x00, 0x01, 0, 0}, 2, 0},
    {"decimal words: 65536 refused", RT_DECIMAL, RS_WORD, 0, 0, INS, {0xFF, 0xFE}, 0, 4, "6", {0xFF, 0xFE}, 0, 4},
    {"octal bytes: leading 4 refused", RT_OCTAL, RS_BYTE, 0, 0, INS, {0}, 0, 0, "4", {0}, 0, 0},
    {"octal bytes: leading 3", RT_OCTAL, RS_BYTE, 0, 0, INS, {0}, 0, 0, "3 7 7", {0xFF}, 1, 0},
    {"octal words: leading 2 refused", RT_OCTAL, RS_WORD, 0, 0, INS, {0, 0}, 0, 0, "2", {0, 0}, 0, 0},
    {"octal words: leading 1", RT_OCTAL, RS_WORD, 0, 0, INS, {0, 0}, 0, 0, "1", {0x80, 0}, 0, 1},
    {"octal words: 8 refused", RT_OCTAL, RS_WORD, 0, 0, INS, {0, 0}, 0, 3, "8", {0, 0}, 0, 3},
    {"octal words: a digit across two bytes", RT_OCTAL, RS_WORD, 0, 0, INS, {0, 0}, 0, 3, "7", {0x01, 0xC0}, 0, 4},
    {"octal double words swapped: leading 3", RT_OCTAL, RS_DWORD, 1, 0, INS, {0, 0, 0, 0}, 0, 0, "3",
     {0, 0, 0, 0xC0}, 0, 1},
    {"binary double words swapped: leftmost", RT_BINARY, RS_DWORD, 1, 0, INS, {0, 0, 0, 0}, 0, 0, "1",
     {0, 0, 0, 0x80}, 0, 1},
    {"binary bytes: 0 clears a bit", RT_BINARY, RS_BYTE, 0, 0, INS, {0xFF}, 0, 7, "0", {0xFE}, 1, 0},
    {"binary: 2 refused", RT_BINARY, RS_BYTE, 0, 0, INS, {0}, 0, 0, "2", {0}, 0, 0},
    {"ascii insert", RT_ASCII, RS_BYTE, 0, 0, INS, {0x41, 0x43}, 1, 0, "B", {0x41, 0x42, 0x43}, 2, 0},
    {"ascii overwrite", RT_ASCII, RS_BYTE, 0, 0, OVR, {0x41, 0x42, 0x43}, 1, 0, "Z", {0x41, 0x5A, 0x43}, 2, 0},
    {"ascii overwrite at the end inserts", RT_ASCII, RS_BYTE, 0, 0, OVR, {0x41}, 1, 0, "B", {0x41, 0x42}, 2, 0},
    {"ascii count 3 inserts three", RT_ASCII, RS_BYTE, 0, 0, INS, {}, 0, 0, "Ctl-U 3 x", {'x', 'x', 'x'}, 3, 0},
    {"ascii overwrite count stops at the end", RT_ASCII, RS_BYTE, 0, 0, OVR, {0x41, 0x42}, 1, 0, "Ctl-U 3 z",
     {0x41, 'z'}, 2, 0},
    {"ascii tab", RT_ASCII, RS_BYTE, 0, 0, INS, {}, 0, 0, "Tab", {0x09}, 1, 0},
    {"hex count 3 enters one digit", RT_HEX, RS_BYTE, 0, 0, INS, {0}, 0, 0, "Ctl-U 3 A", {0xA0}, 0, 1},
    {"ebcdic letter and digit", RT_EBCDIC, RS_BYTE, 0, 0, INS, {}, 0, 0, "A 1", {0xC1, 0xF1}, 2, 0},
    // insert-unit leaves the cursor on the first new unit, at its first
    // digit, so the digits typed next fill it and the old units stay whole.
    {"insert-unit then digits", RT_HEX, RS_BYTE, 0, 0, INS, {0x41, 0x42, 0x43, 0x44}, 0, 0, "Ctl-X,I E E",
     {0xEE, 0x41, 0x42, 0x43, 0x44}, 1, 0},
    {"insert-unit from a unit's last digit", RT_HEX, RS_BYTE, 0, 0, OVR, {0x41, 0x42, 0x43, 0x44}, 2, 1,
     "Ctl-X,I E E", {0x41, 0x42, 0xEE, 0x43, 0x44}, 3, 0},
    {"insert-unit count 3", RT_HEX, RS_BYTE, 0, 0, INS, {0x41, 0x42}, 1, 0, "Ctl-U 3 Ctl-X,I 1 2",
     {0x41, 0x12, 0, 0, 0x42}, 2, 0},
    {"insert-unit in words", RT_HEX, RS_WORD, 0, 0, INS, {0x41, 0x42, 0x43, 0x44}, 2, 0, "Ctl-X,I 1 2 3 4",
     {0x41, 0x42, 0x12, 0x34, 0x43, 0x44}, 4, 0},
    {"insert-unit in double words swapped", RT_HEX, RS_DWORD, 1, 0, OVR, {0x41, 0x42, 0x43, 0x44}, 0, 0,
     "Ctl-X,I 1 2 3 4 5 6 7 8", {0x78, 0x56, 0x34, 0x12, 0x41, 0x42, 0x43, 0x44}, 4, 0},
    {"insert-unit at the end", RT_HEX, RS_WORD, 0, 0, INS, {0x41, 0x42}, 2, 0, "Ctl-U 2 Ctl-X,I F",
     {0x41, 0x42, 0xF0, 0, 0, 0}, 2, 1},
};

TEST(Typing, EveryModeSizeOrderAndShift) {
  for (const TypingCase& c : kTyping) {
    SCOPED_TRACE(c.what);
    // Each row gets a new editor, so no buffer, mode or cursor carries over from the row before.
    ScriptedEditor s;
    fill(s, c.start);
    use_format(s, c.type, c.size, c.swap, c.shift);
    s.ed.store.insert_mode = c.insert;
    // The cursor is placed after the format is set, since unitpos counts digits of a unit in that
    // format.
    place(s, c.at, c.unitpos);
    s.keys(c.keys).run();
    EXPECT_EQ(contents(s), c.want);
    EXPECT_EQ(cursor(s), c.addr);
    // The address alone can't tell an accepted digit from a refused one: F on a hex word leaves it
    // at 0 and moves only the digit position, from 0 to 1.
    EXPECT_EQ(window(s)->w_unitpos, c.want_unitpos);
  }
}

// ins_self is called directly here because its return value can't be seen when keys are run. A
// refused key does not give the same result in all modes: Z in decimal returns TRUE, G in hex
// returns FALSE, though the byte stays 200 in both.
TEST(Typing, ResultsOfRefusedKeysAndCounts) {
  ScriptedEditor s;
  fill(s, {200});
  use_format(s, RT_DECIMAL, RS_BYTE);
  EXPECT_EQ(ins_self(s.ed, 0, 1, 'Z'), TRUE);
  EXPECT_EQ(s.echo(), "ERROR: bad key = Z, 5A");
  use_format(s, RT_HEX, RS_BYTE);
  EXPECT_EQ(ins_self(s.ed, 0, 1, 'G'), FALSE);
  EXPECT_EQ(ins_self(s.ed, 0, 1, KEY_TAB), FALSE);
  // Key codes are shown in hex. Tab is Ctl-I, and its code is the letter's 49 with 100 added, just
  // as Ctl-Q is 151 in the macro test below.
  EXPECT_EQ(s.echo(), "ERROR: bad key = Tab, 149");
  // The count is read here so that bells from the refusals above don't matter. A count of -1 fails
  // and a count of 0 succeeds, neither enters a digit, and together they ring twice.
  const int bells = s.machine.bell_count();
  EXPECT_EQ(ins_self(s.ed, 1, -1, '1'), FALSE);
  EXPECT_EQ(ins_self(s.ed, 1, 0, '1'), TRUE);
  EXPECT_EQ(s.machine.bell_count(), bells + 2);
  EXPECT_EQ(contents(s), Bytes{200});
  // A refused key must not mark the buffer as changed.
  EXPECT_EQ(s.ed.store.current_buffer->b_flags & BF_CHANGED, 0);
}

TEST(Typing, ACharacterWithoutEbcdicCodeIsReportedAndEntersZero) {
  ScriptedEditor s;
  use_format(s, RT_EBCDIC, RS_BYTE);
  s.keys("[").run();
  EXPECT_EQ(s.echo(), "ERROR: Character 5B not found in EBCDIC table");
  EXPECT_EQ(contents(s), Bytes{0x00});
}

// A digit typed past the last byte has to append a unit, which would alter the size, so the lock
// refuses it. A digit on an existing byte keeps the size: 5 as the first digit of AA gives 5A.
TEST(Typing, ASizeLockedBufferGetsNoNewUnit) {
  ScriptedEditor s;
  fill(s, {0xAA});
  s.ed.store.current_buffer->b_flags |= BF_SIZELOCK;
  place(s, 1);
  s.keys("5").run();
  EXPECT_EQ(s.echo(), "ERROR: This is size locked, cannot insert.");
  EXPECT_EQ(contents(s), Bytes{0xAA});
  EXPECT_EQ(s.ed.store.current_buffer->b_flags & BF_CHANGED, 0);
  place(s, 0);
  s.keys("5").run();  // overwriting in place is allowed
  EXPECT_EQ(contents(s), Bytes{0x5A});
}

TEST(Delete, ForwardAndBackWithTheKillChain) {
  ScriptedEditor s;
  fill(s, counting(10));
  // The save buffer is where deleted bytes go when the delete has a count argument.
  Buffer* save = s.ed.store.save_buffer;
  place(s, 5);
  s.keys("Ctl-D").run();  // no argument: nothing saved
  EXPECT_EQ(contents(s), (Bytes{0, 1, 2, 3, 4, 6, 7, 8, 9}));
  EXPECT_EQ(contents(save), Bytes{});
  // After the first delete the cursor is at 5 on byte 6. Ctl-D takes 6 and 7, then Ctl-H takes 3
  // and 4 from before the cursor. The second pair is appended in buffer order, not put in front,
  // which gives 6 7 3 4.
  s.keys("Ctl-U 2 Ctl-D Ctl-U 2 Ctl-H").run();  // a run of kills collects both
  EXPECT_EQ(contents(s), (Bytes{0, 1, 2, 8, 9}));
  EXPECT_EQ(contents(save), (Bytes{6, 7, 3, 4}));
  EXPECT_EQ(cursor(s), 3u);
  // In hex Ctl-F moves by one digit, so the address stays 3 and Rubout takes the 2 before it. The
  // move ends the chain, so 2 replaces the four saved bytes.
  s.keys("Ctl-F Ctl-U 1 Rubout").run();  // after a move the save buffer starts again
  EXPECT_EQ(contents(s), (Bytes{0, 1, 8, 9}));
  EXPECT_EQ(contents(save), Bytes{2});
  EXPECT_EQ(window(s)->w_unitpos, 1);
  // Nothing has moved the cursor since the Rubout, so the chain is still open even across run()
  // calls, and 0 1 is added after the 2.
  s.keys("Ctl-U - 2 Ctl-D").run();  // a negative count deletes backwards, still killing
  EXPECT_EQ(contents(s), (Bytes{8, 9}));
  EXPECT_EQ(contents(save), (Bytes{2, 0, 1}));
}

// A backward delete is all or nothing: with three bytes asked for and only two before the cursor,
// none is removed. In word format neither delete command removes anything.
TEST(Delete, RefusedOnWordsAndAtTheFirstByte) {
  ScriptedEditor s;
  fill(s, counting(6));
  place(s, 0, 1);
  s.keys("Ctl-U 3 Backspace").run();
  EXPECT_EQ(contents(s), counting(6));
  EXPECT_EQ(window(s)->w_unitpos, 1);
  place(s, 2, 1);
  s.keys("Ctl-U 3 Backspace").run();  // only two bytes before the cursor
  EXPECT_EQ(contents(s), counting(6));
  s.keys("Esc,2 Ctl-D Ctl-H").run();
  EXPECT_EQ(contents(s), counting(6));
}

// With double words the cursor at 4 is in the second unit, so bytes 0 to 3 and 4 to 7 change
// places as blocks. The last two bytes are no full unit and stay put. The cursor keeps its address
// and digit and so ends on the other unit's bytes.
TEST(UnitTwiddle, ExchangesTheUnitBeforeTheCursorWithTheOneUnderIt) {
  ScriptedEditor s;
  fill(s, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA});
  use_format(s, RT_HEX, RS_DWORD);
  place(s, 4, 2);
  s.keys("Ctl-T").run();
  EXPECT_EQ(contents(s), (Bytes{0x55, 0x66, 0x77, 0x88, 0x11, 0x22, 0x33, 0x44, 0x99, 0xAA}));
  EXPECT_EQ(cursor(s), 4u);
  EXPECT_EQ(window(s)->w_unitpos, 2);

  const Bytes before = contents(s);
  // At 0 there is no unit before the cursor, and at 8 only two of four bytes are there. Both must
  // leave the data alone and ring once.
  for (uint32_t at : {0u, 8u}) {  // the first unit; an incomplete last unit
    place(s, at);
    const int bells = s.machine.bell_count();
    s.keys("Ctl-T").run();
    EXPECT_EQ(contents(s), before) << at;
    EXPECT_EQ(cursor(s), at);
    EXPECT_EQ(s.machine.bell_count(), bells + 1) << at;
  }
}

TEST(Yank, InsertsTheSaveBufferNTimes) {
  ScriptedEditor s;
  fill(s, {0xAA, 0xBB, 0x01, 0x02});
  // The delete needs its count for AA BB to be saved at all. Three copies of two bytes then go in
  // before 01, and the cursor ends behind them at 6.
  s.keys("Ctl-U 2 Ctl-D Ctl-U 3 Ctl-Y").run();
  EXPECT_EQ(contents(s), (Bytes{0xAA, 0xBB, 0xAA, 0xBB, 0xAA, 0xBB, 0x01, 0x02}));
  EXPECT_EQ(cursor(s), 6u);
  // Negative and zero counts insert nothing, so the size stays 8.
  s.keys("Ctl-U - 1 Ctl-Y Ctl-U 0 Ctl-Y").run();
  EXPECT_EQ(contents(s).size(), 8u);
}

TEST(Yank, ShowsProgressAtTheCountsOfTheMask) {
  ScriptedEditor s;
  fill(s, counting(1300));
  s.keys("Ctl-U 1 3 0 0 Ctl-D").run();
  ASSERT_EQ(contents(s).size(), 0u);
  // Messages from the delete are thrown away so that the search below sees only those of the yank.
  s.machine.clear_output();
  s.keys("Ctl-Y").run();
  EXPECT_EQ(contents(s), counting(1300));
  const std::string& out = s.machine.output();
  // The counts are in hex, so 500 is 1280, still below the 1300 bytes yanked. The shown ones fit a
  // mask of the low eight bits and bit 9: 100, 400 and 500 have none of these set, while 200 and
  // 300 have bit 9.
  for (const char* count : {"0", "100", "400", "500"})
    EXPECT_NE(out.find(std::string("Processing at ") + count + ", Hit Ctl-G to quit."), std::string::npos)
        << count;
  // The comma ends the number in the search text. Without it, 1 would be found at the start of 100
  // and the check would fail.
  for (const char* count : {"1", "200", "300"})
    EXPECT_EQ(out.find(std::string("Processing at ") + count + ","), std::string::npos) << count;
}

TEST(Yank, CtlGStopsItAndTheInsertedBytesStay) {
  ScriptedEditor s;
  fill(s, counting(600));
  s.keys("Ctl-U 6 0 0 Ctl-D").run();
  // The first byte is already in when the key is seen, so exactly one of the 600 remains.
  s.keys("Ctl-Y Ctl-G").run();  // the Ctl-G waits while the yank runs
  EXPECT_EQ(contents(s), counting(1));
}

TEST(InsertToggle, FlipsTheModeExceptInASizeLockedBuffer) {
  ScriptedEditor s;
  s.keys("Ctl-X,Ctl-A").run();
  EXPECT_FALSE(s.ed.store.insert_mode);
  EXPECT_EQ(s.row(23).substr(0, 7), "ZIMB  O");
  s.ed.store.current_buffer->b_flags |= BF_SIZELOCK;
  s.keys("Ctl-X,Ctl-A").run();
  EXPECT_EQ(s.row(23).substr(0, 7), "ZIMB  O");
  s.ed.store.current_buffer->b_flags = 0;
  s.keys("Ctl-X,Ctl-A").run();
  EXPECT_EQ(s.row(23).substr(0, 7), "ZIMB  I");
}

TEST(InsertLiterally, InsertsTheNextKeyWhateverTheMode) {
  ScriptedEditor s;
  fill(s, {0x10});
  s.ed.store.insert_mode = false;
  // Ctl-A goes in as 01 and Esc, with a count of 2, as two 1B bytes. The 10 survives although
  // insert mode is off, so these keys push bytes along and never overwrite.
  s.keys("Ctl-Q Ctl-A Ctl-U 2 Esc,Q Esc").run();
  EXPECT_EQ(contents(s), (Bytes{0x01, 0x1B, 0x1B, 0x10}));
  EXPECT_EQ(cursor(s), 3u);
}

TEST(InsertLiterally, RecordsTheByteAndRefusesAReadOnlyBuffer) {
  ScriptedEditor s;
  // Recording is switched on by giving the next free index in macro_buffer.
  s.ed.macro.macro_record = 0;
  s.keys("Ctl-Q Ctl-F").run();
  // The command is recorded as a key code, but the key it took as the plain byte 06 that was
  // inserted, not as the code of Ctl-F.
  EXPECT_EQ(s.ed.macro.macro_buffer[0], 0x151);
  EXPECT_EQ(s.ed.macro.macro_buffer[1], 0x06);
  EXPECT_EQ(contents(s), Bytes{0x06});

  s.ed.macro.macro_record = 250;  // the key and its argument fill the macro
  s.keys("Ctl-U 1 Ctl-Q x").run();
  // When the macro has no room for the byte, recording ends and the x isn't inserted either.
  EXPECT_EQ(s.ed.macro.macro_record, MACRO_NONE);
  EXPECT_EQ(contents(s), Bytes{0x06});

  s.ed.store.current_buffer->b_flags |= BF_READONLY;
  s.keys("Ctl-Q Ctl-F").run();  // the key is taken, not run as a command
  EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified");
  EXPECT_EQ(contents(s), Bytes{0x06});
  EXPECT_EQ(cursor(s), 1u);
}

TEST(InsertUnit, InsertsZeroUnitsAtTheCursor) {
  ScriptedEditor s;
  fill(s, {0x11, 0x22});
  use_format(s, RT_HEX, RS_WORD);
  // The count is in units, so two words make four zero bytes, in front of the old data.
  s.keys("Ctl-U 2 Ctl-X,I").run();
  EXPECT_EQ(contents(s), (Bytes{0, 0, 0, 0, 0x11, 0x22}));
  // The count of 0 adds nothing and the plain command adds one double word, so 6 bytes become 10.
  s.keys("Esc,4 Ctl-U 0 Ctl-X,I Ctl-X,I").run();
  EXPECT_EQ(contents(s).size(), 10u);

  // A size-locked buffer takes nothing, and the command says it failed (a
  // macro stops there).
  s.ed.store.current_buffer->b_flags |= BF_SIZELOCK;
  EXPECT_EQ(insert_unit(s.ed, 0, 1, KEY_NONE), FALSE);
  EXPECT_EQ(s.echo(), "ERROR: This is size locked, cannot insert.");
  EXPECT_EQ(contents(s).size(), 10u);
}

}  // namespace
}  // namespace zimb
