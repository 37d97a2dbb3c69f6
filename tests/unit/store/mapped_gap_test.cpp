// Gaps: a run of a mapped file standing in the ring as one record. Cursors
// and the index make its records only where they reach it, from either side
// and in the middle; the addresses after it never move; positions on it keep
// their byte; and records that cannot be had change nothing and say so.
#include "store/mapped_gap.h"

#include <vector>

#include "store/buffer_edit.h"
#include "store/byte_cursor.h"
#include "store/ring.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

class MappedGapTest : public StoreTest {
 protected:
  // A buffer of n counting bytes that is one gap making records of `piece`
  // bytes, `per_build` at a time.
  Buffer* gap_buffer(uint32_t n, uint16_t piece, uint16_t per_build, const std::string& name = "gap") {
    Buffer* b = buffer_find(ed, name, true);
    ed.store.mapped_chunk_size = piece;
    ed.store.gap_build_records = per_build;
    EXPECT_EQ(append_gap(ed, b, map_bytes(counting(n)), 0, n), TRUE);
    return b;
  }

  static long records(const Buffer* b) {
    long count = 0;
    for (const Line* p = b->b_header->l_next; p != b->b_header; p = p->l_next) count += is_gap(p) ? 0 : 1;
    return count;
  }

  static std::vector<uint8_t> read_all(Buffer* b) {
    std::vector<uint8_t> out;
    ByteCursor{b->b_header, 0}.walk(~uint64_t{0}, [&](Line* c, uint16_t from, uint32_t count) {
      out.insert(out.end(), c->l_data + from, c->l_data + from + count);
    });
    return out;
  }
};

TEST_F(MappedGapTest, AGapStandsForItsBytesWithoutRecords) {
  Buffer* b = gap_buffer(1000, 7, 4);
  EXPECT_EQ(records(b), 0);
  EXPECT_EQ(buffer_end(b), 1000u);
  EXPECT_EQ(contents(b), counting(1000));
  EXPECT_EQ(check_invariants(ed), "");
}

// Reading forwards makes every record once, a few at a time, and they read
// what the gap stood for.
TEST_F(MappedGapTest, AWalkForwardMakesTheRecordsItCrosses) {
  Buffer* b = gap_buffer(1000, 7, 4);
  EXPECT_EQ(read_all(b), counting(1000));
  EXPECT_EQ(records(b), (1000 + 6) / 7);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(read_all(b), counting(1000));
}

// Looking up an address in the middle makes records only there: the gap
// keeps the run before them and a new gap the run after.
TEST_F(MappedGapTest, AnAddressInTheMiddleMakesRecordsOnlyThere) {
  Buffer* b = gap_buffer(1000, 7, 4);
  for (const Addr a : {Addr{500}, Addr{0}, Addr{999}, Addr{501}, Addr{300}}) {
    Line* line = nullptr;
    uint16_t off = 0;
    line_at(b->b_header, a, line, off);
    ASSERT_FALSE(is_gap(line)) << a;
    EXPECT_EQ(line_addr(line) + off, a);
    EXPECT_EQ(line->l_data[off], static_cast<uint8_t>(a)) << a;
    EXPECT_EQ(check_invariants(ed), "") << a;
    EXPECT_EQ(contents(b), counting(1000)) << a;
  }
  EXPECT_LE(records(b), 5 * 4);
  EXPECT_EQ(buffer_end(b), 1000u);
}

// From the end backwards: each step back across a gap makes the records at
// its end, and the cursor lands on the byte before.
TEST_F(MappedGapTest, AWalkBackwardMakesTheRecordsAtTheGapsEnd) {
  Buffer* b = gap_buffer(100, 3, 2);
  Line* line = nullptr;
  uint16_t off = 0;
  line_at(b->b_header, 100, line, off);
  ByteCursor at{line, off};
  std::vector<uint8_t> back;
  while (at.settle_back()) {
    back.insert(back.begin(), at.line->l_data[at.off - 1]);
    at.off = static_cast<uint16_t>(at.off - 1);
  }
  EXPECT_EQ(back, counting(100));
  EXPECT_EQ(check_invariants(ed), "");

  Buffer* c = gap_buffer(100, 3, 2, "again");
  line_at(c->b_header, 90, line, off);
  ByteCursor far{line, off};
  EXPECT_EQ(far.retreat(80), 80u);
  EXPECT_EQ(line_addr(far.line) + far.off, 10u);
  EXPECT_EQ(far.line->l_data[far.off], 10);
  EXPECT_EQ(check_invariants(ed), "");
}

