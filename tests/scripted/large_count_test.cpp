// Numeric arguments past 16 bits: each command takes the count as typed
// (nothing wraps to a smaller or negative one), a count a command cannot
// carry out gets its refusal and changes nothing, and a count far past the
// buffer ends a move at once.
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "store/buffer.h"

namespace zimb {
namespace {

using namespace test;

// "Ctl-U 4 0 0 0 0": the argument's digits as key names.
std::string count_keys(const std::string& digits) {
  std::string keys = "Ctl-U";
  for (char d : digits) keys += std::string(" ") + d;
  return keys;
}

const std::string QUINTILLION = "1000000000000000000";  // 10^18

Bytes numbered(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

// At 80000, 40000 bytes go forward; in 16 bits the count was -25536 and as
// many bytes before the cursor went.
TEST(LargeCount, DeleteForwardTakesTheWholeCountForward) {
  ScriptedEditor s;
  const Bytes start = numbered(150000);
  fill(s, start);
  place(s, 80000);
  s.keys(count_keys("40000") + " Ctl-D").run();
  Bytes want(start.begin(), start.begin() + 80000);
  want.insert(want.end(), start.begin() + 120000, start.end());
  EXPECT_EQ(contents(s), want);
  EXPECT_EQ(cursor(s), 80000u);
  EXPECT_EQ(contents(s.ed.store.save_buffer), Bytes(start.begin() + 80000, start.begin() + 120000));
}

// insert-unit makes as many units as the count says, in every unit size;
// 65546 was 10 in 16 bits.
TEST(LargeCount, InsertUnitMakesEveryUnit) {
  struct Case {
    uint8_t size;
    const char* count;
    size_t units;
    size_t unit;
  };
  const Case cases[] = {
      {RS_BYTE, "65546", 65546, 1},
      {RS_BYTE, "100000", 100000, 1},
      {RS_WORD, "100000", 100000, 2},
      {RS_DWORD, "65536", 65536, 4},
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    fill(s, {0x41, 0x42});
    use_format(s, RT_HEX, c.size);
    s.keys(count_keys(c.count) + " Ctl-X,I").run();
    Bytes want(c.units * c.unit, 0);
    want.insert(want.end(), {0x41, 0x42});
    EXPECT_EQ(contents(s), want) << c.count;
    EXPECT_EQ(cursor(s), 0u) << c.count;
  }
}

// The character commands insert the count as typed.
TEST(LargeCount, CharacterInsertsTakeTheWholeCount) {
  struct Case {
    const char* keys;
    uint8_t byte;
  };
  const Case cases[] = {
      {" Ctl-Q Z", 'Z'},  // insert-literally
      {" a", 'a'},        // ins-self in the ASCII view, insert mode
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    use_format(s, RT_ASCII, RS_BYTE);
    s.keys(count_keys("70000") + c.keys).run();
    EXPECT_EQ(contents(s), Bytes(70000, c.byte)) << c.keys;
    EXPECT_EQ(cursor(s), 70000u) << c.keys;
  }
}

TEST(LargeCount, YankInsertsTheSaveBufferAsOftenAsTheCountSays) {
  ScriptedEditor s;
  fill(s, {0x01, 0x02, 0x03});
  s.keys("Ctl-U 2 Ctl-D " + count_keys("40000") + " Ctl-Y").run();
  Bytes want;
  for (int i = 0; i < 40000; ++i) want.insert(want.end(), {0x01, 0x02});
  want.push_back(0x03);
  EXPECT_EQ(contents(s), want);
}

// Moves by 65536 (0 in 16 bits) and beyond: a digit count, rows and units.
TEST(LargeCount, MovesGoTheWholeCount) {
  struct Case {
    const char* keys;
    Addr want;
  };
  const Case cases[] = {
      {" Ctl-F", 32768},  // two hex digits a byte
      {" Ctl-N", 65536u * 16},
      {" Esc,F", 65536},
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    fill(s, Bytes(2 * 1024 * 1024, 0x55));
    s.keys(count_keys("65536") + c.keys).run();
    EXPECT_EQ(cursor(s), c.want) << c.keys;
  }
}

// A count far past either end is one move to that end, not 10^18 steps;
// each case would hang the test if it counted its way there.
TEST(LargeCount, ACountFarPastTheBufferEndsAtOnce) {
  struct Case {
    const char* keys;
    Addr want;
  };
  const Case cases[] = {
      {" Ctl-F", 1000},  {" Ctl-N", 1000}, {" Esc,F", 1000}, {" Ctl-B", 0}, {" Ctl-P", 0}, {" Esc,B", 0},
      // The window scrolls to an end and the cursor follows it by whole rows.
      {" Ctl-X,Ctl-P", 1000},
      {" Ctl-X,Ctl-N", 356},
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    fill(s, Bytes(1000, 0x11));
    place(s, 500);
    s.keys(count_keys(QUINTILLION) + c.keys).run();
    EXPECT_EQ(cursor(s), c.want) << c.keys;
    EXPECT_EQ(contents(s), Bytes(1000, 0x11)) << c.keys;
  }
}

// A macro whose pass runs no command is not replayed 10^18 times; one that
// does is stopped by Ctl-G between passes.
TEST(LargeCount, AMacroWithACountFarTooLargeEnds) {
  ScriptedEditor s;
  fill(s, Bytes(1000, 0x11));
  s.keys("Ctl-X,( Ctl-X,) " + count_keys(QUINTILLION) + " Ctl-X,E").run();
  EXPECT_EQ(cursor(s), 0u);
  s.keys("Ctl-X,( Ctl-F Ctl-X,) " + count_keys(QUINTILLION) + " Ctl-X,E Ctl-G").run();
  EXPECT_LT(cursor(s), 1000u);
}

// Deleting 10^18 bytes takes what there is up to the end.
TEST(LargeCount, DeleteOfACountPastTheEndStopsThere) {
  ScriptedEditor s;
  fill(s, numbered(3000));
  place(s, 1000);
  s.keys(count_keys(QUINTILLION) + " Ctl-D").run();
  const Bytes start = numbered(3000);
  EXPECT_EQ(contents(s), Bytes(start.begin(), start.begin() + 1000));
}

// Digits typed after a count too large for 64 bits belong to the refused
// argument: none is typed into the hex view, and its command does not run.
TEST(LargeCount, ARefusedCountTypesNoDigitAndRunsNothing) {
  ScriptedEditor s;
  fill(s, {0x12, 0x34, 0x56});
  s.keys(count_keys("99999999999999999999") + " 7 7 Ctl-D").run();
  EXPECT_EQ(s.echo(), "ERROR: Argument too large");
  EXPECT_EQ(contents(s), (Bytes{0x12, 0x34, 0x56}));
  EXPECT_EQ(s.ed.store.current_buffer->b_flags & BF_CHANGED, 0);
}

// A count whose bytes no memory holds is refused before anything is
// allocated, with the message of a chunk that cannot be had, and the
// buffer stays as it was; in a size-locked buffer the size lock refuses.
TEST(LargeCount, ACountACommandCannotCarryOutChangesNothing) {
  struct Case {
    const char* what;
    std::string keys;
    bool size_lock;
    const char* message;
  };
  const char* const no_memory = "ERROR: Cannot allocate DE0B6B3A7640000 bytes for a line  Hit Ctl-G to continue";
  const Case cases[] = {
      {"insert-unit", count_keys(QUINTILLION) + " Ctl-X,I", false, no_memory},
      {"insert-unit in double words", count_keys("9223372036854775807") + " Ctl-X,I", false,
       "ERROR: Cannot allocate FFFFFFFFFFFFFFFF bytes for a line  Hit Ctl-G to continue"},
      {"insert-literally", count_keys(QUINTILLION) + " Ctl-Q Z", false, no_memory},
      {"ins-self in ASCII", "Esc,Ctl-A " + count_keys(QUINTILLION) + " a", false, no_memory},
      {"yank", count_keys("500000000000000000") + " Ctl-Y", false, no_memory},
      {"insert-literally, size locked", count_keys("100000") + " Ctl-Q Z", true,
       "ERROR: This is size locked, cannot insert."},
      {"insert-unit, size locked", count_keys("100000") + " Ctl-X,I", true, "ERROR: Buffer size can not be changed"},
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    fill(s, {0x01, 0x02});
    if (std::string(c.what) == "insert-unit in double words") use_format(s, RT_HEX, RS_DWORD);
    if (std::string(c.what) == "yank") s.keys("Ctl-U 2 Ctl-D Ctl-Y").run();  // the two bytes are in the save buffer too
    if (c.size_lock) s.ed.store.current_buffer->b_flags |= BF_SIZELOCK;
    const bool pauses = std::string(c.message).find("Hit Ctl-G") != std::string::npos;
    s.keys(c.keys + (pauses ? " Ctl-G" : "")).run();
    EXPECT_EQ(s.echo(), c.message) << c.what;
    EXPECT_EQ(contents(s), (Bytes{0x01, 0x02})) << c.what;
  }
}

// A long insert goes in by pieces and asks the keyboard between them: Ctl-G
// stops it soon, and the bytes in so far stay, as in a yank.
TEST(LargeCount, ALongInsertStopsAtCtlG) {
  ScriptedEditor s;
  fill(s, {0x41});
  s.keys(count_keys("1000000000") + " Ctl-X,I Ctl-G").run();
  const Bytes got = contents(s);
  EXPECT_GT(got.size(), 1u);
  EXPECT_LT(got.size(), size_t{1} << 20);
  EXPECT_EQ(got.back(), 0x41);
}

// A macro keeps a count past 16 bits whole and gives it back on replay.
TEST(LargeCount, AMacroReplaysAWideCount) {
  ScriptedEditor s;
  fill(s, Bytes(300000, 0));
  s.keys("Ctl-X,( " + count_keys("100000") + " Ctl-F Ctl-X,)").run();
  EXPECT_EQ(cursor(s), 50000u);
  s.keys("Ctl-X,E").run();
  EXPECT_EQ(cursor(s), 100000u);
}

}  // namespace
}  // namespace zimb
