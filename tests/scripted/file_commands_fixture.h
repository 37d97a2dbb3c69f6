// The fixture of the file command tests: an editor on the scripted machine,
// a scratch directory, and helpers that read, change and grow the current
// buffer as edits would.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "common/buffer_bytes.h"
#include "row_format.h"
#include "scripted_editor.h"
#include "store/buffer.h"
#include "store/line.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {

inline std::vector<uint8_t> slice(const std::vector<uint8_t>& v, size_t from, size_t to) {
  return std::vector<uint8_t>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to));
}

class FileCommands : public ::testing::Test {
 protected:
  TempDir dir;
  ScriptedEditor s;
  std::vector<uint8_t> data = pattern_bytes(5000);  // 0x1388 bytes: one full chunk and 904

  // Both read paths (over a mapping, and chunk by chunk) make 4096-byte chunks.
  FileCommands() { s.ed.store.mapped_chunk_size = 4096; }

  Buffer* cur() { return s.ed.store.current_buffer; }
  Window* win() { return s.ed.store.current_window; }
  void set_mode(uint8_t mode) { win()->w_format = format_for(mode, RS_BYTE); }

  // A command whose prompt is answered with reply, then Return.
  ScriptedEditor& command(const char* keys, const std::string& reply) {
    return s.keys(keys).type(reply).keys("Return");
  }
  // Changes one byte of the current buffer as an edit would.
  void poke(uint32_t offset, uint8_t value) {
    Line* c = cur()->b_header->l_next;
    while (offset >= c->l_used) {
      offset -= c->l_used;
      c = c->l_next;
    }
    ASSERT_EQ(line_own(s.ed, cur(), c), TRUE);  // a chunk over the file's mapping copies its bytes first
    c->l_data[offset] = value;
    cur()->b_flags |= BF_CHANGED;
  }
  // Appends n bytes of value to the current buffer in one chunk.
  void append(uint16_t n, uint8_t value) {
    Line* c = line_alloc(s.ed, cur(), n);
    ASSERT_NE(c, nullptr);
    std::memset(c->l_data, value, n);
    c->l_used = n;
    save_chunk(cur(), c);
    cur()->b_flags |= BF_CHANGED;
  }
  int buffer_count() const {
    int n = 0;
    for (const Buffer* b = s.ed.store.buffer_list; b != nullptr; b = b->b_next) ++n;
    return n;
  }
};

}  // namespace zimb::test
