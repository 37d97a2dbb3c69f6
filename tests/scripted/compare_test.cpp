// compare over a whole editor: where the cursors stop (difference, end of
// either buffer) whatever the chunk sizes of the two buffers, the refusal
// without exactly two windows, a stop that repeats until a cursor moves, and
// Ctl-G, which leaves both cursors on the pair of the 256-byte step it hit.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "compare_fixture.h"
#include "search/compare.h"

namespace zimb::test {
namespace {

constexpr const char* END = "Compare reached the end of a buffer";
constexpr const char* DIFFERENT = "Difference is detected at the two cursor positions";
constexpr const char* STOPPED = "Compare terminated by user";

Bytes with(Bytes bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

uint8_t byte_under(const Window* w) { return w->w_curline->l_data[w->w_curoff]; }

// Where the cursors stop does not depend on how the bytes lie in chunks:
// each case runs over layouts whose chunk ends meet, miss each other, and
// fall on every byte.
TEST(Compare, StopsOnTheFirstDifferenceOrAtTheEndOfEitherBuffer) {
  struct Case {
    const char* what;
    Bytes bytes_a, bytes_b;
    uint32_t from_a, from_b;
    uint32_t to_a, to_b;
    const char* message;
  };
  const Case cases[] = {
      {"equal", counting(1000), counting(1000), 0, 0, 1000, 1000, END},
      {"different at the first pair", counting(10), with(counting(10), 3, 0xEE), 3, 3, 3, 3, DIFFERENT},
      {"different far in", counting(3000), with(counting(3000), 2500, 0), 0, 0, 2500, 2500, DIFFERENT},
      {"different on the last byte", counting(600), with(counting(600), 599, 0), 7, 7, 599, 599, DIFFERENT},
      {"a shorter", counting(700), counting(2000), 0, 0, 700, 700, END},
      {"b shorter, other places", shifted(3300, 0x100), counting(3000), 0x150, 0x50, 0x150 + 2920, 3000, END},
      {"a empty", {}, counting(10), 0, 4, 0, 4, END},
      {"b already at its end", counting(10), counting(10), 2, 10, 2, 10, END},
  };
  const struct {
    std::vector<uint16_t> a, b;
  } layouts[] = {{{4096}, {4096}}, {{7}, {13}}, {{256}, {100, 300}}, {{1}, {4096}}, {{1000, 24}, {1}}};
  for (const Case& c : cases) {
    for (const auto& layout : layouts) {
      TwoWindows t;
      t.load(t.a(), c.bytes_a, layout.a, c.from_a);
      t.load(t.b(), c.bytes_b, layout.b, c.from_b);
      const std::string tag = std::string(c.what) + ", chunks of " + std::to_string(layout.a[0]) + " and " +
                              std::to_string(layout.b[0]);
      t.s.keys("Esc,C").run();
      EXPECT_EQ(t.s.echo(), c.message) << tag;
      EXPECT_EQ(cursor_addr(t.a()), c.to_a) << tag;
      EXPECT_EQ(cursor_addr(t.b()), c.to_b) << tag;
      EXPECT_EQ(contents(t.a()->w_buffer), c.bytes_a) << tag;
      EXPECT_EQ(contents(t.b()->w_buffer), c.bytes_b) << tag;
    }
  }
}

// Both windows on one buffer at one address: every pair agrees up to the end.
TEST(Compare, SameBufferAtTheSameAddressRunsToTheEnd) {
  ScriptedEditor s;
  s.ed.store.insert_slack = 100;
  fill(s, counting(5000));
  place(s, 0x10);
  s.keys("Ctl-X,2").run();
  ASSERT_EQ(window(s)->w_next->w_buffer, window(s)->w_buffer);
  s.keys("Esc,C").run();
  EXPECT_EQ(s.echo(), END);
  EXPECT_EQ(cursor_addr(s.ed.store.window_list), 5000u);
  EXPECT_EQ(cursor_addr(s.ed.store.window_list->w_next), 5000u);
}

TEST(Compare, NeedsExactlyTwoWindows) {
  for (const char* split : {"", "Ctl-X,2 Ctl-X,2"}) {
    ScriptedEditor s;
    fill(s, counting(100));
    s.keys(split).run();
    EXPECT_EQ(compare(s.ed, 0, 1, KEY_NONE), FALSE) << split;
    EXPECT_EQ(s.echo(), "ERROR: There must be exactly two windows displayed to use Compare") << split;
    EXPECT_EQ(cursor(s), 0u) << split;
  }
  TwoWindows t;
  EXPECT_EQ(compare(t.s.ed, 0, 1, KEY_NONE), TRUE);  // even with nothing to compare
  EXPECT_EQ(t.s.echo(), END);
}

// A reported difference is reported again, cursors unmoved, until the user
// moves the cursors past it; then the walk goes on. The windows are marked
// for redrawing from their cursor rows and framed around the cursors.
TEST(Compare, StopsAtOnceOnAReportedDifferenceUntilTheCursorsMove) {
  TwoWindows t;
  t.load(t.a(), counting(2000), {4096}, 0);
  t.load(t.b(), with(counting(2000), 1500, 0), {4096}, 0);
  t.s.keys("Esc,C").run();
  ASSERT_EQ(cursor_addr(t.a()), 1500u);
  t.a()->w_flags = t.b()->w_flags = 0;
  EXPECT_EQ(compare(t.s.ed, 0, 1, KEY_NONE), TRUE);
  EXPECT_EQ(t.s.echo(), DIFFERENT);
  EXPECT_EQ(cursor_addr(t.a()), 1500u);
  EXPECT_EQ(cursor_addr(t.b()), 1500u);
  EXPECT_NE(t.a()->w_flags & WF_EDIT, 0);
  EXPECT_NE(t.b()->w_flags & WF_EDIT, 0);

  t.s.keys("Ctl-F Ctl-F Ctl-X,N Ctl-F Ctl-F Esc,C").run();  // two hex digits: one byte each
  EXPECT_EQ(t.s.echo(), END);
  EXPECT_EQ(cursor_addr(t.a()), 2000u);
  EXPECT_EQ(cursor_addr(t.b()), 2000u);
  for (Window* w : {t.a(), t.b()}) {  // the cursor row is on screen
    const Addr top = top_addr(w);
    EXPECT_LE(top, 2000u);
    EXPECT_LT(2000u - top, uint32_t(w->w_rows) * w->w_format->r_bytes);
  }
}

// A Ctl-G typed ahead is seen at the first 256-byte step of the count, which
// starts at the current window's cursor address; both cursors stay on that
// step's pair, which compared equal, and the message shows that address in
// the current window's radix.
TEST(Compare, CtlGStopsOnThePairOfTheStepItWasSeenAt) {
  struct Case {
    bool current_b;
    uint8_t radix;
    uint32_t from_a, from_b;
    uint32_t to_a, to_b;
    const char* progress;
  };
  const Case cases[] = {
      {false, RT_HEX, 0x10, 0x30, 0x100, 0x120, "Comparing at 100, Hit Ctl-G to quit."},
      {true, RT_HEX, 0x10, 0x30, 0xE0, 0x100, "Comparing at 100, Hit Ctl-G to quit."},
      {false, RT_OCTAL, 0x10, 0x30, 0x100, 0x120, "Comparing at 400, Hit Ctl-G to quit."},
      {false, RT_HEX, 0x200, 0x220, 0x200, 0x220, "Comparing at 200, Hit Ctl-G to quit."},
  };
  for (const Case& c : cases) {
    for (const uint16_t chunk : std::initializer_list<uint16_t>{64, 4096}) {  // runs that hold one step, or many
      TwoWindows t;
      t.load(t.a(), counting(5000), {chunk}, c.from_a);
      t.load(t.b(), shifted(5000, 0x20), {4096}, c.from_b);
      if (c.current_b) t.s.keys("Ctl-X,N").run();
      use_format(t.s, c.radix, RS_BYTE);
      t.s.machine.clear_output();
      t.s.keys("Esc,C Ctl-G").run();
      const std::string tag = std::to_string(c.to_b) + ", chunks of " + std::to_string(chunk);
      EXPECT_EQ(t.s.echo(), STOPPED) << tag;
      EXPECT_EQ(cursor_addr(t.a()), c.to_a) << tag;
      EXPECT_EQ(cursor_addr(t.b()), c.to_b) << tag;
      EXPECT_EQ(byte_under(t.a()), byte_under(t.b())) << tag;
      EXPECT_NE(t.s.machine.output().find(c.progress), std::string::npos) << tag;
      EXPECT_EQ(t.s.machine.keys_left(), 0u) << tag;
    }
  }
}

// Another key typed during a compare is dropped whole, a terminal sequence
// with all its bytes; a Ctl-G after it is still seen at a later step.
TEST(Compare, OtherKeysAreDroppedWhole) {
  TwoWindows t;
  t.load(t.a(), counting(3000), {4096}, 0);
  t.load(t.b(), counting(3000), {4096}, 0);
  t.s.keys("Esc,C").bytes("\x1b[A").run();
  EXPECT_EQ(t.s.echo(), END);
  EXPECT_EQ(cursor_addr(t.a()), 3000u);
  EXPECT_EQ(cursor_addr(t.b()), 3000u);
  EXPECT_EQ(contents(t.a()->w_buffer), counting(3000));
  EXPECT_EQ(contents(t.b()->w_buffer), counting(3000));

  TwoWindows big;
  const Bytes bytes = counting(400000);
  big.load(big.a(), bytes, {4096}, 0);
  big.load(big.b(), with(bytes, bytes.size() - 1, 0), {4000}, 0);
  big.s.keys("Esc,C Ctl-F Ctl-G").run();
  EXPECT_EQ(big.s.echo(), STOPPED);
  const Addr at = cursor_addr(big.a());
  EXPECT_EQ(cursor_addr(big.b()), at);
  EXPECT_GT(at, 0u);  // not where the Ctl-F was taken
  EXPECT_EQ(at & 0xFF, 0u);
  EXPECT_EQ(byte_under(big.a()), byte_under(big.b()));
  EXPECT_EQ(big.s.machine.keys_left(), 0u);
}

}  // namespace
}  // namespace zimb::test
