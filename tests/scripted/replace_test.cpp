// Query replace: every answer key, stray keys, masks that keep the buffer's
// bits, replacements longer and shorter than the match, the count in the
// display radix, the match address in words, the cursor and mark afterwards,
// and a replacement that cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "search_fixture.h"
#include "store/buffer.h"
#include "store/line.h"

namespace zimb {
namespace {

using namespace test;

// The 22s between the matches at 0, 2 and 4 must come through every answer untouched, and three
// matches let a case tell the first, middle and last apart.
const Bytes kThree = {0x11, 0x22, 0x11, 0x22, 0x11, 0x22};

struct AnswerCase {
  const char* answers;
  Bytes want;
  const char* echo;
};

TEST(Replace, EveryAnswer) {
  // Each answer settles the question for one match, in address order. "S R Q" skips the 11 at 0,
  // replaces the one at 2 and quits at 4, so only the third byte becomes 99. "S O" stops after the
  // match at 2, where "S A" goes on to take 4 as well.
  const AnswerCase cases[] = {
      {"R R R", {0x99, 0x22, 0x99, 0x22, 0x99, 0x22}, "3 replacements done"},
      {"Space , r", {0x99, 0x22, 0x99, 0x22, 0x99, 0x22}, "3 replacements done"},
      {"S R Q", {0x11, 0x22, 0x99, 0x22, 0x11, 0x22}, "1 replacement done"},
      {"n s R", {0x11, 0x22, 0x11, 0x22, 0x99, 0x22}, "1 replacement done"},
      {"S A", {0x11, 0x22, 0x99, 0x22, 0x99, 0x22}, "2 replacements done"},
      {"!", {0x99, 0x22, 0x99, 0x22, 0x99, 0x22}, "3 replacements done"},
      {"S O", {0x11, 0x22, 0x99, 0x22, 0x11, 0x22}, "1 replacement done"},
      {".", {0x99, 0x22, 0x11, 0x22, 0x11, 0x22}, "1 replacement done"},
      {"q", kThree, "No replacements done"},
      {"R Ctl-G", {0x99, 0x22, 0x11, 0x22, 0x11, 0x22}, "1 replacement done"},
      {"x R q", {0x99, 0x22, 0x11, 0x22, 0x11, 0x22}, "1 replacement done"},
      // A cursor key is one key that beeps; its last byte is no answer.
      {"Esc [ A R q", {0x99, 0x22, 0x11, 0x22, 0x11, 0x22}, "1 replacement done"},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.answers);
    ScriptedEditor s;
    fill(s, kThree);
    // Read after the buffer is filled and before the keys run, so the comparison below counts only
    // bells rung by this case.
    const int bells = s.machine.bell_count();
    s.keys(std::string("Esc,% 1 1 Return 9 9 Return ") + c.answers).run();
    EXPECT_EQ(contents(s), c.want);
    EXPECT_EQ(s.echo(), c.echo);
    EXPECT_EQ(cursor(s), 0u);
    // Stray keys are recognised by the first letter of the script, 'x' or the 'E' of "Esc". A new
    // case with a stray key further on needs this condition extended. The other cases must ring no
    // bell at all, the one ended by Ctl-G included.
    const bool stray = c.answers[0] == 'x' || c.answers[0] == 'E';
    EXPECT_EQ(s.machine.bell_count() > bells, stray);
    EXPECT_EQ(s.ed.pattern.mode, PatternMode::NONE);
  }
}

TEST(Replace, TheQuestionNamesTheMatch) {
  ScriptedEditor s;
  fill(s, kThree);
  // S passes over the match at 0, so the text compared is the question still open for the match at
  // 2.
  EXPECT_EQ(stop_in_entry(s, "Esc,% 1 1 Return 9 9 Return S"), "Found at 2, (R)eplace, (S)kip, (A)ll, (O)ne, (Q)uit.");
}

struct ShapeCase {
  const char* what;
  Bytes start;
  const char* keys;
  Bytes want;
};

TEST(Replace, MasksAndLengths) {
  // A '?' stands for one hex digit. Replacing 11 and 13 by "?9" gives 19 both times, because the
  // high digit comes from the buffer. In the last case the skip at 0 moves the search on by one
  // byte, not by the length of the match, so 11 11 is found again at 1.
  const ShapeCase cases[] = {
      {"a ? in the search", {0x11, 0x22, 0x13}, "Esc,% 1 ? Return 9 9 Return A", {0x99, 0x22, 0x99}},
      {"a ? in the replacement keeps the buffer's digit", {0x11, 0x22, 0x13}, "Esc,% 1 ? Return ? 9 Return A",
       {0x19, 0x22, 0x19}},
      {"longer", {0x11, 0x22, 0x33, 0x22}, "Esc,% 2 2 Return 7 7 8 8 Return A", {0x11, 0x77, 0x88, 0x33, 0x77, 0x88}},
      {"shorter", {0x11, 0x22, 0x33, 0x44, 0x22, 0x33}, "Esc,% 2 2 3 3 Return 7 7 Return A", {0x11, 0x77, 0x44, 0x77}},
      {"empty replacement deletes", {0x11, 0x22, 0x33, 0x22}, "Esc,% 2 2 Return Return A", {0x11, 0x33}},
      // The kept bits are those of the matched byte at the same place, also
      // when the size changes.
      {"longer under a mask", {0x11, 0x22, 0x33}, "Esc,% 2 2 Return ? ? 5 5 Return A", {0x11, 0x22, 0x55, 0x33}},
      {"shorter under a mask", {0x11, 0x22, 0x33, 0x44}, "Esc,% 2 2 3 3 Return ? 0 Return A", {0x11, 0x20, 0x44}},
      {"overlapping matches after a skip", {0x11, 0x11, 0x11}, "Esc,% 1 1 1 1 Return 2 2 Return S R",
       {0x11, 0x22}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    fill(s, c.start);
    s.keys(c.keys).run();
    EXPECT_EQ(contents(s), c.want);
  }
}

TEST(Replace, TheCountIsInTheDisplayRadix) {
  ScriptedEditor s;
  // 26 matches read 1A in hex and 32 in octal, so a count printed in decimal would fail both
  // halves.
  fill(s, Bytes(26, 0x11));
  s.keys("Esc,% 1 1 Return 2 2 Return A").run();
  EXPECT_EQ(s.echo(), "1A replacements done");
  EXPECT_EQ(contents(s), Bytes(26, 0x22));
  ScriptedEditor t;
  fill(t, Bytes(26, 0x11));
  // Set before the keys, since the patterns are typed in octal too: 021 is 11 hex and 042 is 22
  // hex.
  use_format(t, RT_OCTAL, RS_BYTE);
  t.keys("Esc,% 0 2 1 Return 0 4 2 Return A").run();
  EXPECT_EQ(t.echo(), "32 replacements done");
}

// Replacing all the rest can meet a match at every byte of a huge buffer,
// or matches far enough apart that no one search asks the keyboard, and once
// could not be stopped: Ctl-G typed meanwhile stops it with the count done so
// far, and the matches after it are as they were.
TEST(Replace, CtlGStopsReplacingAllTheRest) {
  Bytes spread(Addr{4} << 20, 0x00);
  for (size_t i = 0; i < spread.size(); i += 1000) spread[i] = 0x11;
  for (const Bytes& before : {Bytes(200000, 0x11), spread}) {
    const auto matches = static_cast<size_t>(std::count(before.begin(), before.end(), 0x11));
    SCOPED_TRACE(std::to_string(matches) + " matches");
    ScriptedEditor s;
    fill(s, before);
    s.keys("Esc,% 1 1 Return 2 2 Return A Ctl-G").run();
    const Bytes after = contents(s);
    ASSERT_EQ(after.size(), before.size());
    const auto replaced = static_cast<size_t>(std::count(after.begin(), after.end(), 0x22));
    EXPECT_GT(replaced, 0u);
    EXPECT_LT(replaced, matches);
    // The ones replaced are the first ones.
    const auto last = std::find(after.rbegin(), after.rend(), 0x22).base();
    EXPECT_EQ(std::find(after.begin(), last, 0x11), last);
    EXPECT_EQ(s.echo(), radix_message("%s replacements done", "%lX", replaced));
    EXPECT_EQ(s.machine.keys_left(), 0u);
    s.keys("Ctl-X,U").run();  // undone as one step
    EXPECT_EQ(contents(s), before);
  }
}

TEST(Replace, ActsAtTheMatchNotAtTheUnitTheScreenShows) {
  ScriptedEditor s;
  fill(s, counting(8));
  use_format(s, RT_HEX, RS_WORD);
  // The match 05 06 starts at the odd address 5 and straddles two words, so the neighbours 4 and 7
  // show whether the replacement was widened to whole words.
  s.keys("Esc,% 0 5 0 6 Return A A B B Return R").run();
  EXPECT_EQ(contents(s), (Bytes{0, 1, 2, 3, 4, 0xAA, 0xBB, 7}));
  EXPECT_EQ(s.echo(), "1 replacement done");
}

TEST(Replace, CursorAndMarkEndWhereTheyWere) {
  ScriptedEditor s;
  fill(s, kThree);
  place(s, 3);
  s.keys("Esc,.").run();  // the mark on the second 22
  place(s, 2);
  // The search begins at the cursor, so the 11 at 0 stays. The match at 2 grows by one byte and
  // pushes the marked 22 from 3 to 4; the growth at the later match lies behind the mark and does
  // not move it.
  s.keys("Esc,% 1 1 Return 7 7 7 7 Return A").run();
  EXPECT_EQ(contents(s), (Bytes{0x11, 0x22, 0x77, 0x77, 0x22, 0x77, 0x77, 0x22}));
  EXPECT_EQ(cursor(s), 2u);
  const Window* w = window(s);
  ASSERT_NE(w->w_markline, nullptr);
  EXPECT_EQ(line_addr(w->w_markline) + w->w_markoff, 4u);  // still on its 22
}

TEST(Replace, RefusedInAReadOnlyBufferBeforeItsPrompt) {
  ScriptedEditor s;
  fill(s, kThree);
  s.ed.store.current_buffer->b_flags |= BF_READONLY;
  // No pattern is typed, so the error has to come from the command key alone.
  s.keys("Esc,%").run();
  EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified");
}

TEST(Replace, ASizeLockedBufferKeepsItsSize) {
  ScriptedEditor s;
  fill(s, {0x11, 0x22, 0x33, 0x11, 0x22});
  s.ed.store.current_buffer->b_flags |= BF_SIZELOCK;
  // Only one byte, 99, is typed for a match of two, yet the 22 after it stays and the buffer keeps
  // its 5 bytes.
  s.keys("Esc,% 1 1 2 2 Return Esc,< 9 9 Return A").run();
  EXPECT_EQ(contents(s), (Bytes{0x99, 0x22, 0x33, 0x99, 0x22}));
  EXPECT_EQ(s.echo(), "2 replacements done");
}

TEST(Replace, AReplacementThatCannotBeMadeStopsAtItsMatch) {
  ScriptedEditor s;
  s.ed.store.read_chunk_size = 2;
  s.ed.store.insert_slack = 0;
  fill(s, {0x11, 0x22, 0x22, 0x22});
  // Has to follow the fill, which allocates the buffer's own storage.
  s.ed.store.alloc_budget = 0;  // typing the patterns needs no memory; growing the buffer does
  s.keys("Esc,% 2 2 Return 7 7 8 8 Return R Ctl-G").run();
  EXPECT_EQ(contents(s), (Bytes{0x11, 0x22, 0x22, 0x22}));
  EXPECT_EQ(s.echo(), "No replacements done");
  // The cursor is left on the first 22, the match that failed, and not back at 0 where the command
  // began.
  EXPECT_EQ(cursor(s), 1u);
}

}  // namespace
}  // namespace zimb
