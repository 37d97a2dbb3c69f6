// The mode line: the fields of each kind of window, and the names sharing
// the room the fields after them leave.
#include "display/mode_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/ring.h"
#include "term/screen_output.h"
#include "unit/display/screen_fixture.h"

namespace zimb::test {
namespace {

struct ModeCase {
  const char* what;
  std::function<Window*(ScreenRig&)> make;
  std::string expected;
};

Window* hex_window(ScreenRig& rig, const std::string& name = "main", const RowFormat* fmt = format_hex_bytes()) {
  Buffer* b = rig.make_buffer(name, counting(256));
  return rig.add_window(b, fmt, 0, 10);
}

const std::string kPlainTail = " [RW]    CURSOR=00000000, 1   HEX 8   0";

std::vector<ModeCase> mode_cases() {
  return {
      {"hex bytes, short names", [](ScreenRig& rig) { return hex_window(rig); },
       "ZIMB  O main         File:             " + kPlainTail},
      {"binary bytes leave the size blank",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig, "bin", format_for(RT_BINARY, RS_BYTE));
         w->w_buffer->b_fname = "x.bin";
         ScreenRig::put_cursor(w, 5);
         return w;
       },
       "ZIMB  O bin          File: x.bin        [RW]    CURSOR=00000005, 7   BIN     0"},
      {"hex words swapped with shift 1",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig, "main", format_for(RT_HEX, RS_WORD));
         w->w_swap = 1;
         w->w_shift = 1;
         ScreenRig::put_cursor(w, 3);
         return w;
       },
       "ZIMB  O main         File:              [RW]    CURSOR=00000003, 3   HEX 16 S1"},
      {"decimal words, second digit",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig, "main", format_for(RT_DECIMAL, RS_WORD));
         ScreenRig::put_cursor(w, 16);
         w->w_unitpos = 1;
         return w;
       },
       "ZIMB  O main         File:              [RW]    CURSOR=00000016, 3   DEC 16  0"},
      {"octal double words",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig, "main", format_for(RT_OCTAL, RS_DWORD));
         ScreenRig::put_cursor(w, 8);
         return w;
       },
       "ZIMB  O main         File:              [RW]    CURSOR=00000010,12 OCTAL 32  0"},
      {"ebcdic", [](ScreenRig& rig) { return hex_window(rig, "main", format_for(RT_EBCDIC, RS_BYTE)); },
       "ZIMB  O main         File:              [RW]    CURSOR=00000000,  EBCDIC     0"},
      {"changed, truncated, read-only, insert mode: no auto-save on read-only",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig);
         w->w_buffer->b_flags = BF_CHANGED | BF_TRUNCATED | BF_READONLY | BF_SIZELOCK;
         rig.ed.store.insert_mode = true;
         rig.ed.store.auto_save_on = 1;
         return w;
       },
       "ZIMB?*I main         File:              [RO]    CURSOR=00000000, 1   HEX 8   0"},
      {"size-locked with auto-save",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig);
         w->w_buffer->b_flags = BF_SIZELOCK;
         rig.ed.store.auto_save_on = 1;
         return w;
       },
       "ZIMB  O main         File:              [WL][AU]CURSOR=00000000, 1   HEX 8   0"},
      {"auto-save needs a buffer name",
       [](ScreenRig& rig) {
         rig.ed.store.auto_save_on = 1;
         return hex_window(rig, "");
       },
       "ZIMB  O              File:             " + kPlainTail},
      {"a 13-character file name pushes the fields one column",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig);
         w->w_buffer->b_fname = "abcdefghi.bin";
         return w;
       },
       "ZIMB  O main         File: abcdefghi.bin" + kPlainTail},
      {"a long file name keeps its end after a '$', the fields after it stay whole",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig);
         w->w_buffer->b_fname = "/srv/images/" + std::string(30, 'f') + "/disk.img";
         return w;
       },
       "ZIMB  O main         File: $ffff/disk.img [RW]    CURSOR=00000000, 1   HEX 8   0"},
      {"a file name just fits in the two spare columns",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig);
         w->w_buffer->b_fname = std::string(14, 'f');
         return w;
       },
       "ZIMB  O main         File: ffffffffffffff [RW]    CURSOR=00000000, 1   HEX 8   0"},
      {"a buffer name of 13 characters leaves the file name the rest",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig, "a-long-buffer");
         w->w_buffer->b_fname = "/data/a-long-buffer-name.bin";
         return w;
       },
       "ZIMB  O a-long-buffer File: $fer-name.bin [RW]    CURSOR=00000000, 1   HEX 8   0"},
      {"a buffer name of caret pairs takes what a short file name leaves, pairs whole",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig, std::string(13, '\x02'));
         w->w_buffer->b_fname = "x";
         return w;
       },
       "ZIMB  O $^B^B^B^B^B^B  File: x            [RW]    CURSOR=00000000, 1   HEX 8   0"},
      {"a control byte counts as its caret pair",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig);
         w->w_buffer->b_fname = std::string(20, 'f') + "\x01z";
         return w;
       },
       "ZIMB  O main         File: $ffffffffff^Az [RW]    CURSOR=00000000, 1   HEX 8   0"},
      {"a caret pair is never cut in two",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig);
         w->w_buffer->b_fname = std::string(20, 'f') + "\x01" + std::string(12, 'z');
         return w;
       },
       "ZIMB  O main         File: $zzzzzzzzzzzz  [RW]    CURSOR=00000000, 1   HEX 8   0"},
      {"a large address in octal: the names give way to every digit",
       [](ScreenRig& rig) {
         Window* w = hex_window(rig, "image.bin", format_for(RT_OCTAL, RS_BYTE));
         w->w_buffer->b_fname = "/dev/disk/by-id/image.bin";
         w->w_buffer->b_header->l_addr = 0x7FFFFFFFFFFFF000u;
         renumber(w->w_buffer->b_header);
         return w;
       },
       "ZIMB  O $e.bin File: $ge.bin [RW]    CURSOR=777777777777777770000, 2 OCTAL 8   0"},
      {"the list buffer",
       [](ScreenRig& rig) {
         Buffer* list = buffer_create(rig.ed, "");
         rig.ed.store.list_buffer = list;
         list->b_fname = "^";
         return rig.add_window(list, format_text(), 0, 10);
       },
       "ZIMB  O Buffer List "},
  };
}

TEST(ModeLine, FieldsForEachKindOfWindow) {
  for (const ModeCase& c : mode_cases()) {
    SCOPED_TRACE(c.what);
    ScreenRig rig;
    rig.ed.store.insert_mode = false;
    Window* w = c.make(rig);
    mode_line(rig.ed, w);
    EXPECT_EQ(rig.virtual_text(10), padded(c.expected));
    const VideoRow& v = rig.ed.screen.virtual_screen[10];
    EXPECT_EQ(v.v_color, w == rig.ed.store.current_window ? ATTR_BOLD_INVERSE : 2);
    EXPECT_TRUE(v.v_flags & VFCHG);
  }
}

TEST(ModeLine, ShortNamesPutTheCursorFieldAtColumn48) {
  ScreenRig rig;
  Window* w = hex_window(rig);
  mode_line(rig.ed, w);
  EXPECT_EQ(rig.virtual_text(10).find("CURSOR="), 48u);
}

}  // namespace
}  // namespace zimb::test
