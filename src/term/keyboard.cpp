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

// Wang keys: 1Fh then the key byte b, code 100h + b.
constexpr SpecialKey WANG_TABLE[] = {
    {0x180, "bind-to-key", "Indent"},
    {0x182, "window-reposition", "Center"},
    {0x187, "mark-set", "Stop"},
    {0x188, "search-forw", "Search"},
    {0x189, "yank", "Replace"},
    {0x18A, "copy-mark-to-cursor", "Copy"},
    {0x18B, "delete-mark-to-cursor", "Move"},
    {0x18C, "extended-command", "Command"},
    {0x18D, "change-window-forw", "UpDown"},
    {0x18F, "move-to-byte", "GoTo"},
    {0x198, "search-again", "Sh-Search"},
    {0x199, "replace", "Sh-Replace"},
    {0x19D, "window-split", "Sh-UpDown"},
    {0x1C0, "move-back-line", "North"},
    {0x1C1, "move-forw-char", "East"},
    {0x1C2, "move-forw-line", "South"},
    {0x1C3, "move-back-char", "West"},
    {0x1C4, "display-byte-shift", "Home"},
    {0x1C6, "insert-toggle", "Insert"},
    {0x1C7, "delete-forw-char", "Delete"},
    {0x1C8, "move-back-page", "PrevPage"},
    {0x1C9, "move-forw-page", "NextPage"},
    {0x1D1, "move-forw-unit", "Sh-East"},
    {0x1D3, "move-back-unit", "Sh-West"},
    {0x1D5, "macro-execute", "Sh-Execute"},
    {0x1D7, "delete-forw-unit", "Sh-Delete"},
    {0x1D8, "move-to-begining", "Sh-PrevPage"},
    {0x1D9, "move-to-end", "Sh-NextPage"},
    {0x1E0, "abort-cmd", "Cancel"},
    {0x3E0, "abort-cmd", "Cancel"},
    {0x5E0, "abort-cmd", "Ctl-X Cancel"},
    {0x1E1, "help", "Help"},
    {0x1E3, "print-mark-to-cursor", "Print"},
    {0x1F1, "binding-for-key", "Sh-Help"},
    {0, nullptr, nullptr},
};

// PC keys: 00h then the BIOS scan code s, code 480h OR s.
constexpr SpecialKey IBM_TABLE[] = {
    {0x4BB, "help", "F1"},
    {0x4BC, "mark-set", "F2"},
    {0x4BD, "search-forw", "F3"},
    {0x4BE, "search-again", "F4"},
    {0x4BF, "replace", "F5"},
    {0x4C0, "yank", "F6"},
    {0x4C1, "copy-mark-to-cursor", "F7"},
    {0x4C2, "delete-mark-to-cursor", "F8"},
    {0x4C3, "move-to-byte", "F9"},
    {0x4C4, "abort-cmd", "F10"},
    {0x4D4, "binding-for-key", "Sh-F1"},
    {0x4D5, "file-read", "Sh-F2"},
    {0x4D6, "file-save", "Sh-F3"},
    {0x4D7, "file-visit", "Sh-F4"},
    {0x4D8, "file-write", "Sh-F5"},
    {0x4D9, "save-all-buffers", "Sh-F6"},
    {0x4DA, "buffer-set-file-name", "Sh-F7"},
    {0x4DB, "insert-file", "Sh-F8"},
    {0x4DC, "quit-save-all", "Sh-F9"},
    {0x4DD, "quit-no-save", "Sh-F10"},
    {0x4DE, "buffers-display", "Ctl-F1"},
    {0x4DF, "change-buffer", "Ctl-F2"},
    {0x4E0, "kill-buffer", "Ctl-F3"},
    {0x4E1, "change-to-next-buffer", "Ctl-F4"},
    {0x4E2, "change-to-prev-buffer", "Ctl-F5"},
    {0x4E3, "yank-buffer", "Ctl-F6"},
    {0x4E4, "buffer-set-file-name", "Ctl-F7"},
    {0x4E5, "insert-file", "Ctl-F8"},
    {0x4E6, "quit-save-all", "Ctl-F9"},
    {0x4E7, "quit-no-save", "Ctl-F10"},
    {0x4C8, "move-back-line", "North"},
    {0x4CD, "move-forw-char", "East"},
    {0x4F4, "move-forw-unit", "Ctl-East"},
    {0x4D0, "move-forw-line", "South"},
    {0x4CB, "move-back-char", "West"},
    {0x4F3, "move-back-unit", "Ctl-West"},
    {0x4C9, "move-back-page", "PageUp"},
    {0x4C7, "move-to-begining", "Home"},
    {0x4D1, "move-forw-page", "PageDown"},
    {0x4CF, "move-to-end", "End"},
    {0x4D2, "insert-toggle", "Insert"},
    {0x4D3, "delete-forw-char", "Delete"},
    {0x4F6, "change-window-forw", "Ctl-PageDown"},
    {0x484, "change-window-back", "Ctl-PageUp"},
    {0x4F2, "print-mark-to-cursor", "Ctl-Print"},
    {0x48F, "move-forw-unit", "Sh-Tab"},
    {0x48E, "undo", "Alt-Backspace"},
    {0x485, "show-values", "F11"},
    {0x486, "compare-forw", "F12"},
    {0x488, "compare-back", "Sh-F12"},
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

namespace {

// The console's screen took a new size while the editor waited for a key:
// everything is laid out and drawn again at once, and a reply being typed
// is shown again where it was.
void screen_size_changed(Editor& ed) {
  tt_take_size(ed);
  ed.hooks.screen_resized(ed);
  echo_show_reply(ed);
}

}  // namespace

// The key read ahead by a poll comes first; otherwise wait for one with
// Ctrl-Break checking on.
uint8_t tt_getc(Editor& ed) {
  if (ed.term.typeahead_key != 0) {
    auto c = static_cast<uint8_t>(ed.term.typeahead_key);
    ed.term.typeahead_key = 0;
    return c;
  }
  break_on(ed);
  while (!ed.machine->await_input()) screen_size_changed(ed);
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
// act as Esc.
KeyCode get_raw_key(Editor& ed) {
  uint8_t c = tt_getc(ed);
  if (c == WANG_LEAD) {
    uint8_t b = tt_getc(ed);
    if (b == 0xCD || b == 0xDD) return 0x1B;
    return static_cast<KeyCode>(0x100 + b);
  }
  if (c == IBM_LEAD) {
    uint8_t s = tt_getc(ed);
    return static_cast<KeyCode>(0x480 | s);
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
    if (key_waiting(ed)) tt_getc(ed);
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
