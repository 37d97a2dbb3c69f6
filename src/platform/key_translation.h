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

// What an escape sequence becomes when the console has no key for it, on
// every console: the PC lead-in and scan code 00h, which no PC key sends (its
// Ctl-@ is 00h 03h). The editor reads it as one unbound key.
inline constexpr char UNKNOWN_KEY_BYTES[2] = {'\0', '\0'};

// Translates the key at the start of `input` (not empty). While `complete` is
// false, an escape sequence cut short asks for more input (used = 0); once
// complete, what is there is taken: a lone ESC is the Esc key, ESC [ and ESC O
// alone are Esc and the letter, a sequence begun is one key. A whole sequence
// the console has no key for becomes UNKNOWN_KEY_BYTES, except ESC [ x, the
// function key FN,x, which passes unchanged (so does every key byte on the
// ANSI console but the sequences: nothing else is translated there). For PC
// keys the terminal's Backspace (7Fh) becomes the PC's 08h, and a
// Ctrl-Backspace the terminal tells apart becomes the PC's 7Fh.
TranslatedKey translate_key(KeyStyle style, std::string_view input, bool complete);

}  // namespace zimb
