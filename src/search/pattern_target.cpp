// The pattern being typed as an editing target. Its positions are offsets
// into the record (the cursor and the first byte shown); moves keep to the
// unit grid and the record's length as a window's do to its buffer's.
#include "search/pattern_target.h"

#include <algorithm>
#include <cstring>

#include "editor.h"
#include "row_format.h"
#include "search/pattern_entry.h"
#include "search/search_state.h"

namespace zimb {

namespace {

// Moves an offset within [0, end] as movepos moves a window's position: true
// when it reached the place asked for and that place holds a byte.
bool move_offset(uint16_t& pos, int64_t n, Move how, Fit fit, int64_t step, int64_t end) {
  int64_t target = how == Move::BY ? int64_t{pos} + n : n;
  bool result = true;
  if (fit == Fit::GRID) result = grid_fit(target, step, 0, end);
  pos = static_cast<uint16_t>(std::clamp<int64_t>(target, 0, end));
  return result && target >= 0 && target < end;
}

// The pattern's one row as reframe_frame sees it.
struct PatternFrame {
  PatternCursor& c;
  int64_t end;
  const RowFormat* format() const { return c.format; }
  int64_t rows() const { return 1; }
  int64_t shift() const { return 0; }
  int64_t top() const { return c.topoff; }
  int64_t cursor() const { return c.curoff; }
  void move_top(int64_t n, Move how, Fit fit) { (void)move_offset(c.topoff, n, how, fit, c.format->r_align, end); }
};

}  // namespace

PatternTarget::PatternTarget(Editor& ed) : ed_(ed), ps_(ed.pattern) {}

Line* PatternTarget::record() const { return record_ == Record::MASK ? ps_.current_mask : ps_.current_pattern; }

const RowFormat* PatternTarget::format() const { return ps_.cursor.format; }
void PatternTarget::set_format(const RowFormat* format) { ps_.cursor.format = format; }
uint8_t PatternTarget::swap() const { return ps_.cursor.swap; }
void PatternTarget::set_swap(uint8_t swap) { ps_.cursor.swap = swap; }
int8_t& PatternTarget::unitpos() { return ps_.cursor.unitpos; }
Addr PatternTarget::cursor() const { return ps_.cursor.curoff; }
Addr PatternTarget::end() const { return record()->l_used; }

bool PatternTarget::move(int64_t n, Move how, Fit fit) {
  return move_offset(ps_.cursor.curoff, n, how, fit, int64_t{format()->r_size} + 1, record()->l_used);
}

void PatternTarget::move_top(int64_t n, Move how, Fit fit) {
  (void)move_offset(ps_.cursor.topoff, n, how, fit, format()->r_align, record()->l_used);  // held at the ends
}

void PatternTarget::reframe() {
  PatternFrame frame{ps_.cursor, record()->l_used};
  (void)reframe_frame(frame);  // the prompt is drawn anew whatever moved
}

int PatternTarget::read(uint8_t* out, int n) const {
  if (n <= 0) return 0;
  const Line* r = record();
  const int count = std::clamp(int{r->l_used} - int{ps_.cursor.curoff}, 0, n);
  std::memcpy(out, r->l_data + ps_.cursor.curoff, static_cast<size_t>(count));
  std::memset(out + count, 0, static_cast<size_t>(n - count));
  return count;
}

void PatternTarget::put(Addr at, const uint8_t* bytes, int n) {
  Line* r = record();
  if (at >= r->l_used || n <= 0) return;
  std::memcpy(r->l_data + at, bytes, std::min<size_t>(static_cast<size_t>(n), r->l_used - at));
}

// Inserts at the cursor as much as the record has room for (the entry cuts
// the pattern to its longest after the key); the cursor ends after it.
Result PatternTarget::insert(Addr n, uint8_t byte) {
  Line* r = record();
  uint16_t& at = ps_.cursor.curoff;
  const auto count = static_cast<uint16_t>(std::min<Addr>(n, Addr{r->l_size} - std::min(r->l_size, r->l_used)));
  if (count == 0) return TRUE;
  std::memmove(r->l_data + at + count, r->l_data + at, r->l_used - at);
  std::memset(r->l_data + at, byte, count);
  r->l_used = static_cast<uint16_t>(r->l_used + count);
  at = static_cast<uint16_t>(at + count);
  return TRUE;
}

// Deletes from the cursor on, cut at the end; the bytes go nowhere.
Result PatternTarget::remove(Addr n, bool) {
  Line* r = record();
  const uint16_t at = ps_.cursor.curoff;
  if (at >= r->l_used) return TRUE;
  const auto count = static_cast<uint16_t>(std::min<Addr>(n, r->l_used - at));
  std::memmove(r->l_data + at, r->l_data + at + count, r->l_used - at - count);
  r->l_used = static_cast<uint16_t>(r->l_used - count);
  return TRUE;
}

bool PatternTarget::switch_pair() {
  if (ps_.mode != PatternMode::REPLACE) return false;
  togglepattern(ed_);
  return true;
}

void PatternTarget::overwrite(Addr n, uint8_t byte) {
  Line* r = record();
  uint16_t& at = ps_.cursor.curoff;
  if (at >= r->l_used) return;
  const auto count = static_cast<uint16_t>(std::min<Addr>(n, r->l_used - at));
  std::memset(r->l_data + at, byte, count);
  at = static_cast<uint16_t>(at + count);
}

}  // namespace zimb
