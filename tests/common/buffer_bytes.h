// The bytes of a buffer as the tests read and build them, shared by the unit
// and scripted tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/store_state.h"

namespace zimb::test {

// Every byte of b's ring, chunk after chunk; a gap's from the mapping it
// reads, so that looking makes no records.
inline std::vector<uint8_t> contents(const Buffer* b) {
  std::vector<uint8_t> out;
  for (const Line* c = b->b_header->l_next; c != b->b_header; c = c->l_next)
    out.insert(out.end(), c->l_data, c->l_data + line_span(c));
  return out;
}

// n bytes counting up from 0 (byte i is i & 0xFF).
inline std::vector<uint8_t> counting(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i);
  return v;
}

}  // namespace zimb::test
