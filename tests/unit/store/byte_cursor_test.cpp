// The byte cursor on small hand-built rings (empty chunks at the start, in the
// middle and at the end, an empty ring): from every place a cursor can name,
// each walk is checked against the buffer as a plain array of bytes.
#include "store/byte_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zimb {
namespace {

// A ring of chunks holding the given counts of bytes (0: an empty chunk); the
// byte at address a is a + 1, so every byte read tells where it came from.
struct Ring {
  Line header;
  std::vector<std::unique_ptr<Line>> chunks;
  std::vector<std::vector<uint8_t>> storage;
  uint64_t total = 0;

  explicit Ring(const std::vector<uint16_t>& used) {
    header.l_next = header.l_prev = &header;
    for (uint16_t n : used) {
      storage.emplace_back(n + 1u);
      for (uint16_t i = 0; i < n; ++i) storage.back()[i] = static_cast<uint8_t>(total + i + 1);
      auto c = std::make_unique<Line>();
      c->l_size = static_cast<uint16_t>(n + 1);  // room to spare, as chunks have
      c->l_used = n;
      c->l_data = storage.back().data();
      c->l_prev = header.l_prev;
      c->l_next = &header;
      header.l_prev->l_next = c.get();
      header.l_prev = c.get();
      chunks.push_back(std::move(c));
      total += n;
    }
  }

  // Every place a cursor can name: the header, and each offset up to and
  // including each chunk's end.
  std::vector<ByteCursor> places() {
    std::vector<ByteCursor> out{{&header, 0}};
    for (auto& c : chunks)
      for (uint16_t off = 0; off <= c->l_used; ++off) out.push_back({c.get(), off});
    return out;
  }

  // The address a cursor names (the header names the first byte).
  uint64_t addr(const ByteCursor& at) const {
    uint64_t a = 0;
    for (const auto& c : chunks) {
      if (c.get() == at.line) return a + at.off;
      a += c->l_used;
    }
    return 0;
  }

  // The one settled cursor at address a: on the byte, or at the end of the
  // last chunk (the header of an empty ring) when a is the buffer end.
  ByteCursor settled_at(uint64_t a) {
    for (auto& c : chunks) {
      if (a < c->l_used) return {c.get(), static_cast<uint16_t>(a)};
      a -= c->l_used;
    }
    if (chunks.empty()) return {&header, 0};
    return {chunks.back().get(), chunks.back()->l_used};
  }

  std::string where(const ByteCursor& at) const {
    for (size_t i = 0; i < chunks.size(); ++i)
      if (chunks[i].get() == at.line) return "chunk " + std::to_string(i) + " off " + std::to_string(at.off);
    return "header off " + std::to_string(at.off);
  }
};

// Ring shapes that put chunk ends everywhere a walk can trip on them.
const std::vector<std::vector<uint16_t>> kShapes = {
    {},               // no chunks at all
    {0, 0},           // chunks, but no bytes
    {5},              // one chunk
    {1, 1, 1},        // a chunk end after every byte
    {3, 0, 0, 4, 2},  // empty chunks in the middle
    {0, 3, 4, 0},     // empty chunks first and last
};

std::string shape_text(const std::vector<uint16_t>& shape) {
  std::string s = "shape {";
  for (uint16_t n : shape) s += " " + std::to_string(n);
  return s + " }";
}

// Checks that `at` is the settled cursor at address `want`.
void expect_settled_at(Ring& ring, const ByteCursor& at, uint64_t want) {
  const ByteCursor expected = ring.settled_at(want);
  EXPECT_TRUE(at.line == expected.line && at.off == expected.off)
      << "at " << ring.where(at) << ", want " << ring.where(expected) << " (address " << want << ")";
}

// Calls check(ring, at, address of at) for every shape and every place.
template <typename Check>
void each_place(Check check) {
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(shape_text(shape));
    Ring ring(shape);
    for (ByteCursor at : ring.places()) {
      SCOPED_TRACE("from " + ring.where(at));
      check(ring, at, ring.addr(at));
    }
  }
}

TEST(ByteCursor, SettleStepsOntoTheNextByteAndStopsAtTheEnd) {
  each_place([](Ring& ring, ByteCursor at, uint64_t a) {
    EXPECT_EQ(at.settle(), a < ring.total);
    expect_settled_at(ring, at, a);
  });
}

TEST(ByteCursor, SettleBackStepsOntoTheEndOfTheBytesBeforeAndStopsAtTheStart) {
  each_place([](Ring& ring, ByteCursor at, uint64_t a) {
    EXPECT_EQ(at.settle_back(), a > 0);
    EXPECT_EQ(ring.addr(at), a) << "now at " << ring.where(at);
    ASSERT_EQ(at.run_back(), at.off);
    // The byte just before is in the cursor's own chunk: address a - 1 holds a.
    if (a > 0) {
      EXPECT_EQ(at.data()[-1], static_cast<uint8_t>(a));
    }
  });
}

