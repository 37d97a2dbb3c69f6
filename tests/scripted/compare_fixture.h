// Two windows for the compare tests: A, the upper and current one, on buffer
// "a", and B, the lower one, on "main", each loaded with bytes in chunks of
// chosen sizes.
#pragma once
#include <algorithm>
#include <vector>

#include "edit_fixture.h"

namespace zimb::test {

// Byte i holds (i - shift) & 0xFF: from address x + shift these bytes equal
// the counting bytes from address x.
inline Bytes shifted(size_t n, size_t shift) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i - shift);
  return b;
}

// An editor with two windows: A, the upper and current one, on buffer "a",
// and B, the lower one, on "main".
struct TwoWindows {
  ScriptedEditor s;

  explicit TwoWindows(Colors colors = Colors::Off) : s(ConsoleKind::Ansi, {}, {}, colors) {
    s.keys("Esc,G").type("a").keys("Return").run();
  }

  Window* a() { return s.ed.store.window_list; }
  Window* b() { return a()->w_next; }

  // Gives the window's buffer these bytes, in chunks whose sizes go round the
  // list, and puts the window's cursor on `at` (not aligned) in view.
  void load(Window* w, const Bytes& bytes, const std::vector<uint16_t>& chunks, uint32_t at) {
    size_t done = 0;
    for (size_t k = 0; done < bytes.size(); ++k) {
      const size_t n = std::min<size_t>(chunks[k % chunks.size()], bytes.size() - done);
      Line* c = line_alloc(s.ed, w->w_buffer, static_cast<uint16_t>(n));
      ASSERT_NE(c, nullptr);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(done), n, c->l_data);
      c->l_used = static_cast<uint16_t>(n);
      save_chunk(w->w_buffer, c);
      done += n;
    }
    movepos(w, 0, POS_TOP, Move::TO, Fit::EXACT);
    movepos(w, static_cast<int32_t>(at), POS_CURSOR, Move::TO, Fit::EXACT);
    reframe(w);
  }
};

}  // namespace zimb::test
