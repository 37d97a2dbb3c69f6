// Progress cadences: where the points of each lie, checked against the
// points written out by hand (0, 256, 1024, 1280 ... of the byte cadence),
// the first and last point around a count, a point passed, and the longest
// stretch between two points.
#include "store/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace zimb {
namespace {

// Every point of the cadence below `limit`, by testing each count.
std::vector<Addr> points_below(const ProgressCadence& c, Addr limit) {
  std::vector<Addr> out;
  for (Addr a = 0; a < limit; ++a)
    if (c.at(a)) out.push_back(a);
  return out;
}

TEST(ProgressCadence, PointsOfEachCadence) {
  EXPECT_EQ(points_below(BYTE_CADENCE, 3000), (std::vector<Addr>{0, 256, 1024, 1280, 2048, 2304}));
  EXPECT_EQ(points_below(CHUNK_CADENCE, 7000), (std::vector<Addr>{0, 2048, 4096, 6144}));
  EXPECT_EQ(points_below(FILE_CADENCE, 70000), (std::vector<Addr>{0, 32768, 65536}));
  EXPECT_EQ(points_below(EVERY_STEP, 4), (std::vector<Addr>{0, 1, 2, 3}));
  EXPECT_EQ(BYTE_CADENCE.longest_stretch(), 768u);
  EXPECT_EQ(CHUNK_CADENCE.longest_stretch(), 2048u);
  EXPECT_EQ(FILE_CADENCE.longest_stretch(), 32768u);
  EXPECT_EQ(EVERY_STEP.longest_stretch(), 1u);
}

// next_from, last_to, last_in and passed agree with a walk over the counts,
// across several periods of the byte cadence and at the top of the range.
TEST(ProgressCadence, NearestPointsAgreeWithAWalk) {
  for (const ProgressCadence& c : {BYTE_CADENCE, CHUNK_CADENCE, EVERY_STEP}) {
    for (Addr a = 0; a < 5000; ++a) {
      Addr next = a;
      while (!c.at(next)) ++next;
      Addr last = a;
      while (!c.at(last)) --last;
      ASSERT_EQ(c.next_from(a), next) << a;
      ASSERT_EQ(c.last_to(a), last) << a;
    }
  }
  const Addr top = ~Addr{0};
  EXPECT_EQ(BYTE_CADENCE.last_to(top), (top & ~Addr{0x3FF}) | 0x100);
  EXPECT_EQ(FILE_CADENCE.last_to(top), top & ~Addr{0x7FFF});
  EXPECT_TRUE(FILE_CADENCE.at(FILE_CADENCE.next_from(Addr{1} << 40 | 1)));
}

TEST(ProgressCadence, PointsWithinAStretch) {
  struct Case { Addr lo, hi; bool found; Addr point; };
  const Case cases[] = {
      {0, 1, true, 0},        {1, 256, false, 0},      {1, 257, true, 256},  {200, 1100, true, 1024},
      {257, 1024, false, 0},  {1024, 1281, true, 1280}, {300, 300, false, 0}, {500, 400, false, 0},
  };
  for (const Case& k : cases) {
    Addr point = 7;
    EXPECT_EQ(BYTE_CADENCE.last_in(k.lo, k.hi, point), k.found) << k.lo << ".." << k.hi;
    EXPECT_EQ(point, k.found ? k.point : 7) << k.lo << ".." << k.hi;
  }
  // A write passes a point when its count goes over one, whatever its steps.
  EXPECT_FALSE(FILE_CADENCE.passed(0, 32767));
  EXPECT_TRUE(FILE_CADENCE.passed(0, 32768));
  EXPECT_TRUE(FILE_CADENCE.passed(32767, 100000));
  EXPECT_FALSE(FILE_CADENCE.passed(32768, 65535));
  EXPECT_FALSE(FILE_CADENCE.passed(40000, 40000));
}

}  // namespace
}  // namespace zimb
