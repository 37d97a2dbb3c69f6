// An editor on a scripted console for screen tests: the display opened, and
// buffers of given bytes with windows placed by hand on the screen rows.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/screen.h"
#include "common/buffer_bytes.h"
#include "common/window_setup.h"
#include "editor.h"
#include "platform/scripted_machine.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/line.h"
#include "store/position.h"

namespace zimb::test {

// The console flags machine detection sets for each kind.
inline void set_console(Editor& ed, ConsoleKind kind) {
  ed.term.is_ibm = kind == ConsoleKind::Ibm || kind == ConsoleKind::WangPc ? 1 : 0;
  ed.term.is_wang = kind == ConsoleKind::Wang || kind == ConsoleKind::WangPc ? 1 : 0;
  ed.term.direct_video = kind == ConsoleKind::Ansi ? 0 : 1;
}

class ScreenRig {
 public:
  explicit ScreenRig(ConsoleKind kind = ConsoleKind::Ansi) : machine(kind), ed(machine) {
    set_console(ed, kind);
    vt_init(ed);
  }

  ScriptedMachine machine;
  Editor ed;

  // A buffer in buffer_list holding the bytes, in chunks of `chunk` bytes.
  Buffer* make_buffer(const std::string& name, const std::vector<uint8_t>& bytes, uint16_t chunk = 4096) {
    Buffer* b = buffer_find(ed, name, true);
    EXPECT_NE(b, nullptr);
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      size_t used = bytes.size() - at < chunk ? bytes.size() - at : chunk;
      Line* c = line_alloc(ed, b, chunk);
      for (size_t i = 0; i < used; ++i) c->l_data[i] = bytes[at + i];
      c->l_used = static_cast<uint16_t>(used);
      save_chunk(b, c);
    }
    return b;
  }

  // A window placed by hand (test::add_window), asking for a full redraw.
  Window* add_window(Buffer* b, const RowFormat* fmt, int toprow, int rows) {
    Window* w = test::add_window(ed, b, fmt, toprow, rows);
    w->w_flags = WF_HARD | WF_MODE;
    return w;
  }

  // Puts a window's cursor on an address (no grid alignment).
  static void put_cursor(Window* w, uint32_t addr) {
    Line* c = w->w_buffer->b_header->l_next;
    while (c->l_next->l_size != 0 && addr >= line_addr(c) + c->l_used) c = c->l_next;
    w->w_curline = c;
    w->w_curoff = static_cast<uint16_t>(addr - line_addr(c));
  }

  std::string virtual_text(int row) const {
    const auto& t = ed.screen.virtual_screen[static_cast<size_t>(row)].v_text;
    return std::string(t.begin(), t.end());
  }
};

// Text padded with blanks to the 80 columns of a row.
inline std::string padded(std::string s) {
  s.resize(SCREEN_COLS, ' ');
  return s;
}

}  // namespace zimb::test
