// Appending a run of chunks in one pass: addresses behind a frontier that
// lags, and order labels that run out of room at the top.
#include "store/ring.h"

#include <vector>

#include "store_fixture.h"

namespace zimb::test {
namespace {

using RingTest = StoreTest;

// Unlinked chunks of `used` bytes each over the test's own bytes.
std::vector<Line> run_of(uint8_t* bytes, int count, uint16_t used) {
  std::vector<Line> run(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Line& c = run[static_cast<size_t>(i)];
    c.l_size = c.l_used = used;
    c.l_data = bytes + i * used;
  }
  return run;
}

// Takes the run's chunks off their ring again before the ring is freed.
void unlink_run(std::vector<Line>& run) {
  for (Line& c : run) ring_unlink(&c);
}

TEST_F(RingTest, AppendAllBehindALaggingFrontierNumbersEveryChunk) {
  Buffer* b = make_buffer_of("lag", 30, 10, false);
  // Bytes gone from the first chunk leave the later ones lagging.
  Line* first = chunk_at(b, 0);
  first->l_used = 7;
  renumber(first);
  ASSERT_NE(b->b_header->l_ring->frontier, nullptr);

  std::vector<uint8_t> bytes = counting(12);
  std::vector<Line> run = run_of(bytes.data(), 3, 4);
  ring_append_all(b->b_header, run);
  EXPECT_EQ(line_addr(&run[0]), 27u);
  EXPECT_EQ(line_addr(&run[2]), 35u);
  EXPECT_EQ(buffer_end(b), 39u);
  EXPECT_EQ(check_invariants(ed), "");
  Line* found = nullptr;
  uint16_t off = 0;
  line_at(b->b_header, 36, found, off);
  EXPECT_EQ(found, &run[2]);
  EXPECT_EQ(off, 1);
  unlink_run(run);
}

TEST_F(RingTest, AppendAllWithNoRoomLeftAboveTheLastLabelLabelsAgain) {
  Buffer* b = make_buffer_of("top", 20, 10, false);
  b->b_header->l_prev->l_seq = ~uint64_t{0} - 3;  // as after very many appends
  std::vector<uint8_t> bytes = counting(8);
  std::vector<Line> run = run_of(bytes.data(), 4, 2);
  ring_append_all(b->b_header, run);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(line_addr(&run[3]), 26u);
  unlink_run(run);
}

// Chunks linked one by one at one place, where each halves the room left
// between two labels, keep their labels in ring order (the labels around
// them are spread again) and their addresses once numbered.
TEST_F(RingTest, ManyLinksAtOnePlaceKeepTheLabelsInOrder) {
  for (const bool after_the_newest : {false, true}) {
    Buffer* b = make_buffer_of(after_the_newest ? "after the newest" : "after the anchor", 10, 5, false);
    Line* anchor = b->b_header->l_next;
    constexpr int LINKS = 3000;
    std::vector<uint8_t> bytes = counting(LINKS);
    std::vector<Line> run = run_of(bytes.data(), LINKS, 1);
    Line* at = anchor;
    for (Line& c : run) {
      ring_link_after(at, &c);
      renumber(at);  // an insert's way: numbered from the chunk before the new one
      if (after_the_newest) at = &c;
    }
    uint64_t last = 0;
    int count = 0;
    for (const Line* p = b->b_header->l_next; p != b->b_header; p = p->l_next, ++count) {
      ASSERT_GT(p->l_seq, last) << "chunk " << count << (after_the_newest ? " after the newest" : " after the anchor");
      last = p->l_seq;
    }
    EXPECT_EQ(count, 2 + LINKS);
    EXPECT_EQ(buffer_end(b), 10u + LINKS);
    EXPECT_EQ(check_invariants(ed), "");
    unlink_run(run);
    renumber(anchor);  // the ring as it was, for the next case's check
  }
}

}  // namespace
}  // namespace zimb::test
