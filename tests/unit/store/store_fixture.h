// A small editor for store tests: buffers built from tiny chunks so that every
// walk crosses chunk boundaries, and windows set up by hand on the screen rows.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/buffer_bytes.h"
#include "common/window_setup.h"
#include "editor.h"
#include "platform/file_mapping.h"
#include "platform/scripted_machine.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/file_chunks.h"
#include "store/invariants.h"
#include "store/line.h"

namespace zimb::test {

// The index-th chunk of b's ring (0 is the first after the header).
inline Line* chunk_at(const Buffer* b, int index) {
  Line* p = b->b_header->l_next;
  while (index-- > 0) p = p->l_next;
  return p;
}

class StoreTest : public ::testing::Test {
 protected:
  ScriptedMachine machine;
  Editor ed{machine};

  // The echo line's text, without its trailing blanks.
  std::string echo_line() const {
    const auto& text = ed.screen.virtual_screen[static_cast<size_t>(ed.term.screen_rows - 1)].v_text;
    std::string s(text.begin(), text.end());
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  // A buffer at the head of buffer_list holding size bytes (byte i is i & 0xFF)
  // in full chunks of `chunk` bytes (the last may be short), the first at base
  // (kept in the header's l_addr as well, where edits renumber from). With
  // ZIMB_TEST_CHUNKS=file in the environment the chunks read a mapped file
  // holding those bytes instead of holding them, so every store test also
  // runs over file-backed chunks.
  Buffer* make_buffer(const std::string& name, uint32_t size, uint16_t chunk,
                      uint32_t base = 0) {
    return make_buffer_of(name, size, chunk, file_backed(), base);
  }

  // The same with chunks that read a mapped file (mapped) or hold their
  // bytes, whatever the environment says.
  Buffer* make_buffer_of(const std::string& name, uint32_t size, uint16_t chunk, bool mapped,
                         uint32_t base = 0) {
    Buffer* b = buffer_find(ed, name, true);
    EXPECT_NE(b, nullptr);
    if (mapped && size > 0) {
      std::vector<uint8_t> bytes(size);
      for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i);
      FileMapping* map = map_bytes(bytes);
      ed.store.mapped_chunk_size = chunk;
      EXPECT_EQ(append_mapped(ed, b, map, 0, size), TRUE);
    } else {
      for (uint32_t at = 0; at < size; at += chunk) {
        uint16_t used = static_cast<uint16_t>(size - at < chunk ? size - at : chunk);
        Line* c = line_alloc(ed, b, chunk);
        for (uint16_t i = 0; i < used; ++i) c->l_data[i] = static_cast<uint8_t>(at + i);
        c->l_used = used;
        save_chunk(b, c);
      }
    }
    b->b_header->l_addr = base;
    renumber(b->b_header);
    b->b_curline = b->b_header->l_next;
    return b;
  }

  static bool file_backed() {
    const char* kind = std::getenv("ZIMB_TEST_CHUNKS");
    return kind != nullptr && std::string(kind) == "file";
  }

  // A mapping of a temporary file holding the bytes (the file itself is
  // gone at once: the mapping keeps it).
  static FileMapping* map_bytes(const std::vector<uint8_t>& bytes) {
    char path[] = "/tmp/zimb-store-XXXXXX";
    const int fd = ::mkstemp(path);
    EXPECT_GE(fd, 0);
    ::unlink(path);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    FileMapping* map = file_mapping_make(fd, bytes.size());
    ::close(fd);
    EXPECT_NE(map, nullptr);
    return map;
  }

  Window* add_window(Buffer* b, const RowFormat* fmt, int toprow, int rows) {
    return test::add_window(ed, b, fmt, toprow, rows);
  }

  // One window over all the rows above the echo line.
  Window* only_window(Buffer* b, const RowFormat* fmt = format_hex_bytes()) {
    return add_window(b, fmt, 0, ed.term.screen_rows - 2);
  }
};

}  // namespace zimb::test
