// The undo history's reads and writes of a buffer's changed ranges.
#include "store/history_ranges.h"

#include <new>

#include "editor.h"
#include "store/line.h"

namespace zimb {

Addr ranges_offset(const Buffer* b, Addr at) {
  const Addr base = line_addr(b->b_header);
  return at >= base ? at - base : 0;
}

Ranges changed_within(const Buffer* b, Addr at, Addr len) {
  const Addr from = ranges_offset(b, at);
  try {
    Ranges now = b->b_changes.within(from, from + len);
    for (auto& [first, end] : now) {
      first -= from;
      end -= from;
    }
    return now;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::unique_ptr<Ranges> kept_ranges(Ranges&& ranges) {
  if (ranges.empty()) return nullptr;
  try {
    return std::make_unique<Ranges>(std::move(ranges));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void set_changed(Buffer* b, Addr at, Addr len, const Ranges& changed) {
  try {
    b->b_changes.set(ranges_offset(b, at), len, changed);
  } catch (const std::bad_alloc&) {
    b->b_changes.clear();
  }
}

}  // namespace zimb
