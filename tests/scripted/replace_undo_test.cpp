// Undo and redo of a replace of many matches: one step however many there
// are, every byte and every changed colour as it was, before and after a
// save, for replacements of the pattern's length, shorter, longer and empty;
// and the undo limit counting that step as one record with its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_fixture.h"
#include "store/buffer.h"
#include "store/history.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

constexpr size_t SIZE = 1024;
constexpr size_t MATCHES = SIZE / 16;  // "? ? 0 6" matches byte 5 and byte 6 of every 16
constexpr uint8_t NORMAL = 0x07;
constexpr uint8_t CHANGED = 0x0C;

// The bytes and, beside each, whether it counts as changed: what the screen
// must colour.
struct Model {
  Bytes bytes;
  std::vector<bool> changed;

  // Every two bytes whose second is 06 become `by`, scanning on after each
  // replacement as the replace does; all of a replacement is changed.
  void replace_all(const Bytes& by) {
    for (size_t at = 0; at + 1 < bytes.size();) {
      if (bytes[at + 1] != 0x06) {
        ++at;
        continue;
      }
      bytes.erase(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 2));
      changed.erase(changed.begin() + static_cast<long>(at), changed.begin() + static_cast<long>(at + 2));
      bytes.insert(bytes.begin() + static_cast<long>(at), by.begin(), by.end());
      changed.insert(changed.begin() + static_cast<long>(at), by.size(), true);
      at += by.size();
    }
  }
  std::vector<ChangedRanges::Range> ranges() const {
    std::vector<ChangedRanges::Range> out;
    for (size_t i = 0; i < changed.size(); ++i) {
      if (!changed[i]) continue;
      if (!out.empty() && out.back().second == i) {
        ++out.back().second;
      } else {
        out.emplace_back(i, i + 1);
      }
    }
    return out;
  }
};

Model sixteens() {
  Model m;
  for (size_t i = 0; i < SIZE; ++i) m.bytes.push_back(static_cast<uint8_t>(i % 16));
  m.changed.assign(SIZE, false);
  return m;
}

struct LengthCase {
  const char* name;
  const char* keys;  // the replacement as typed
  Bytes bytes;
  const char* undone;  // the echo line after the undo
};

class ReplaceUndo : public ::testing::TestWithParam<LengthCase> {
 protected:
  TempDir dir;
  std::string path = dir.file("data.bin");

  ReplaceUndo() { write_file(path, sixteens().bytes); }

  static std::vector<ChangedRanges::Range> ranges(ScriptedEditor& s) {
    return s.ed.store.current_buffer->b_changes.ranges();
  }
  // The colour of byte i of screen row `row` (HEX bytes: its first digit).
  static uint8_t colour(ScriptedEditor& s, int row, int i) {
    return s.machine.screen_attr(row, 13 + 3 * i + (i >= 8 ? 1 : 0));
  }
  static void expect(ScriptedEditor& s, const Model& m, const char* when) {
    EXPECT_EQ(contents(s), m.bytes) << when;
    EXPECT_EQ(ranges(s), m.ranges()) << when;
    EXPECT_EQ(s.ed.store.current_buffer->b_history->steps.size(), 3u) << when << ": two typed, one replace";
  }
};