// A window on the gap's first byte stays on it when the records of the front
// are made; edits on both sides of and inside a gap keep every byte.
TEST_F(MappedGapTest, PositionsAndEditsAroundAGapKeepTheirBytes) {
  Buffer* b = gap_buffer(200, 5, 3);
  Window* w = only_window(b);
  w->w_curline = w->w_topline = b->b_header->l_next;  // the gap: its first byte
  w->w_curoff = w->w_topoff = 0;
  std::vector<uint8_t> want = counting(200);
  const uint8_t x[] = {0xAA, 0xBB};
  ASSERT_EQ(buffer_insert(ed, b, 120, x, 2), TRUE);
  want.insert(want.begin() + 120, x, x + 2);
  EXPECT_EQ(contents(b), want);
  ASSERT_EQ(buffer_delete(ed, b, 30, 60, nullptr), TRUE);
  want.erase(want.begin() + 30, want.begin() + 90);
  EXPECT_EQ(contents(b), want);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(read_all(b), want);  // makes the front's records
  EXPECT_FALSE(is_gap(w->w_curline));
  EXPECT_EQ(line_addr(w->w_curline) + w->w_curoff, 0u);
  EXPECT_EQ(line_addr(w->w_topline) + w->w_topoff, 0u);
  EXPECT_EQ(check_invariants(ed), "");
}

// Records that cannot be had leave the gap as it was, after the message, and
// the buffer is not taken for cut short: nothing was lost.
TEST_F(MappedGapTest, RecordsThatCannotBeHadChangeNothing) {
  Buffer* b = gap_buffer(1000, 7, 4);
  machine.push_bytes("\x07\x07");
  for (const long budget : {0L, 3L}) {
    ++ed.store.command_serial;  // said once a command
    ed.store.alloc_budget = budget;
    Line* line = nullptr;
    uint16_t off = 0;
    line_at(b->b_header, 500, line, off);
    ed.store.alloc_budget = -1;
    EXPECT_EQ(line, b->b_header) << budget;
    EXPECT_EQ(echo_line(), "ERROR: Cannot allocate 7 bytes for a line  Hit Ctl-G to continue");
    EXPECT_EQ(records(b), 0);
    EXPECT_EQ(b->b_flags & BF_TRUNCATED, 0);
    EXPECT_EQ(contents(b), counting(1000));
    EXPECT_EQ(check_invariants(ed), "");
  }
  EXPECT_EQ(read_all(b), counting(1000));
}

// The checks over a whole ring take a gap for what it reads, its file at its
// own offset, without making its records; giving the buffer bytes of its own
// makes them all.
TEST_F(MappedGapTest, WholeRingChecksReadAGapAtItsOffset) {
  Buffer* b = gap_buffer(300, 7, 4);
  const FileMapping* map = b->b_header->l_next->l_map;
  const uint64_t device = map->device;
  const uint64_t inode = map->inode;
  ASSERT_EQ(buffer_delete(ed, b, 100, 10, nullptr), TRUE);  // records in the middle, a gap on each side
  EXPECT_TRUE(mappings_intact(b));
  EXPECT_FALSE(reads_only_in_place(ed, b, 0, device, inode));  // the bytes after the delete moved
  Buffer* whole = gap_buffer(300, 7, 4, "whole");
  EXPECT_FALSE(reads_only_in_place(ed, whole, 0, device, inode));  // b reads that file too
  buffer_free(ed, b);
  EXPECT_TRUE(reads_only_in_place(ed, whole, 0, whole->b_header->l_next->l_map->device,
                                  whole->b_header->l_next->l_map->inode));
  EXPECT_EQ(records(whole), 0);

  const FileMapping* own = whole->b_header->l_next->l_map;
  ASSERT_EQ(detach_from_file(ed, own->device, own->inode), TRUE);
  for (const Line* p = whole->b_header->l_next; p != whole->b_header; p = p->l_next) {
    EXPECT_TRUE(p->l_kind != LK_MAPPED && !is_gap(p));
  }
  EXPECT_EQ(contents(whole), counting(300));
  EXPECT_EQ(check_invariants(ed), "");
}

// The store's checker sees a gap that is empty, reads past its file or
// breaks the address chain after it.
TEST_F(MappedGapTest, TheCheckerSeesABrokenGap) {
  Buffer* b = gap_buffer(300, 7, 4);
  Line* line = nullptr;
  uint16_t off = 0;
  line_at(b->b_header, 150, line, off);  // records between two gaps
  auto* gap = static_cast<Gap*>(b->b_header->l_next);
  ASSERT_TRUE(is_gap(gap));
  ASSERT_EQ(check_invariants(ed), "");
  const Addr span = gap->g_span;
  for (const Addr wrong : {Addr{0}, Addr{301}, span + 1}) {
    gap->g_span = wrong;
    EXPECT_NE(check_invariants(ed), "") << wrong;
  }
  gap->g_span = span;
  EXPECT_EQ(check_invariants(ed), "");
}

}  // namespace
}  // namespace zimb::test
