// Terminal key sequences and the console bytes they become on the PC and the
// Wang, including a lone Esc, sequences cut short, and unknown sequences.
#include "platform/key_translation.h"

#include <gtest/gtest.h>

#include <string>

namespace zimb {
namespace {

// Translates a whole input the way the host does once no more bytes come.
std::string translate_all(KeyStyle style, std::string input) {
  std::string out;
  while (!input.empty()) {
    TranslatedKey k = translate_key(style, input, true);
    EXPECT_GT(k.used, 0u);
    if (k.used == 0) break;
    out += k.bytes;
    input.erase(0, k.used);
  }
  return out;
}

std::string pc(uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }
std::string wang(uint8_t b) { return std::string{'\x1f', static_cast<char>(b)}; }
const std::string UNKNOWN(UNKNOWN_KEY_BYTES, 2);

struct Case {
  const char* terminal;
  std::string ibm;
  std::string wang;
};

TEST(KeyTranslation, TerminalKeysBecomeConsoleKeys) {
  const Case cases[] = {
      {"\x1bOP", pc(0x3B), wang(0xE1)},          // F1: Help
      {"\x1b[11~", pc(0x3B), wang(0xE1)},
      {"\x1b[1;2P", pc(0x54), wang(0xF1)},       // Shift-F1: Sh-Help
      {"\x1bO2P", pc(0x54), wang(0xF1)},
      {"\x1b[1;5P", pc(0x5E), UNKNOWN},           // Ctrl-F1: no Wang key
      {"\x1b[15~", pc(0x3F), wang(0x8A)},        // F5: Copy
      {"\x1b[15;2~", pc(0x58), wang(0x9A)},
      {"\x1b[21~", pc(0x44), wang(0xE0)},        // F10: Cancel
      {"\x1b[21;5~", pc(0x67), UNKNOWN},
      {"\x1b[20~", pc(0x43), wang(0xE3)},        // F9: Print
      {"\x1b[A", pc(0x48), wang(0xC0)},
      {"\x1bOB", pc(0x50), wang(0xC2)},
      {"\x1b[C", pc(0x4D), wang(0xC1)},
      {"\x1b[D", pc(0x4B), wang(0xC3)},
      {"\x1b[1;5C", pc(0x74), wang(0xD1)},       // Ctrl-Right
      {"\x1b[1;5D", pc(0x73), wang(0xD3)},
      {"\x1b[1;2C", pc(0x4D), wang(0xD1)},       // Shift-Right
      {"\x1b[H", pc(0x47), wang(0xC4)},
      {"\x1b[1~", pc(0x47), wang(0xC4)},
      {"\x1bOF", pc(0x4F), wang(0xC5)},
      {"\x1b[5~", pc(0x49), wang(0xC8)},
      {"\x1b[6~", pc(0x51), wang(0xC9)},
      {"\x1b[5;2~", pc(0x49), wang(0xD8)},
      {"\x1b[6;2~", pc(0x51), wang(0xD9)},
      {"\x1b[5;5~", pc(0x84), UNKNOWN},           // Ctrl-PageUp
      {"\x1b[6;5~", pc(0x76), wang(0x8D)},       // Ctrl-PageDown: UpDown
      {"\x1b[2~", pc(0x52), wang(0xC6)},
      {"\x1b[3~", pc(0x53), wang(0xC7)},
      {"\x1b[3;2~", pc(0x53), wang(0xD7)},
      {"\x1b[Z", pc(0x0F), "\x1b[Z"},            // Shift-Tab: FN,Z on the Wang
      {"\x1b[[A", pc(0x3B), wang(0xE1)},         // the Linux console's F1 to F5
      {"\x1b[[E", pc(0x3F), wang(0x8A)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translate_all(KeyStyle::Ibm, c.terminal), c.ibm) << c.terminal + 1;
    EXPECT_EQ(translate_all(KeyStyle::Wang, c.terminal), c.wang) << c.terminal + 1;
    // The ANSI console keeps ESC [ x (the bindable FN,x); the rest it has no key for.
    const std::string_view t = c.terminal;
    const bool function_key = t.size() == 3 && t[1] == '[';
    EXPECT_EQ(translate_all(KeyStyle::Pass, c.terminal), function_key ? c.terminal : UNKNOWN) << c.terminal + 1;
  }
}

// A sequence no key of the console sends is taken whole, up to its final
// byte or its terminator, and becomes the one unknown key: none of its bytes
// is left to be typed. The bytes after it are keys of their own.
TEST(KeyTranslation, UnknownSequencesAreOneUnknownKey) {
  const char* const sequences[] = {
      "\x1b[1;6A",          // Ctrl-Shift-Up
      "\x1b[25~",           // F13
      "\x1b[99~", "\x1b[1;9A", "\x1b[?1;2c", "\x1b[1;5Z", "\x1b[2;3;4~", "\x1b[127;2u",
      "\x1b[1 q",           // an intermediate byte
      "\x1b[[Z",            // a Linux console key past F5
      "\x1bOx", "\x1bO5x",
      "\x1b]11;rgb:0000/0000/0000\x07", "\x1b]0;title\x1b\\", "\x1bP1$r0m\x1b\\",
  };
  for (KeyStyle style : {KeyStyle::Ibm, KeyStyle::Wang, KeyStyle::Pass}) {
    for (const char* s : sequences) {
      EXPECT_EQ(translate_all(style, std::string(s) + "A"), UNKNOWN + "A") << s + 1;
    }
  }
  // Without parameters an unmapped CSI is the function key FN,x on every
  // console, which a bindings file can bind.
  EXPECT_EQ(translate_all(KeyStyle::Ibm, "\x1b[E"), "\x1b[E");
  EXPECT_EQ(translate_all(KeyStyle::Pass, "\x1b[A"), "\x1b[A");
}

// Strings that only a person typing could have made (no terminator, a byte
// no string holds) are Esc then the keys: Esc,P and Esc,] stay commands.
TEST(KeyTranslation, UnendedStringsAreTypedKeys) {
  for (KeyStyle style : {KeyStyle::Ibm, KeyStyle::Pass}) {
    EXPECT_EQ(translate_all(style, "\x1bPab"), "\x1bPab");
    EXPECT_EQ(translate_all(style, "\x1b]x\rA"), "\x1b]x\rA");
    EXPECT_EQ(translate_key(style, "\x1bPab", false).used, 0u);  // more may come
  }
}

TEST(KeyTranslation, LoneEscAndEscAsPrefix) {
  // Esc alone waits for more while more may come, then stands as Esc.
  EXPECT_EQ(translate_key(KeyStyle::Ibm, "\x1b", false).used, 0u);
  TranslatedKey esc = translate_key(KeyStyle::Ibm, "\x1b", true);
  EXPECT_EQ(esc.used, 1u);
  EXPECT_EQ(esc.bytes, "\x1b");
  // Esc then a letter is the Esc prefix and the letter.
  TranslatedKey prefix = translate_key(KeyStyle::Wang, "\x1bs", false);
  EXPECT_EQ(prefix.used, 1u);
  EXPECT_EQ(prefix.bytes, "\x1b");
  EXPECT_EQ(translate_all(KeyStyle::Ibm, "\x1bx\x1b[A"), "\x1bx" + pc(0x48));
  // Esc then an arrow: the prefix, then the arrow.
  EXPECT_EQ(translate_all(KeyStyle::Ibm, "\x1b\x1b[B"), "\x1b" + pc(0x50));
}

// Cut short, a sequence waits for the rest; when nothing more comes, ESC [
// and ESC O alone are Esc and the letter as typed (Alt-[, Alt-O), and a
// sequence begun is the unknown key. A control byte breaks a sequence off:
// the part before it is the unknown key, the control byte a key of its own.
TEST(KeyTranslation, SequenceCutShort) {
  struct CutCase {
    const char* terminal;
    std::string taken;
  };
  const CutCase cases[] = {
      {"\x1b[", "\x1b["}, {"\x1bO", "\x1bO"}, {"\x1b[1;", UNKNOWN}, {"\x1b[15", UNKNOWN},
      {"\x1bO5", UNKNOWN}, {"\x1b]0;ti", "\x1b]0;ti"}, {"\x1b[[", UNKNOWN},
  };
  for (KeyStyle style : {KeyStyle::Ibm, KeyStyle::Wang, KeyStyle::Pass}) {
    for (const CutCase& c : cases) {
      EXPECT_EQ(translate_key(style, c.terminal, false).used, 0u) << c.terminal + 1;
      EXPECT_EQ(translate_all(style, c.terminal), c.taken) << c.terminal + 1;
    }
    EXPECT_EQ(translate_all(style, "\x1b[1\x07"), UNKNOWN + "\x07");
    EXPECT_EQ(translate_all(style, "\x1b[\x07"), "\x1b[\x07");
  }
  // However long, a sequence never spills its bytes as characters.
  EXPECT_EQ(translate_all(KeyStyle::Ibm, "\x1b[" + std::string(1000, '1') + "~A"), UNKNOWN + "A");
}

TEST(KeyTranslation, PlainBytes) {
  EXPECT_EQ(translate_all(KeyStyle::Ibm, "ab\r\x03"), "ab\r\x03");
  EXPECT_EQ(translate_all(KeyStyle::Wang, "\xe9\x1f"), "\xe9\x1f");
  // Ctrl-Space sends 00h, which the PC gives as 00h 03h (a bare 00h would
  // swallow the next key as its scan code).
  EXPECT_EQ(translate_all(KeyStyle::Ibm, std::string("\0a", 2)), pc(0x03) + "a");
  EXPECT_EQ(translate_all(KeyStyle::Pass, std::string("\0a", 2)), std::string("\0a", 2));
}

// The terminal's Backspace sends 7Fh; on the PC Backspace is 08h and
// Ctl-Backspace 7Fh. A 08h from the terminal is Ctl-H, as on a PC.
TEST(KeyTranslation, BackspaceIsThePcBackspace) {
  struct BackspaceCase {
    const char* what;
    std::string terminal;
    std::string ibm;  // the Wang and the ANSI console pass the bytes, and have no key for a sequence
  };
  const BackspaceCase cases[] = {
      {"Backspace", "\x7f", "\b"},
      {"Esc, Backspace", "\x1b\x7f", "\x1b\b"},
      {"Ctl-H or Ctl-Backspace sent as 08h", "\b", "\b"},
      {"Ctl-Backspace, CSI u", "\x1b[127;5u", "\x7f"},
      {"Ctl-Backspace, other keys modified", "\x1b[27;5;127~", "\x7f"},
  };
  for (const BackspaceCase& c : cases) {
    const bool sequence = c.terminal.size() > 2;
    EXPECT_EQ(translate_all(KeyStyle::Ibm, c.terminal), c.ibm) << c.what;
    EXPECT_EQ(translate_all(KeyStyle::Wang, c.terminal), sequence ? UNKNOWN : c.terminal) << c.what;
    EXPECT_EQ(translate_all(KeyStyle::Pass, c.terminal), sequence ? UNKNOWN : c.terminal) << c.what;
  }
  // Esc waiting for more, then the Backspace: still the prefix and 08h.
  EXPECT_EQ(translate_key(KeyStyle::Ibm, "\x1b\x7f", false).bytes, "\x1b");
}

// Ctl-_ (1Fh) is the PC's Alt-Backspace on the PC console; the others keep
// it (the Wang keys' lead-in).
TEST(KeyTranslation, CtlUnderscoreIsThePcUndoKey) {
  EXPECT_EQ(translate_all(KeyStyle::Ibm, "\x1f" "a"), pc(0x0E) + "a");
  EXPECT_EQ(translate_all(KeyStyle::Wang, "\x1f" "a"), "\x1f" "a");
  EXPECT_EQ(translate_all(KeyStyle::Pass, "\x1f" "a"), "\x1f" "a");
}

TEST(KeyTranslation, StyleOfEachConsole) {
  EXPECT_EQ(key_style(ConsoleKind::Ansi), KeyStyle::Pass);
  EXPECT_EQ(key_style(ConsoleKind::Ibm), KeyStyle::Ibm);
  EXPECT_EQ(key_style(ConsoleKind::WangPc), KeyStyle::Ibm);
  EXPECT_EQ(key_style(ConsoleKind::Wang), KeyStyle::Wang);
}

}  // namespace
}  // namespace zimb