TEST(ByteCursor, AtEndAndAtStartAnswerForEveryPlace) {
  each_place([](Ring& ring, ByteCursor at, uint64_t a) {
    EXPECT_EQ(at.at_end(), a == ring.total);
    EXPECT_EQ(at.at_start(), a == 0);
  });
}

// Calls walk(ring, from, address of from, n) for every shape, every place
// and every count from 0 to 2 past the buffer's size.
template <typename Walk>
void each_walk(Walk walk) {
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(shape_text(shape));
    Ring ring(shape);
    for (const ByteCursor& from : ring.places()) {
      for (uint32_t n = 0; n <= ring.total + 2; ++n) {
        SCOPED_TRACE("from " + ring.where(from) + ", " + std::to_string(n) + " bytes");
        walk(ring, from, ring.addr(from), n);
      }
    }
  }
}

TEST(ByteCursor, AdvanceAndRetreatCrossChunksAndStopAtTheEnds) {
  each_walk([](Ring& ring, ByteCursor from, uint64_t a, uint32_t n) {
    ByteCursor on = from;
    const uint64_t ahead = std::min<uint64_t>(n, ring.total - a);
    EXPECT_EQ(on.advance(n), ahead);
    expect_settled_at(ring, on, a + ahead);

    ByteCursor back = from;
    const uint64_t behind = std::min<uint64_t>(n, a);
    EXPECT_EQ(back.retreat(n), behind);
    expect_settled_at(ring, back, a - behind);
  });
}

TEST(ByteCursor, WalkGivesEachRunOnceAndEndsWhereTheRangeEnds) {
  each_walk([](Ring& ring, ByteCursor at, uint64_t a, uint32_t n) {
    std::vector<uint8_t> seen;
    const uint64_t want = std::min<uint64_t>(n, ring.total - a);
    ASSERT_EQ(at.walk(n, [&](Line* chunk, uint16_t from, uint32_t count) {
      EXPECT_GT(count, 0u);
      EXPECT_LE(uint32_t{from} + count, chunk->l_used);
      seen.insert(seen.end(), chunk->l_data + from, chunk->l_data + from + count);
    }),
              want);
    std::vector<uint8_t> expected;
    for (uint64_t i = 0; i < want; ++i) expected.push_back(static_cast<uint8_t>(a + i + 1));
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ring.addr(at), a + want) << "now at " << ring.where(at);
    // A whole range ends just past its last byte, not settled on into the next chunk.
    if (want > 0 && want == n) {
      EXPECT_EQ(at.line->l_data[at.off - 1], static_cast<uint8_t>(a + want));
    }
  });
}

TEST(ByteCursor, WalkStopsBeforeTheRunItsVisitorRefuses) {
  each_walk([](Ring& ring, ByteCursor at, uint64_t a, uint32_t n) {
    uint64_t first = 0;  // the one run let through
    int runs = 0;
    const uint64_t walked = at.walk(n, [&](Line*, uint16_t, uint32_t count) {
      if (runs++ > 0) return false;
      first = count;
      return true;
    });
    EXPECT_EQ(walked, first);
    EXPECT_EQ(ring.addr(at), a + first) << "now at " << ring.where(at);
    EXPECT_LE(runs, 2);
  });
}

TEST(ByteCursor, ReadCopiesTheBytesAheadAndMovesPastThem) {
  each_walk([](Ring& ring, ByteCursor at, uint64_t a, uint32_t n) {
    std::vector<uint8_t> got(n + 1, 0xEE);
    const uint64_t want = std::min<uint64_t>(n, ring.total - a);
    ASSERT_EQ(at.read(got.data(), n), want);
    std::vector<uint8_t> expected(n + 1, 0xEE);  // nothing written past what was read
    for (uint64_t i = 0; i < want; ++i) expected[i] = static_cast<uint8_t>(a + i + 1);
    EXPECT_EQ(got, expected);
    expect_settled_at(ring, at, a + want);
  });
}

TEST(ByteCursor, RunsOfASettledConstCursorCoverTheBufferOnce) {
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(shape_text(shape));
    Ring ring(shape);
    std::vector<uint8_t> seen;
    int runs = 0;
    for (ConstByteCursor at{&ring.header, 0}; at.settle(); at.skip_run()) {
      ASSERT_GT(at.run(), 0u);
      seen.insert(seen.end(), at.data(), at.data() + at.run());
      ++runs;
    }
    std::vector<uint8_t> expected;
    int nonempty = 0;
    for (uint64_t i = 0; i < ring.total; ++i) expected.push_back(static_cast<uint8_t>(i + 1));
    for (uint16_t n : shape) nonempty += n > 0;
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(runs, nonempty);
  }
}

}  // namespace
}  // namespace zimb
