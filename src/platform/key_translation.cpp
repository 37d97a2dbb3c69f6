// Terminal key sequences to console key bytes. A sequence is read whole: CSI
// (ESC [ parameters intermediates final), SS3 (ESC O [modifier] final), and
// the OSC and DCS strings to their terminator; its parameters give the key and
// the xterm modifier (1 + Shift 1, Alt 2, Ctrl 4). One table maps each key and
// modifier to its PC scan code and its Wang key byte; a sequence it does not
// map is one unknown key.
#include "platform/key_translation.h"

#include <cstdint>
#include <vector>

namespace zimb {

namespace {

constexpr char ESC = 0x1B;
constexpr char BACKSPACE = 0x08;
constexpr char RUBOUT = 0x7F;
constexpr char UNIT_SEPARATOR = 0x1F;  // Ctl-_
constexpr char BEL = 0x07;

enum class TermKey : uint8_t {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Right, Left, Home, End, PageUp, PageDown, Insert, Delete, BackTab,
};

constexpr uint8_t NONE = 0;
constexpr uint8_t SHIFT = 1;
constexpr uint8_t ALT = 2;
constexpr uint8_t CTRL = 4;

struct KeyRow {
  TermKey key;
  uint8_t mods;
  uint8_t ibm_scan;   // 00h + this on the PC; 0: none
  uint8_t wang_byte;  // 1Fh + this on the Wang; 0: none
};

// On the PC, Shift does not change the scan code of a cursor key. The Wang's
// shifted keys are the key byte + 10h. Wang function keys follow the PC's
// F-key commands where they can: F1 Help, F2 Stop (mark), F3 Search, F4
// Replace, F5 Copy, F6 Move, F7 Command, F8 GoTo, F9 Print, F10 Cancel,
// F11 Indent, F12 Center; End is Execute; Ctrl-PageDown is UpDown.
constexpr KeyRow KEY_TABLE[] = {
    {TermKey::F1, NONE, 0x3B, 0xE1},    {TermKey::F1, SHIFT, 0x54, 0xF1},
    {TermKey::F1, CTRL, 0x5E, 0},       {TermKey::F1, ALT, 0x68, 0},
    {TermKey::F2, NONE, 0x3C, 0x87},    {TermKey::F2, SHIFT, 0x55, 0x97},
    {TermKey::F2, CTRL, 0x5F, 0},       {TermKey::F2, ALT, 0x69, 0},
    {TermKey::F3, NONE, 0x3D, 0x88},    {TermKey::F3, SHIFT, 0x56, 0x98},
    {TermKey::F3, CTRL, 0x60, 0},       {TermKey::F3, ALT, 0x6A, 0},
    {TermKey::F4, NONE, 0x3E, 0x89},    {TermKey::F4, SHIFT, 0x57, 0x99},
    {TermKey::F4, CTRL, 0x61, 0},       {TermKey::F4, ALT, 0x6B, 0},
    {TermKey::F5, NONE, 0x3F, 0x8A},    {TermKey::F5, SHIFT, 0x58, 0x9A},
    {TermKey::F5, CTRL, 0x62, 0},       {TermKey::F5, ALT, 0x6C, 0},
    {TermKey::F6, NONE, 0x40, 0x8B},    {TermKey::F6, SHIFT, 0x59, 0x9B},
    {TermKey::F6, CTRL, 0x63, 0},       {TermKey::F6, ALT, 0x6D, 0},
    {TermKey::F7, NONE, 0x41, 0x8C},    {TermKey::F7, SHIFT, 0x5A, 0x9C},
    {TermKey::F7, CTRL, 0x64, 0},       {TermKey::F7, ALT, 0x6E, 0},
    {TermKey::F8, NONE, 0x42, 0x8F},    {TermKey::F8, SHIFT, 0x5B, 0x9F},
    {TermKey::F8, CTRL, 0x65, 0},       {TermKey::F8, ALT, 0x6F, 0},
    {TermKey::F9, NONE, 0x43, 0xE3},    {TermKey::F9, SHIFT, 0x5C, 0xF3},
    {TermKey::F9, CTRL, 0x66, 0},       {TermKey::F9, ALT, 0x70, 0},
    {TermKey::F10, NONE, 0x44, 0xE0},   {TermKey::F10, SHIFT, 0x5D, 0xF0},
    {TermKey::F10, CTRL, 0x67, 0},      {TermKey::F10, ALT, 0x71, 0},
    {TermKey::F11, NONE, 0x85, 0x80},   {TermKey::F11, SHIFT, 0x87, 0x90},
    {TermKey::F11, CTRL, 0x89, 0},      {TermKey::F11, ALT, 0x8B, 0},
    {TermKey::F12, NONE, 0x86, 0x82},   {TermKey::F12, SHIFT, 0x88, 0x92},
    {TermKey::F12, CTRL, 0x8A, 0},      {TermKey::F12, ALT, 0x8C, 0},
    {TermKey::Up, NONE, 0x48, 0xC0},    {TermKey::Up, SHIFT, 0x48, 0xD0},
    {TermKey::Up, CTRL, 0x8D, 0},       {TermKey::Up, ALT, 0x98, 0},
    {TermKey::Right, NONE, 0x4D, 0xC1}, {TermKey::Right, SHIFT, 0x4D, 0xD1},
    {TermKey::Right, CTRL, 0x74, 0xD1}, {TermKey::Right, ALT, 0x9D, 0},
    {TermKey::Down, NONE, 0x50, 0xC2},  {TermKey::Down, SHIFT, 0x50, 0xD2},
    {TermKey::Down, CTRL, 0x91, 0},     {TermKey::Down, ALT, 0xA0, 0},
    {TermKey::Left, NONE, 0x4B, 0xC3},  {TermKey::Left, SHIFT, 0x4B, 0xD3},
    {TermKey::Left, CTRL, 0x73, 0xD3},  {TermKey::Left, ALT, 0x9B, 0},
    {TermKey::Home, NONE, 0x47, 0xC4},  {TermKey::Home, SHIFT, 0x47, 0xD4},
    {TermKey::Home, CTRL, 0x77, 0},     {TermKey::Home, ALT, 0x97, 0},
    {TermKey::End, NONE, 0x4F, 0xC5},   {TermKey::End, SHIFT, 0x4F, 0xD5},
    {TermKey::End, CTRL, 0x75, 0},      {TermKey::End, ALT, 0x9F, 0},
    {TermKey::Insert, NONE, 0x52, 0xC6}, {TermKey::Insert, SHIFT, 0x52, 0xD6},
    {TermKey::Insert, CTRL, 0x92, 0},   {TermKey::Insert, ALT, 0xA2, 0},
    {TermKey::Delete, NONE, 0x53, 0xC7}, {TermKey::Delete, SHIFT, 0x53, 0xD7},
    {TermKey::Delete, CTRL, 0x93, 0},   {TermKey::Delete, ALT, 0xA3, 0},
    {TermKey::PageUp, NONE, 0x49, 0xC8}, {TermKey::PageUp, SHIFT, 0x49, 0xD8},
    {TermKey::PageUp, CTRL, 0x84, 0},   {TermKey::PageUp, ALT, 0x99, 0},
    {TermKey::PageDown, NONE, 0x51, 0xC9}, {TermKey::PageDown, SHIFT, 0x51, 0xD9},
    {TermKey::PageDown, CTRL, 0x76, 0x8D}, {TermKey::PageDown, CTRL | SHIFT, 0, 0x9D},
    {TermKey::PageDown, ALT, 0xA1, 0},
    {TermKey::BackTab, NONE, 0x0F, 0},
};

// The key named by the number before '~' in CSI n ~.
bool tilde_key(int n, TermKey& key) {
  switch (n) {
    case 1: case 7: key = TermKey::Home; return true;
    case 2: key = TermKey::Insert; return true;
    case 3: key = TermKey::Delete; return true;
    case 4: case 8: key = TermKey::End; return true;
    case 5: key = TermKey::PageUp; return true;
    case 6: key = TermKey::PageDown; return true;
    case 11: case 12: case 13: case 14: case 15:
      key = static_cast<TermKey>(static_cast<int>(TermKey::F1) + n - 11);
      return true;
    case 17: case 18: case 19: case 20: case 21:
      key = static_cast<TermKey>(static_cast<int>(TermKey::F6) + n - 17);
      return true;
    case 23: key = TermKey::F11; return true;
    case 24: key = TermKey::F12; return true;
    default: return false;
  }
}

// The key named by the final letter of CSI 1 ; m x or SS3 x.
bool letter_key(char final_byte, TermKey& key) {
  switch (final_byte) {
    case 'A': key = TermKey::Up; return true;
    case 'B': key = TermKey::Down; return true;
    case 'C': key = TermKey::Right; return true;
    case 'D': key = TermKey::Left; return true;
    case 'H': key = TermKey::Home; return true;
    case 'F': key = TermKey::End; return true;
    case 'P': key = TermKey::F1; return true;
    case 'Q': key = TermKey::F2; return true;
    case 'R': key = TermKey::F3; return true;
    case 'S': key = TermKey::F4; return true;
    case 'Z': key = TermKey::BackTab; return true;
    default: return false;
  }
}

// Splits "1;5" into numbers; an empty field is -1. False on anything but
// digits and ';' (private or intermediate bytes: not a key we know).
bool parse_params(std::string_view text, std::vector<int>& params) {
  params.assign(1, -1);
  for (char c : text) {
    if (c == ';') {
      params.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& p = params.back();
      p = (p < 0 ? 0 : p) * 10 + (c - '0');
      if (p > 999) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The key and modifier bits a whole sequence stands for.
bool decode(bool csi, std::string_view params_text, char final_byte, TermKey& key, uint8_t& mods) {
  std::vector<int> params;
  if (!parse_params(params_text, params) || params.size() > 2) return false;
  int first = params[0];
  int modifier = params.size() > 1 ? params[1] : -1;
  if (final_byte == '~') {
    if (!csi || !tilde_key(first, key)) return false;
  } else {
    if (!letter_key(final_byte, key)) return false;
    if (!csi && params.size() == 1) {  // the older SS3 form: ESC O 5 C
      modifier = first;
    } else if (first != -1 && first != 1) {
      return false;
    }
  }
  if (modifier == -1) modifier = 1;
  if (modifier < 1 || modifier > 8) return false;
  mods = static_cast<uint8_t>(modifier - 1);
  if (key == TermKey::BackTab) {  // ESC [ Z is itself Shift-Tab
    if (!csi || mods != NONE) return false;
  }
  return true;
}

std::string console_bytes(KeyStyle style, TermKey key, uint8_t mods) {
  for (const KeyRow& row : KEY_TABLE) {
    if (row.key != key || row.mods != mods) continue;
    if (style == KeyStyle::Ibm && row.ibm_scan != 0) return std::string{'\0', static_cast<char>(row.ibm_scan)};
    if (style == KeyStyle::Wang && row.wang_byte != 0) return std::string{'\x1f', static_cast<char>(row.wang_byte)};
    return {};
  }
  return {};
}

TranslatedKey as_is(std::string_view input, size_t n) { return TranslatedKey{n, std::string(input.substr(0, n))}; }

// Ctrl-Backspace as the terminals that tell it apart send it: CSI 127;5u,
// or CSI 27;5;127~ while other keys are modified.
bool ctrl_backspace(std::string_view params_text, char final_byte) {
  std::vector<int> params;
  if (!parse_params(params_text, params)) return false;
  constexpr int CTRL_PARAM = 1 + CTRL;
  if (final_byte == 'u') return params.size() == 2 && params[0] == RUBOUT && params[1] == CTRL_PARAM;
  if (final_byte == '~')
    return params.size() == 3 && params[0] == 27 && params[1] == CTRL_PARAM && params[2] == RUBOUT;
  return false;
}

// A whole sequence that no key of this console sends: it becomes the one
// unknown key, so that none of its bytes is taken for a typed character.
TranslatedKey unknown(size_t used) { return TranslatedKey{used, std::string(UNKNOWN_KEY_BYTES, 2)}; }

bool is_final(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
bool is_parameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }

// The whole CSI sequence (`ESC [` then parameter and intermediate bytes up
// to one final byte) at the start of input, as this console's key. Without
// parameters or intermediates (`ESC [ x`) an unmapped one passes unchanged:
// the editor reads it as the function key FN,x, which can be bound. `ESC [`
// alone, or broken off at once, is Esc and '[' as typed.
TranslatedKey control_sequence(KeyStyle style, std::string_view input, bool complete) {
  // The Linux console's F1 to F5: ESC [ [ A to E.
  if (input.size() > 2 && input[2] == '[') {
    if (input.size() == 3) return complete ? unknown(3) : TranslatedKey{};
    if (!is_final(static_cast<unsigned char>(input[3]))) return unknown(3);
    const char letter = input[3];
    if (letter >= 'A' && letter <= 'E') {
      const auto key = static_cast<TermKey>(static_cast<int>(TermKey::F1) + (letter - 'A'));
      std::string bytes = console_bytes(style, key, NONE);
      if (!bytes.empty()) return TranslatedKey{4, bytes};
    }
    return unknown(4);
  }
  size_t i = 2;
  // However long, a sequence is read to its end, so none of it spills out.
  while (i < input.size()) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (is_final(c)) break;
    if (!is_parameter(c) && !is_intermediate(c)) return i == 2 ? as_is(input, 2) : unknown(i);
    ++i;
  }
  if (i == input.size()) {
    if (!complete) return {};
    return i == 2 ? as_is(input, 2) : unknown(i);
  }
  const std::string_view params = input.substr(2, i - 2);
  const char final_byte = input[i];
  if (style == KeyStyle::Ibm && ctrl_backspace(params, final_byte)) return TranslatedKey{i + 1, std::string(1, RUBOUT)};
  TermKey key{};
  uint8_t mods = 0;
  if (decode(true, params, final_byte, key, mods)) {
    std::string bytes = console_bytes(style, key, mods);
    if (!bytes.empty()) return TranslatedKey{i + 1, bytes};
  }
  if (i == 2) return as_is(input, 3);
  return unknown(i + 1);
}

// SS3: `ESC O` and one final byte (older terminals put a modifier digit
// between: ESC O 5 C). `ESC O` alone, or followed by what cannot continue
// it, is Esc,O as typed (Alt-O).
TranslatedKey single_shift(KeyStyle style, std::string_view input, bool complete) {
  size_t i = 2;
  while (i < input.size() && is_parameter(static_cast<unsigned char>(input[i]))) ++i;
  if (i == input.size()) {
    if (!complete) return {};
    return i == 2 ? as_is(input, 2) : unknown(i);
  }
  if (!is_final(static_cast<unsigned char>(input[i]))) return i == 2 ? as_is(input, 1) : unknown(i);
  TermKey key{};
  uint8_t mods = 0;
  if (decode(false, input.substr(2, i - 2), input[i], key, mods)) {
    std::string bytes = console_bytes(style, key, mods);
    if (!bytes.empty()) return TranslatedKey{i + 1, bytes};
  }
  return unknown(i + 1);
}

enum StringEnd : bool { ONLY_ST_ENDS_IT = false, BEL_ENDS_IT = true };

// OSC (`ESC ]`) and DCS (`ESC P`): printable text up to the string
// terminator `ESC \` (or BEL after OSC), all one unknown key. A terminal
// sends them only whole, as answers; so without its terminator, or with a
// byte no string holds, it was typed: Esc then the keys (Esc,P is a command).
TranslatedKey command_string(std::string_view input, bool complete, StringEnd bel) {
  for (size_t i = 2; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c == BEL && bel == BEL_ENDS_IT) return unknown(i + 1);
    if (c == ESC) {
      if (i + 1 == input.size()) return complete ? as_is(input, 1) : TranslatedKey{};
      return input[i + 1] == '\\' ? unknown(i + 2) : as_is(input, 1);
    }
    if (c < 0x20 || c > 0x7E) return as_is(input, 1);
  }
  return complete ? as_is(input, 1) : TranslatedKey{};
}

}  // namespace

KeyStyle key_style(ConsoleKind kind) {
  switch (kind) {
    case ConsoleKind::Ibm:
    case ConsoleKind::WangPc:
      return KeyStyle::Ibm;
    case ConsoleKind::Wang:
      return KeyStyle::Wang;
    case ConsoleKind::Ansi:
      break;
  }
  return KeyStyle::Pass;
}

TranslatedKey translate_key(KeyStyle style, std::string_view input, bool complete) {
  if (input.empty()) return {};
  // The PC sends Ctl-@ as 00h 03h; a bare 00h would swallow the next key.
  if (style == KeyStyle::Ibm && input[0] == '\0') return TranslatedKey{1, std::string("\0\x03", 2)};
  // The terminal's Backspace key sends 7Fh; a PC's Backspace key gives 08h,
  // and 7Fh is its Ctl-Backspace. So Backspace reaches the editor as it does
  // on a PC, and Esc,Backspace is display-hex, not a deletion. A 08h from
  // the terminal (Ctl-H, or Ctl-Backspace on many terminals) stays 08h.
  if (style == KeyStyle::Ibm && input[0] == RUBOUT) return TranslatedKey{1, std::string(1, BACKSPACE)};
  // The terminal's Ctl-_ (1Fh, which most terminals also send for Ctl-/ and
  // Ctl-7) would be read as the Wang keys' lead-in and swallow the next key:
  // it is the PC's undo key, Alt-Backspace (00h 0Eh).
  if (style == KeyStyle::Ibm && input[0] == UNIT_SEPARATOR) return TranslatedKey{1, std::string("\0\x0E", 2)};
  if (input[0] != ESC) return as_is(input, 1);
  if (input.size() == 1) return complete ? as_is(input, 1) : TranslatedKey{};
  switch (input[1]) {
    case '[': return control_sequence(style, input, complete);
    case 'O': return single_shift(style, input, complete);
    case ']': return command_string(input, complete, BEL_ENDS_IT);
    case 'P': return command_string(input, complete, ONLY_ST_ENDS_IT);
    default: return as_is(input, 1);  // Esc typed as a prefix
  }
}

}  // namespace zimb
