// compare-forw and compare-back over a whole editor: every run of differing
// bytes is visited in turn in both directions whatever the chunk sizes, a
// run the cursors are on is passed over, the longer buffer's tail is the last
// run, the messages; the differing bytes in colour in both windows; and
// window-link moving a window on another buffer at the distance of the two
// cursors.
#include <string>
#include <vector>

#include "compare_fixture.h"
#include "search/compare.h"

namespace zimb::test {
namespace {

constexpr const char* NO_MORE = "No more differences";

Bytes with_run(Bytes bytes, size_t at, size_t len) {
  for (size_t i = at; i < at + len; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
  return bytes;
}

struct Step {
  const char* keys;
  uint32_t to_a, to_b;
  std::string message;
};

struct Case {
  const char* what;
  Bytes bytes_a, bytes_b;
  uint32_t from_a, from_b;
  std::vector<Step> steps;
};

// Forward is Ctl-X,> and back Ctl-X,<.
TEST(CompareSteps, VisitEveryRunOfDifferencesInBothDirections) {
  const Bytes base = counting(3000);
  const Bytes runs = with_run(with_run(with_run(base, 5, 3), 1000, 1), 2998, 2);
  const Case cases[] = {
      {"three runs, the last at the end",
       base,
       runs,
       0,
       0,
       {{"Ctl-X,>", 5, 5, "Difference at 5 and 5, 3 bytes"},
        {"Ctl-X,>", 1000, 1000, "Difference at 3E8 and 3E8, 1 bytes"},
        {"Ctl-X,>", 2998, 2998, "Difference at BB6 and BB6, 2 bytes"},
        {"Ctl-X,>", 2998, 2998, NO_MORE},
        {"Ctl-X,<", 1000, 1000, "Difference at 3E8 and 3E8, 1 bytes"},
        {"Ctl-X,<", 5, 5, "Difference at 5 and 5, 3 bytes"},
        {"Ctl-X,<", 5, 5, NO_MORE}}},
      {"the cursors inside a run: forward passes its rest, back goes to the run before",
       base,
       runs,
       6,
       6,
       {{"Ctl-X,>", 1000, 1000, "Difference at 3E8 and 3E8, 1 bytes"}}},
      {"inside a run going back", base, runs, 1000, 1000, {{"Ctl-X,<", 5, 5, "Difference at 5 and 5, 3 bytes"}}},
      {"a run at the first byte", base, with_run(base, 0, 2), 0, 0, {{"Ctl-X,>", 0, 0, NO_MORE}}},
      {"back to a run at the first byte",
       base,
       with_run(base, 0, 2),
       50,
       50,
       {{"Ctl-X,<", 0, 0, "Difference at 0 and 0, 2 bytes"}, {"Ctl-X,<", 0, 0, NO_MORE}}},
      {"equal", base, base, 0, 0, {{"Ctl-X,>", 0, 0, NO_MORE}, {"Ctl-X,<", 0, 0, NO_MORE}}},
      {"b longer: its tail is the last run",
       counting(100),
       with_run(counting(120), 50, 1),
       0,
       0,
       {{"Ctl-X,>", 50, 50, "Difference at 32 and 32, 1 bytes"},
        {"Ctl-X,>", 100, 100, "Difference at 64 and 64, 14 bytes"},
        {"Ctl-X,>", 100, 100, NO_MORE},
        {"Ctl-X,<", 50, 50, "Difference at 32 and 32, 1 bytes"}}},
      {"a longer, and a run that goes on into the tail",
       with_run(counting(120), 98, 2),
       counting(100),
       0,
       0,
       {{"Ctl-X,>", 98, 98, "Difference at 62 and 62, 16 bytes"}, {"Ctl-X,>", 98, 98, NO_MORE}}},
      {"at both ends, with the tail before",
       counting(120),
       counting(100),
       120,
       100,
       {{"Ctl-X,>", 120, 100, NO_MORE}}},
      {"other places: pairs at a distance",
       counting(3000),
       with_run(shifted(3200, 0x100), 0x100 + 2000, 4),
       0x10,
       0x110,
       {{"Ctl-X,>", 2000, 0x100 + 2000, "Difference at 7D0 and 8D0, 4 bytes"},
        {"Ctl-X,>", 2944, 3200, "Difference at B80 and C80, 38 bytes"},
        {"Ctl-X,<", 2000, 0x100 + 2000, "Difference at 7D0 and 8D0, 4 bytes"},
        {"Ctl-X,<", 2000, 0x100 + 2000, NO_MORE}}},
  };
  const struct {
    std::vector<uint16_t> a, b;
  } layouts[] = {{{4096}, {4096}}, {{1}, {7}}, {{3}, {1}}, {{256}, {100, 300}}, {{1000, 24}, {13}}};
  for (const Case& c : cases) {
    for (const auto& layout : layouts) {
      TwoWindows t;
      t.load(t.a(), c.bytes_a, layout.a, c.from_a);
      t.load(t.b(), c.bytes_b, layout.b, c.from_b);
      std::string tag = std::string(c.what) + ", chunks of " + std::to_string(layout.a[0]) + " and " +
                        std::to_string(layout.b[0]);
      for (const Step& step : c.steps) {
        tag += std::string(" ") + step.keys;
        t.s.keys(step.keys).run();
        EXPECT_EQ(t.s.echo(), step.message) << tag;
        EXPECT_EQ(cursor_addr(t.a()), step.to_a) << tag;
        EXPECT_EQ(cursor_addr(t.b()), step.to_b) << tag;
      }
      EXPECT_EQ(contents(t.a()->w_buffer), c.bytes_a) << tag;
      EXPECT_EQ(contents(t.b()->w_buffer), c.bytes_b) << tag;
    }
  }
}

TEST(CompareSteps, NeedExactlyTwoWindows) {
  ScriptedEditor s;
  fill(s, counting(100));
  for (CommandFn step : {compare_forw, compare_back}) {
    EXPECT_EQ(step(s.ed, 0, 1, KEY_NONE), FALSE);
    EXPECT_EQ(s.echo(), "ERROR: There must be exactly two windows displayed to use Compare");
  }
}

// A long walk over equal bytes asks the keyboard as it goes: Ctl-G leaves
// both cursors on a pair it reached, equal, and the next step goes on.
TEST(CompareSteps, CtlGStopsALongWalk) {
  TwoWindows t;
  const Bytes big = counting(300000);
  t.load(t.a(), big, {4096}, 0);
  t.load(t.b(), with_run(big, 299990, 1), {1000}, 0);
  t.s.keys("Ctl-X,> Ctl-G").run();
  EXPECT_EQ(t.s.echo(), "Compare terminated by user");
  const Addr stopped = cursor_addr(t.a());
  EXPECT_GT(stopped, 0u);
  EXPECT_LT(stopped, 299990u);
  EXPECT_EQ(cursor_addr(t.b()), stopped);
  t.s.keys("Ctl-X,>").run();
  EXPECT_EQ(t.s.echo(), "Difference at 493D6 and 493D6, 1 bytes");
}

// The bytes that differ from the other window's byte at the compared
// distance are white on red in both windows, digits and side characters;
// an edit that makes them agree takes the colour away in both.
TEST(CompareSteps, DifferingBytesAreColouredInBothWindows) {
  constexpr uint8_t DIFFERENT = 0x4F;  // bright white on red
  constexpr uint8_t NORMAL = 0x07;
  TwoWindows t(Colors::On);
  t.load(t.a(), counting(64), {4096}, 0);
  t.load(t.b(), with_run(shifted(72, 8), 8 + 2, 1), {4096}, 8);
  auto attr_of = [&t](Window* w, Addr at) {
    const RowFormat* r = w->w_format;
    const int row = w->w_toprow + static_cast<int>((at - top_addr(w)) / r->r_bytes);
    const int i = static_cast<int>((at - top_addr(w)) % r->r_bytes);
    const uint8_t digits = t.s.machine.screen_attr(row, r->r_columns[i]);
    const uint8_t side = t.s.machine.screen_attr(row, r->r_columns[r->r_side + i]);
    return digits == side ? digits : uint8_t{0xFF};
  };
  t.s.keys("Ctl-X,>").run();
  ASSERT_EQ(t.s.echo(), "Difference at 2 and A, 1 bytes");
  EXPECT_EQ(attr_of(t.a(), 2), DIFFERENT);
  EXPECT_EQ(attr_of(t.b(), 10), DIFFERENT);
  EXPECT_EQ(attr_of(t.a(), 3), NORMAL);
  EXPECT_EQ(attr_of(t.b(), 11), NORMAL);
  EXPECT_EQ(attr_of(t.b(), 0), DIFFERENT) << "nothing across: before the other's first byte";
  EXPECT_EQ(attr_of(t.b(), 71), NORMAL);

  // Typing over A's byte the value B has there: equal now, in both windows.
  t.s.keys("F D").run();
  EXPECT_EQ(contents(t.a()->w_buffer)[2], 0xFD);
  EXPECT_EQ(attr_of(t.b(), 10), NORMAL);
  EXPECT_NE(attr_of(t.a(), 2), DIFFERENT);
}

// window-link on two windows of different buffers: moving in either moves
// the other at the distance their cursors had; run again, it unlinks.
TEST(CompareSteps, WindowLinkMovesAWindowOnAnotherBufferAlong) {
  TwoWindows t;
  t.load(t.a(), counting(5000), {4096}, 0x10);
  t.load(t.b(), counting(6000), {4096}, 0x110);
  t.s.keys("Esc,L").run();
  EXPECT_EQ(t.s.echo(), "Windows on <a> and <main> are linked");
  t.s.keys("Esc,> ").run();
  EXPECT_EQ(cursor_addr(t.a()), 5000u);
  EXPECT_EQ(cursor_addr(t.b()), 5000u + 0x100);
  const Addr top = top_addr(t.b());  // b scrolled along: its cursor is in view
  EXPECT_LE(top, 5000u + 0x100);
  EXPECT_LT(5000u + 0x100 - top, uint32_t(t.b()->w_rows) * t.b()->w_format->r_bytes);
  t.s.keys("Ctl-X,N Esc,<").run();  // B leads now; A stops at its first byte
  EXPECT_EQ(cursor_addr(t.b()), 0u);
  EXPECT_EQ(cursor_addr(t.a()), 0u);
  t.s.keys("Ctl-U 5 0 0 Ctl-F").run();
  EXPECT_EQ(cursor_addr(t.a()), 0u) << "the distance is kept while a stands at its first byte";
  t.s.keys("Esc,L").run();
  EXPECT_EQ(t.s.echo(), "Windows on <a> and <main> are unlinked");
  t.s.keys("Esc,>").run();
  EXPECT_EQ(cursor_addr(t.b()), 6000u);
  EXPECT_EQ(cursor_addr(t.a()), 0u);
}

}  // namespace
}  // namespace zimb::test
