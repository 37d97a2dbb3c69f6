// The fixture of the window and buffer command tests: a whole editor on the
// scripted machine, buffers filled with chunks of chosen sizes, replies typed
// after a command, and the rows of the list buffer as text.
#pragma once
#include <string>
#include <vector>

#include "common/buffer_bytes.h"
#include "scripted_editor.h"
#include "store/buffer.h"
#include "store/line.h"
#include "store/position.h"

namespace zimb::test {

class StoreCommands : public ::testing::Test {
 protected:
  ScriptedEditor s;

  Buffer* cur() { return s.ed.store.current_buffer; }
  Window* win() { return s.ed.store.current_window; }
  Buffer* find(const std::string& name) { return buffer_find(s.ed, name, false); }

  // A command whose prompt is answered with reply, then Return.
  ScriptedEditor& command(const char* keys, const std::string& reply) {
    return s.keys(keys).type(reply).keys("Return");
  }

  // Appends chunks of the given sizes to b; byte i of the buffer is i & 0xFF.
  // Windows on b are left where they are (on the header, for a new buffer).
  void fill(Buffer* b, const std::vector<uint16_t>& chunks) {
    Addr at = buffer_end(b);
    for (uint16_t n : chunks) {
      Line* c = line_alloc(s.ed, b, n);
      ASSERT_NE(c, nullptr);
      for (uint16_t i = 0; i < n; ++i) c->l_data[i] = static_cast<uint8_t>(at + i);
      c->l_used = n;
      save_chunk(b, c);
      at += n;
    }
  }
  // Fills b with size bytes in chunks of `chunk` bytes (the last may be short).
  void fill(Buffer* b, uint32_t size, uint16_t chunk) {
    std::vector<uint16_t> chunks;
    for (uint32_t at = 0; at < size; at += chunk) {
      chunks.push_back(static_cast<uint16_t>(size - at < chunk ? size - at : chunk));
    }
    fill(b, chunks);
  }

  std::string list_text(int r) const { return list_row_text(s.ed, r); }
  int list_rows() const { return list_row_count(s.ed); }

  // Moves the current window's cursor to an address.
  void cursor_to(uint32_t addr) {
    movepos(win(), static_cast<int32_t>(addr), POS_CURSOR, Move::TO, Fit::GRID);
    reframe(win());
  }
};

}  // namespace zimb::test
