// Machine detection, raw key bytes with look-ahead, the two lead-in sequences
// and the special-key tables, on the scripted machine.
#include "term/keyboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor.h"
#include "platform/scripted_machine.h"

namespace zimb {
namespace {

// Counts rows up to the end row, whose code is 0 and which is not counted itself. The pointer is
// read at once, so a null table has to be ruled out by the caller.
int table_rows(const SpecialKey* table) {
  int n = 0;
  while (table[n].code != 0) ++n;
  return n;
}

TEST(DetectMachine, AllFourKinds) {
  struct Case {
    ConsoleKind kind;
    int is_ibm, is_wang, direct_video, rows;
  };
  const Case cases[] = {
      {ConsoleKind::Ansi, 0, 0, 0, 0},
      {ConsoleKind::Ibm, 1, 0, 1, 52},
      {ConsoleKind::Wang, 0, 1, 1, 34},
      {ConsoleKind::WangPc, 1, 1, 1, 52},
  };
  for (const Case& c : cases) {
    ScriptedMachine machine(c.kind);
    Editor ed(machine);
    detect_machine(ed);
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(ed.term.is_ibm, c.is_ibm);
    EXPECT_EQ(ed.term.is_wang, c.is_wang);
    EXPECT_EQ(ed.term.direct_video, c.direct_video);
    const SpecialKey* table = special_table(ed);
    EXPECT_EQ(table == nullptr ? 0 : table_rows(table), c.rows);
  }
}

// A machine answering like a Wang whose IOCTL fails, or a PC of another
// model byte: the bits detection looks at, nothing else.
class ProbeMachine : public ScriptedMachine {
 public:
  ProbeMachine(bool wang, uint8_t model) : wang_(wang), model_(model) {}
  // Fails without writing the reference, so detection has to go by the return value.
  bool dos_ioctl_receive(uint8_t&) override { return false; }
  uint8_t peek(uint16_t segment, uint16_t offset) override {
    // F000:FFFE is where a PC's BIOS keeps its model byte.
    if (segment == 0xF000 && offset == 0xFFFE) return model_;
    // Answers the four signature bytes one at a time: offset 0x3FC4 gives index 2, 'N'. The upper
    // bound keeps the index inside the word.
    if (wang_ && segment == 0xFC00 && offset >= 0x3FC2 && offset < 0x3FC6) return static_cast<uint8_t>("WANG"[offset - 0x3FC2]);
    return 0;
  }

