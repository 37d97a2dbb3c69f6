// Reading and naming keys. Prefix keys fold into the high bits of one code:
// Esc adds KEY_ESC, Ctl-X adds KEY_CTLX, Ctl-^ makes the next key a control
// key and Ctl-\ a control key after Esc; Esc [ x is a terminal function key.
#include "core/keys.h"

#include <array>

#include "editor.h"
#include "term/keyboard.h"

namespace zimb {

namespace {

constexpr std::array<uint8_t, 256> make_char_class() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = CC_CONTROL;
  t[0x7F] = CC_CONTROL;
  for (int c : {0x24, 0x27, 0x5F, 0xDF}) t[c] = CC_WORD;
  for (int c = '0'; c <= '9'; ++c) t[c] = CC_WORD;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = CC_WORD | CC_UPPER;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = CC_WORD | CC_LOWER;
  for (int c = 0xC0; c <= 0xDD; ++c)
    if (c != 0xD0) t[c] = CC_WORD | CC_UPPER;
  for (int c = 0xE0; c <= 0xFD; ++c)
    if (c != 0xF0) t[c] = CC_WORD | CC_LOWER;
  return t;
}

constexpr std::array<uint8_t, 256> CHAR_CLASS = make_char_class();

// A raw byte after a prefix or at the start: the prefix bytes nest.
KeyCode fold_prefixes(Editor& ed, KeyCode c) {
  if (c == 0x1B) return get_prefixed(ed, KEY_ESC);
  if (c == 0x1E) return get_prefixed(ed, KEY_CTL);
  if (c == 0x1C) return get_prefixed(ed, KEY_CTL | KEY_ESC);
  if (c < 0x20) return static_cast<KeyCode>((c + 0x40) | KEY_CTL);
  return c;
}

}  // namespace

uint8_t char_class(uint8_t c) { return CHAR_CLASS[c]; }

KeyCode get_prefixed(Editor& ed, KeyCode bits) {
  KeyCode c = fold_prefixes(ed, get_raw_key(ed));
  // After a prefix, letters fold to upper case; special keys never do.
  if (c < 0x100 && (char_class(static_cast<uint8_t>(c)) & CC_LOWER)) c = static_cast<KeyCode>(c - 0x20);
  return static_cast<KeyCode>(c | bits);
}

KeyCode get_key(Editor& ed) {
  KeyCode c = get_raw_key(ed);
  if (c == 0x1B) {
    c = get_prefixed(ed, KEY_ESC);
    if ((c & 0xFF) == '[') c = get_prefixed(ed, KEY_FN);
  } else {
    c = fold_prefixes(ed, c);
  }
  if (c == KEY_CTL_X) c = get_prefixed(ed, KEY_CTLX);
  return c;
}

std::string key_name(const Editor& ed, KeyCode code) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string name;
  if ((code & KEY_FN) == KEY_FN) {
    name = "FN,";
    name += static_cast<char>(code & 0xFF);
    return name;
  }
  if (code == KEY_PASTE) return "Paste";  // the terminal's paste, on every console
  if (code & KEY_SPECIAL) {
    const char* special = special_name(ed, code);
    // The PC's Ctl-@ has no row of its own among the special keys.
    if (special == nullptr && (code & ~KEY_ESC) == KEY_PC_CTL_AT) special = "Ctl-@";
    if (special == nullptr) return name;
    if (code & KEY_ESC) name = "Esc,";
    return name + special;
  }
  if (code & KEY_CTLX) name += "Ctl-X,";
  if (code & KEY_ESC) name += "Esc,";
  code &= static_cast<KeyCode>(~(KEY_CTLX | KEY_ESC));
  switch (code) {
    case KEY_TAB: return name + "Tab";
    case KEY_RETURN: return name + "Return";
    case KEY_BACKSPACE: return name + "Backspace";
    case 0x20: return name + "Space";
    case KEY_RUBOUT: return name + "Rubout";
    default: break;
  }
  if (code & KEY_CTL) name += "Ctl-";
  const uint8_t low = static_cast<uint8_t>(code & 0xFF);
  if (low >= 0x20 && low <= 0x7E) {
    name += static_cast<char>(low);
  } else {
    name += HEX[low >> 4];
    name += HEX[low & 0xF];
  }
  return name;
}

}  // namespace zimb
