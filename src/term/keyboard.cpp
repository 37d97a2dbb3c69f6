// Keyboard input and machine detection: which console this is, raw bytes with
// one byte of look-ahead, the Wang (1Fh) and IBM (00h) lead-in sequences, and
// each machine's table of special keys with their names and commands.
#include "term/keyboard.h"

#include "editor.h"
#include "platform/machine.h"
#include "term/echo.h"
#include "term/screen_output.h"

namespace zimb {

namespace {

constexpr uint8_t WANG_LEAD = 0x1F;
constexpr uint8_t IBM_LEAD = 0x00;
constexpr uint8_t CTL_G = 0x07;
constexpr auto PASTE_SCAN = static_cast<uint8_t>(PASTE_KEY_BYTES[1]);

// Wang keys: 1Fh then the key byte b, wang(b).
constexpr SpecialKey WANG_TABLE[] = {
    {wang(0x80), "bind-to-key", "Indent"},
    {wang(0x82), "window-reposition", "Center"},
    {wang(0x87), "mark-set", "Stop"},
    {wang(0x88), "search-forw", "Search"},
    {wang(0x89), "yank", "Replace"},
    {wang(0x8A), "copy-mark-to-cursor", "Copy"},
    {wang(0x8B), "delete-mark-to-cursor", "Move"},
    {wang(0x8C), "extended-command", "Command"},
    {wang(0x8D), "change-window-forw", "UpDown"},
    {wang(0x8F), "move-to-byte", "GoTo"},
    {wang(0x98), "search-again", "Sh-Search"},
    {wang(0x99), "replace", "Sh-Replace"},
    {wang(0x9D), "window-split", "Sh-UpDown"},
    {wang(0xC0), "move-back-line", "North"},
    {wang(0xC1), "move-forw-char", "East"},
    {wang(0xC2), "move-forw-line", "South"},
    {wang(0xC3), "move-back-char", "West"},
    {wang(0xC4), "display-byte-shift", "Home"},
    {wang(0xC6), "insert-toggle", "Insert"},
    {wang(0xC7), "delete-forw-char", "Delete"},
    {wang(0xC8), "move-back-page", "PrevPage"},
    {wang(0xC9), "move-forw-page", "NextPage"},
    {wang(0xD1), "move-forw-unit", "Sh-East"},
    {wang(0xD3), "move-back-unit", "Sh-West"},
    {wang(0xD5), "macro-execute", "Sh-Execute"},
    {wang(0xD7), "delete-forw-unit", "Sh-Delete"},
    {wang(0xD8), "move-to-begining", "Sh-PrevPage"},
    {wang(0xD9), "move-to-end", "Sh-NextPage"},
    {wang(0xE0), "abort-cmd", "Cancel"},
    {esc(wang(0xE0)), "abort-cmd", "Cancel"},
    {ctlx(wang(0xE0)), "abort-cmd", "Ctl-X Cancel"},
    {wang(0xE1), "help", "Help"},
    {wang(0xE3), "print-mark-to-cursor", "Print"},
    {wang(0xF1), "binding-for-key", "Sh-Help"},
    {0, nullptr, nullptr},
};

// PC keys: 00h then the BIOS scan code s, pc(s).
constexpr SpecialKey IBM_TABLE[] = {
    {pc(0x3B), "help", "F1"},
    {pc(0x3C), "mark-set", "F2"},
    {pc(0x3D), "search-forw", "F3"},
    {pc(0x3E), "search-again", "F4"},
    {pc(0x3F), "replace", "F5"},
    {pc(0x40), "yank", "F6"},
    {pc(0x41), "copy-mark-to-cursor", "F7"},
    {pc(0x42), "delete-mark-to-cursor", "F8"},
    {pc(0x43), "move-to-byte", "F9"},
    {pc(0x44), "abort-cmd", "F10"},
    {pc(0x54), "binding-for-key", "Sh-F1"},
    {pc(0x55), "file-read", "Sh-F2"},
    {pc(0x56), "file-save", "Sh-F3"},
    {pc(0x57), "file-visit", "Sh-F4"},
    {pc(0x58), "file-write", "Sh-F5"},
    {pc(0x59), "save-all-buffers", "Sh-F6"},
    {pc(0x5A), "buffer-set-file-name", "Sh-F7"},
    {pc(0x5B), "insert-file", "Sh-F8"},
    {pc(0x5C), "quit-save-all", "Sh-F9"},
    {pc(0x5D), "quit-no-save", "Sh-F10"},
    {pc(0x5E), "buffers-display", "Ctl-F1"},
    {pc(0x5F), "change-buffer", "Ctl-F2"},
    {pc(0x60), "kill-buffer", "Ctl-F3"},
    {pc(0x61), "change-to-next-buffer", "Ctl-F4"},
    {pc(0x62), "change-to-prev-buffer", "Ctl-F5"},
    {pc(0x63), "yank-buffer", "Ctl-F6"},
    {pc(0x64), "buffer-set-file-name", "Ctl-F7"},
    {pc(0x65), "insert-file", "Ctl-F8"},
    {pc(0x66), "quit-save-all", "Ctl-F9"},
    {pc(0x67), "quit-no-save", "Ctl-F10"},
    {pc(0x48), "move-back-line", "North"},
    {pc(0x4D), "move-forw-char", "East"},
    {pc(0x74), "move-forw-unit", "Ctl-East"},
    {pc(0x50), "move-forw-line", "South"},
    {pc(0x4B), "move-back-char", "West"},
    {pc(0x73), "move-back-unit", "Ctl-West"},
    {pc(0x49), "move-back-page", "PageUp"},
    {pc(0x47), "move-to-begining", "Home"},
    {pc(0x51), "move-forw-page", "PageDown"},
    {pc(0x4F), "move-to-end", "End"},
    {pc(0x52), "insert-toggle", "Insert"},
    {pc(0x53), "delete-forw-char", "Delete"},
    {pc(0x76), "change-window-forw", "Ctl-PageDown"},
    {pc(0x84), "change-window-back", "Ctl-PageUp"},
    {pc(0x72), "print-mark-to-cursor", "Ctl-Print"},
    {pc(0x0F), "move-forw-unit", "Sh-Tab"},
    {pc(0x0E), "undo", "Alt-Backspace"},
    {pc(0x85), "show-values", "F11"},
    {pc(0x86), "compare-forw", "F12"},
    {pc(0x88), "compare-back", "Sh-F12"},
    {pc(0x87), "structure-map", "Sh-F11"},
    {pc(0x68), "describe-key", "Alt-F1"},
    {0, nullptr, nullptr},
};

constexpr char WANG_SIGNATURE[4] = {'W', 'A', 'N', 'G'};
constexpr uint8_t PC_EMULATION = 0x11;

}  // namespace

// A Wang is known by its ROM signature; it runs as a PC when the console
// IOCTL answers 11h. Otherwise a BIOS model byte of FCh to FFh means a PC.
void detect_machine(Editor& ed) {
  Machine& m = *ed.machine;
  TermState& t = ed.term;
  t.is_wang = 1;
  t.is_ibm = 0;
  t.direct_video = 0;
  for (uint16_t i = 0; i < 4; ++i)
    if (m.peek(0xFC00, static_cast<uint16_t>(0x3FC2 + i)) != static_cast<uint8_t>(WANG_SIGNATURE[i])) t.is_wang = 0;
  if (t.is_wang) {
    t.direct_video = 1;
    uint8_t control = 0xFF;  // a failed query leaves this: no PC emulation
    m.dos_ioctl_receive(control);
    t.is_ibm = control == PC_EMULATION ? 1 : 0;
    return;
  }
  uint8_t model = m.peek(0xF000, 0xFFFE);
  if (model >= 0xFC) {
    t.direct_video = 1;
    t.is_ibm = 1;
  }
}

// Everything is laid out and drawn again at once, and a reply being typed is
// shown again where it was.
void screen_size_changed(Editor& ed) {
  tt_take_size(ed);
  ed.hooks.screen_resized(ed);
  echo_show_reply(ed);
}

// The key read ahead by a poll comes first; otherwise wait for one with
// Ctrl-Break checking on.
uint8_t tt_getc(Editor& ed) {
  if (ed.term.typeahead_key != 0) {
    auto c = static_cast<uint8_t>(ed.term.typeahead_key);
    ed.term.typeahead_key = 0;
    return c;
  }
  break_on(ed);
  while (!ed.machine->await_input()) {
    const std::vector<int> changed = ed.machine->take_file_changes();
    if (changed.empty()) {
      screen_size_changed(ed);
    } else {
      ed.hooks.files_changed(ed, changed);
    }
  }
  uint8_t c = ed.machine->dos_input_no_echo();
  break_off(ed);
  return c;
}

int tt_typeahead(Editor& ed) {
  if (ed.term.typeahead_key != 0) return 1;
  ed.term.typeahead_key = ed.machine->dos_direct_input();
  return ed.term.typeahead_key != 0 ? 1 : 0;
}

// Both lead-ins are understood on every console. The Wang keys CDh and DDh
// act as Esc. A paste's text is taken with its key, so that it cannot be
// mistaken for another paste's.
KeyCode get_raw_key(Editor& ed) {
  uint8_t c = tt_getc(ed);
  if (c == WANG_LEAD) {
    uint8_t b = tt_getc(ed);
    if (b == 0xCD || b == 0xDD) return 0x1B;
    return wang(b);
  }
  if (c == IBM_LEAD) {
    uint8_t s = tt_getc(ed);
    if (s == PASTE_SCAN) ed.term.paste = ed.machine->take_paste();
    return pc(s);
  }
  return c;
}

const SpecialKey* special_table(const Editor& ed) {
  if (ed.term.is_ibm) return IBM_TABLE;
  if (ed.term.is_wang) return WANG_TABLE;
  return nullptr;
}

const char* special_name(const Editor& ed, KeyCode code) {
  const SpecialKey* row = special_table(ed);
  if (row == nullptr) return nullptr;
  for (; row->code != 0; ++row)
    if (row->code == code) return row->name;
  return nullptr;
}

bool poll_abort(Editor& ed) {
  if (tt_typeahead(ed) == 0) return false;
  return tt_getc(ed) == CTL_G;
}

bool key_waiting(Editor& ed) { return ed.term.typeahead_key != 0 || ed.machine->dos_input_status(); }

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t CTL_X = 0x18;
constexpr uint8_t CTL_BACKSLASH = 0x1C;
constexpr uint8_t CTL_CARET = 0x1E;

// Drops the bytes of the key that follows a prefix, as far as they have
// arrived: a terminal sequence (Esc [ or Esc O, parameters, one final byte),
// a lead byte with its second byte, or one more key after another prefix.
void drop_rest(Editor& ed, uint8_t first) {
  if (first == IBM_LEAD || first == WANG_LEAD) {
    if (key_waiting(ed) && tt_getc(ed) == PASTE_SCAN && first == IBM_LEAD) (void)ed.machine->take_paste();  // dropped too
    return;
  }
  if (first != ESC && first != CTL_X && first != CTL_BACKSLASH && first != CTL_CARET) return;
  if (!key_waiting(ed)) return;
  const uint8_t next = tt_getc(ed);
  if (first == ESC && (next == '[' || next == 'O')) {
    while (key_waiting(ed)) {
      const uint8_t b = tt_getc(ed);
      if (b < 0x20 || b > 0x3F) return;  // the final byte ends the sequence
    }
    return;
  }
  drop_rest(ed, next);
}

}  // namespace

bool take_key_is_abort(Editor& ed) {
  const uint8_t c = tt_getc(ed);
  if (c == CTL_G) return true;
  drop_rest(ed, c);
  return false;
}

}  // namespace zimb
