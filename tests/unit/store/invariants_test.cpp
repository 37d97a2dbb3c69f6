// The consistency check: a sound store passes, and each kind of damage is
// caught and named.
#include "store/invariants.h"

#include <iterator>
#include <string>

#include "store_fixture.h"

namespace zimb::test {
namespace {

// Two windows on "a", the list buffer unshown, "b" unshown, the save buffer.
class InvariantsTest : public StoreTest {
 protected:
  // b is made before a, so the list runs a, b; the damage cases rely on this when they reach b
  // through b_next.
  Buffer* b = make_buffer("b", 20, 4);
  Buffer* a = make_buffer("a", 20, 4);
  Window* upper = add_window(a, format_hex_bytes(), 0, 11);
  Window* lower = add_window(a, format_hex_bytes(), 12, 11);

  void SetUp() override {
    save_init(ed);
    ed.store.list_buffer = buffer_create(ed, "");
    EXPECT_EQ(list_addrow(ed, "row"), TRUE);
    // Five chunks of 4 bytes end at address 20, which is chunk 4, offset 4. Only in the last chunk
    // may a cursor's offset equal l_used.
    upper->w_curline = chunk_at(a, 4);
    upper->w_curoff = 4;  // the end position
    lower->w_markline = chunk_at(a, 2);
    lower->w_markoff = 3;
  }
};

TEST_F(InvariantsTest, SoundStorePasses) { EXPECT_EQ(check_invariants(ed), ""); }

// One way to break a sound store. apply is a plain function pointer, so the lambdas capture
// nothing and get what they need as arguments; expect is searched for within the report.
struct Damage {
  const char* what;
  void (*apply)(Editor& ed, Buffer* a, Window* upper, Window* lower);
  const char* expect;  // part of the description
};

const Damage kDamages[] = {
    {"prev link", [](Editor&, Buffer* a, Window*, Window*) {
       chunk_at(a, 2)->l_prev = chunk_at(a, 0); }, "l_next/l_prev"},
    {"address chain", [](Editor&, Buffer* a, Window*, Window*) {
       // Chunk 3 now claims 13, but chunk 2 starts at 8 and holds 4 bytes, so 12 is due.
       chunk_at(a, 3)->l_addr += 1; }, "l_addr chain"},
    {"header in use", [](Editor&, Buffer* a, Window*, Window*) {
       a->b_header->l_used = 1; }, "header"},
    {"base address", [](Editor&, Buffer* a, Window*, Window*) {
       a->b_header->l_addr = 4; }, "base address"},
    {"used beyond the spare byte", [](Editor&, Buffer* a, Window*, Window*) {
       chunk_at(a, 1)->l_used = 6; }, "l_used"},
    {"second header", [](Editor&, Buffer* a, Window*, Window*) {
       chunk_at(a, 1)->l_size = 0; }, "l_size 0"},
    {"cursor on another ring", [](Editor& ed, Buffer*, Window* upper, Window*) {
       upper->w_curline = chunk_at(ed.store.buffer_list->b_next, 1); }, "cursor"},
    {"cursor at l_used mid-ring", [](Editor&, Buffer* a, Window* upper, Window*) {
       // Address 8 has to be named as chunk 2, offset 0; chunk 1, offset 4 is the same place in a
       // form that isn't allowed.
       upper->w_curline = chunk_at(a, 1);
       upper->w_curoff = 4; }, "cursor offset"},
    {"mark beyond the end", [](Editor&, Buffer*, Window*, Window* lower) {
       lower->w_markline = lower->w_buffer->b_header->l_prev;
       lower->w_markoff = 5; }, "mark offset"},
    {"top on the header with an offset", [](Editor&, Buffer* a, Window* upper, Window*) {
       upper->w_topline = a->b_header;
       upper->w_topoff = 1; }, "top"},
    {"saved cursor of an unshown buffer", [](Editor& ed, Buffer*, Window*, Window*) {
       Buffer* b = ed.store.buffer_list->b_next;
       b->b_curline = chunk_at(b, 2);
       b->b_curoff = 9; }, "saved cursor"},
    {"window count", [](Editor&, Buffer* a, Window*, Window*) {
       a->b_windows = 1; }, "b_windows"},
    {"list buffer shown but not counted", [](Editor& ed, Buffer* a, Window*, Window* lower) {
       // The window gets valid positions in the list buffer and no mark, and a's count is
       // corrected, so that the list's own count of 0 is the error left to find.
       Buffer* list = ed.store.list_buffer;
       lower->w_buffer = list;
       lower->w_topline = lower->w_curline = list->b_header->l_next;
       lower->w_markline = nullptr;
       a->b_windows = 1; }, "b_windows"},
    {"current buffer", [](Editor& ed, Buffer*, Window*, Window*) {
       ed.store.current_buffer = ed.store.buffer_list->b_next; }, "current_buffer"},
    {"gap between windows", [](Editor&, Buffer*, Window*, Window* lower) {
       // 13 + 10 ends at 23, just as 12 + 11 did, so only the gap above is wrong.
       lower->w_toprow = 13;
       lower->w_rows = 10; }, "tile"},
    {"last window too short", [](Editor&, Buffer*, Window*, Window* lower) {
       lower->w_rows = 10; }, "rows below them"},
    {"save buffer not last", [](Editor& ed, Buffer*, Window*, Window*) {
       // buffer_create links nothing, so the new buffer can be hung behind the save buffer by
       // hand.
       Buffer* extra = buffer_create(ed, "late");
       ed.store.save_buffer->b_next = extra; }, "save buffer"},
};

// A fresh store per case, damaged in one way.
class InvariantsDamage : public InvariantsTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(InvariantsDamage, IsReported) {
  const Damage& d = kDamages[GetParam()];
  SCOPED_TRACE(d.what);
  // The store must be sound first, or the report might not come from the damage.
  ASSERT_EQ(check_invariants(ed), "");
  d.apply(ed, a, upper, lower);
  std::string report = check_invariants(ed);
  EXPECT_NE(report.find(d.expect), std::string::npos) << report;
  // A buffer hung after the save buffer is not owned by the list: free it here.
  if (ed.store.save_buffer->b_next != nullptr) buffer_free(ed, ed.store.save_buffer->b_next);
}

// The count comes from the array, so a new entry gets its own test.
INSTANTIATE_TEST_SUITE_P(EachRule, InvariantsDamage,
                         ::testing::Range(size_t{0}, std::size(kDamages)));

}  // namespace
}  // namespace zimb::test