 private:
  bool wang_;
  uint8_t model_;
};

TEST(DetectMachine, FailedQueryMeansNoPcEmulation) {
  // Model byte 0xFF alone would make this a PC, as the next test shows. The Wang signature is
  // given as well, so is_ibm staying 0 shows that the signature comes before the model byte.
  ProbeMachine machine(true, 0xFF);
  Editor ed(machine);
  detect_machine(ed);
  EXPECT_EQ(ed.term.is_wang, 1);
  EXPECT_EQ(ed.term.is_ibm, 0);
}

TEST(DetectMachine, ModelBytesOfThePc) {
  // The values are ints so that a failure prints a number; a streamed uint8_t would print as a
  // character.
  for (int model : {0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0x00}) {
    ProbeMachine machine(false, static_cast<uint8_t>(model));
    Editor ed(machine);
    detect_machine(ed);
    // 0xFC to 0xFF count as a PC. 0xFB checks the value just below that range.
    int pc = model >= 0xFC ? 1 : 0;
    EXPECT_EQ(ed.term.is_ibm, pc) << model;
    EXPECT_EQ(ed.term.direct_video, pc) << model;
    EXPECT_EQ(ed.term.is_wang, 0);
  }
}

TEST(GetRawKey, LeadInsOnEveryConsole) {
  struct Case {
    const char* bytes;
    // The length is carried separately because a 0x00 lead-in would end a C string before its
    // first byte.
    size_t length;
    KeyCode code;
  };
  // After 0x1F the second byte is added to 0x100, so 0xC0 gives 0x1C0. After 0x00 it is combined
  // with 0x480, so 0x3B gives 0x4BB.
  const Case cases[] = {
      {"\x1f\xdd", 2, 0x1B},  // Wang keys that act as Esc
      {"\x1f\xcd", 2, 0x1B},
      {"\x1f\xc0", 2, 0x1C0},
      {"\x1f\x80", 2, 0x180},
      {"\x00\x3b", 2, 0x4BB},
      {"\x00\x84", 2, 0x484},  // bit 7 of the scan code is absorbed
      {"\x00\x0f", 2, 0x48F},
      {"a", 1, 'a'},
      {"\xe9", 1, 0xE9},
  };
  // The expected codes are the same for each kind, so decoding must not depend on the detected
  // console.
  for (ConsoleKind kind : {ConsoleKind::Ansi, ConsoleKind::Ibm, ConsoleKind::Wang}) {
    for (const Case& c : cases) {
      ScriptedMachine machine(kind);
      Editor ed(machine);
      detect_machine(ed);
      machine.push_bytes(std::string(c.bytes, c.length));
      EXPECT_EQ(get_raw_key(ed), c.code) << static_cast<int>(kind) << " " << c.code;
      EXPECT_EQ(machine.keys_left(), 0u);
    }
  }
}

TEST(Typeahead, HoldsOneByteForTheNextRead) {
  ScriptedMachine machine;
  Editor ed(machine);
  EXPECT_EQ(tt_typeahead(ed), 0);
  machine.push_bytes("xy");
  EXPECT_EQ(tt_typeahead(ed), 1);
  EXPECT_EQ(tt_typeahead(ed), 1);  // the same byte, not a second one
  // The first look-ahead moved 'x' out of the machine's queue into typeahead_key, leaving only 'y'
  // there.
  EXPECT_EQ(machine.keys_left(), 1u);
  EXPECT_EQ(tt_getc(ed), 'x');
  // 0 marks the slot as empty. Were it not cleared, the next read would return 'x' again.
  EXPECT_EQ(ed.term.typeahead_key, 0);
  EXPECT_EQ(tt_getc(ed), 'y');
  EXPECT_FALSE(machine.break_check_on());  // on only while waiting
  EXPECT_THROW(tt_getc(ed), ScriptExhausted);
}

TEST(Typeahead, ExtendedKeyStaysWholeForTheCommandLoop) {
  ScriptedMachine machine(ConsoleKind::Ibm);
  Editor ed(machine);
  detect_machine(ed);
  machine.push_bytes(std::string("\0\x48", 2));
  // The answer is 0 although two bytes wait. A 0x00 held in typeahead_key would look like an empty
  // slot and part the lead-in from its scan code.
  EXPECT_EQ(tt_typeahead(ed), 0);
  EXPECT_EQ(machine.keys_left(), 2u);
  EXPECT_EQ(get_raw_key(ed), 0x4C8);
}

TEST(PollAbort, CtlGStopsOtherKeysAreDropped) {
  ScriptedMachine machine;
  Editor ed(machine);
  EXPECT_FALSE(poll_abort(ed));
  machine.push_bytes("q\x07z");
  // One call takes at most one byte: 'q' is dropped here, the next call takes Ctl-G, and 'z' stays
  // for the reader.
  EXPECT_FALSE(poll_abort(ed));
  EXPECT_TRUE(poll_abort(ed));
  EXPECT_EQ(machine.keys_left(), 1u);
  EXPECT_EQ(tt_getc(ed), 'z');
}

TEST(SpecialName, NamesFromTheConsolesTable) {
  struct Case {
    ConsoleKind kind;
    KeyCode code;
    const char* name;
  };
  // The same code can be a key on one console and nothing on another: 0x1E1 is named only by the
  // Wang table here, 0x4BB only by the PC one. Ansi has no table, so its lookup must return null.
  const Case cases[] = {
      {ConsoleKind::Ibm, 0x4BB, "F1"},       {ConsoleKind::Ibm, 0x4C9, "PageUp"},
      {ConsoleKind::Ibm, 0x4D1, "PageDown"}, {ConsoleKind::Ibm, 0x484, "Ctl-PageUp"},
      {ConsoleKind::Ibm, 0x48F, "Sh-Tab"},   {ConsoleKind::Ibm, 0x1E1, nullptr},
      {ConsoleKind::Wang, 0x1E1, "Help"},    {ConsoleKind::Wang, 0x3E0, "Cancel"},
      {ConsoleKind::Wang, 0x5E0, "Ctl-X Cancel"}, {ConsoleKind::Wang, 0x4BB, nullptr},
      {ConsoleKind::Ansi, 0x4BB, nullptr},   {ConsoleKind::WangPc, 0x4BB, "F1"},
  };
  for (const Case& c : cases) {
    ScriptedMachine machine(c.kind);
    Editor ed(machine);
    detect_machine(ed);
    const char* got = special_name(ed, c.code);
    if (c.name == nullptr)
      EXPECT_EQ(got, nullptr) << c.code;
    else
      EXPECT_STREQ(got, c.name) << c.code;
  }
}

TEST(SpecialTable, RowsNameTheirCommands) {
  ScriptedMachine machine(ConsoleKind::Ibm);
  Editor ed(machine);
  detect_machine(ed);
  const SpecialKey* ibm = special_table(ed);
  EXPECT_STREQ(ibm[0].command, "help");
  // Rows are checked by position, so adding or removing a row above one of these shifts the index.
  EXPECT_STREQ(ibm[38].name, "PageDown");
  EXPECT_STREQ(ibm[38].command, "move-forw-page");
  EXPECT_STREQ(ibm[45].command, "move-forw-unit");
  // Every code in the table is an IBM key code, and none repeats.
  for (int i = 0; ibm[i].code != 0; ++i) {
    // The mask drops the low seven bits, which hold the scan code: 0x4BB leaves 0x480.
    EXPECT_EQ(ibm[i].code & 0xF80, 0x480) << ibm[i].name;
    for (int j = 0; j < i; ++j) EXPECT_NE(ibm[i].code, ibm[j].code) << ibm[i].name;
  }
}

}  // namespace
}  // namespace zimb