TEST_P(ReplaceUndo, OneStepPutsBackEveryByteAndColourBeforeAndAfterASave) {
  const LengthCase& c = GetParam();
  ScriptedEditor s(ConsoleKind::Ansi, {path}, {}, Colors::On);
  // Two bytes changed first: one inside a match (it stays one), one beside.
  Model typed = sixteens();
  place(s, 0x15);
  s.keys("A A").run();
  place(s, 0x24);
  s.keys("B B Esc,<").run();
  typed.bytes[0x15] = 0xAA;
  typed.bytes[0x24] = 0xBB;
  typed.changed[0x15] = typed.changed[0x24] = true;
  Model replaced = typed;
  replaced.replace_all(c.bytes);

  s.keys(std::string("Esc,% ? ? 0 6 Return ") + c.keys + " Return !").run();
  ASSERT_EQ(s.echo(), "40 replacements done");
  expect(s, replaced, "replaced");
  const zimb::UndoStep& step = s.ed.store.current_buffer->b_history->steps.back();
  ASSERT_EQ(step.kind, STEP_REPLACE);
  EXPECT_EQ(step.sites->count, MATCHES);

  s.keys("Ctl-X,U").run();
  expect(s, typed, "undone");
  EXPECT_EQ(s.echo(), c.undone);
  EXPECT_EQ(cursor(s), 5u);
  EXPECT_EQ(colour(s, 1, 5), CHANGED) << "typed before the replace";
  EXPECT_EQ(colour(s, 1, 6), NORMAL) << "as read";
  s.keys("Esc,_").run();
  expect(s, replaced, "redone");

  // Saved: nothing is changed; undone past the save, every match is, and
  // nothing else; redone, nothing again.
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(read_file(path), replaced.bytes);
  Model saved_undone = typed;
  saved_undone.changed.assign(SIZE, false);
  for (size_t at = 5; at < SIZE; at += 16) saved_undone.changed[at] = saved_undone.changed[at + 1] = true;
  s.keys("Ctl-X,U").run();
  expect(s, saved_undone, "undone after the save");
  EXPECT_EQ(colour(s, 1, 5), CHANGED);
  EXPECT_EQ(colour(s, 1, 6), CHANGED);
  EXPECT_EQ(colour(s, 1, 7), NORMAL);
  EXPECT_EQ(colour(s, 2, 4), NORMAL) << "typed before the saved replace: the file holds it";
  s.keys("Esc,_").run();
  Model saved = replaced;
  saved.changed.assign(saved.bytes.size(), false);
  expect(s, saved, "redone to the save");
  EXPECT_EQ(s.ed.store.current_buffer->b_flags & BF_CHANGED, 0);
  s.keys("Ctl-X,U Ctl-X,U Ctl-X,U").run();
  EXPECT_EQ(contents(s), sixteens().bytes) << "all undone";
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReplaceUndo,
                         ::testing::Values(LengthCase{"Same", "9 9 8 8", {0x99, 0x88}, "Undo: 80 bytes overwritten at 5"},
                                           LengthCase{"Shorter", "9 9", {0x99}, "Undo: 3B3 bytes changed at 5"},
                                           LengthCase{"Longer", "9 9 8 8 7 7", {0x99, 0x88, 0x77},
                                                      "Undo: 432 bytes changed at 5"},
                                           LengthCase{"Empty", "", {}, "Undo: 80 bytes deleted at 5"}),
                         [](const ::testing::TestParamInfo<LengthCase>& p) { return std::string(p.param.name); });

// The replace-all step costs its record, its list of places and the bytes it
// replaced: a limit that holds that holds the whole replace, and one that
// does not keeps none of it rather than a part.
TEST(ReplaceUndoLimit, TheStepCountsAsOneRecordWithItsBytes) {
  TempDir dir;
  const std::string path = dir.file("data.bin");
  write_file(path, sixteens().bytes);
  const size_t cost = sizeof(zimb::UndoStep) + sizeof(ReplaceSites) + 2 * MATCHES + (MATCHES - 1);
  Model replaced = sixteens();
  replaced.replace_all({0x99, 0x88});
  for (const size_t limit : {cost + sizeof(zimb::UndoStep), cost - 1}) {
    SCOPED_TRACE(limit);
    ScriptedEditor s(ConsoleKind::Ansi, {path});
    s.ed.store.undo_limit = limit;
    s.keys("Esc,% ? ? 0 6 Return 9 9 8 8 Return !").run();
    ASSERT_EQ(contents(s), replaced.bytes);
    const History& h = *s.ed.store.current_buffer->b_history;
    s.keys("Ctl-X,U").run();
    if (limit > cost) {
      ASSERT_EQ(h.steps.size(), 1u);
      EXPECT_EQ(h.held, cost);
      EXPECT_EQ(step_cost(h.steps.front()), cost);
      EXPECT_EQ(contents(s), sixteens().bytes);
      EXPECT_EQ(s.echo(), "Undo: 80 bytes overwritten at 5");
    } else {
      EXPECT_EQ(h.steps.size(), 0u);
      EXPECT_EQ(s.echo(), "Nothing to undo");
      EXPECT_EQ(contents(s), replaced.bytes) << "no part of the replace undone";
    }
  }
}

}  // namespace
}  // namespace zimb::test
