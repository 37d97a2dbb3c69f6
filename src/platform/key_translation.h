// Turning the keys of an xterm-compatible terminal into the bytes the chosen
// console's keyboard would deliver: 00h + BIOS scan code on the PC, 1Fh + key
// byte on the Wang, unchanged on the ANSI console. Pure functions, no terminal.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console_kind.h"

namespace zimb {

enum class KeyStyle { Pass, Ibm, Wang };

// Ansi passes bytes through; the IBM console and the Wang in PC emulation use
// PC keys; the plain Wang uses Wang keys.
KeyStyle key_style(ConsoleKind kind);

struct TranslatedKey {
  size_t used = 0;    // terminal bytes taken; 0: an unfinished sequence
  std::string bytes;  // the console bytes they become
};

// Translates the key at the start of `input` (not empty). While `complete` is
// false, an escape sequence cut short asks for more input (used = 0); once
// complete, whatever is there is taken as it stands: a lone ESC is the Esc
// key, and a sequence with no console counterpart passes unchanged. For PC
// keys the terminal's Backspace (7Fh) becomes the PC's 08h, and a
// Ctrl-Backspace the terminal tells apart becomes the PC's 7Fh.
TranslatedKey translate_key(KeyStyle style, std::string_view input, bool complete);

}  // namespace zimb
