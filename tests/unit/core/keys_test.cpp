// Key folding and naming, as a table of raw console bytes and the codes and
// names they become, on each kind of console.
#include "core/keys.h"

#include <gtest/gtest.h>

#include "editor.h"
#include "platform/scripted_machine.h"
#include "term/keyboard.h"

namespace zimb {
namespace {

struct FoldCase {
  ConsoleKind kind;
  const char* bytes;
  // Stored rather than measured because the Ibm sequences begin with a zero byte, where strlen
  // would stop at 0.
  size_t length;
  // The low byte is the key, with prefix bits above it: 0x100 control, 0x200 Esc, 0x400 Ctl-X.
  // Ctl-X then Return (0x0D, control M) gives 0x400 + 0x100 + 0x4D = 0x54D. An Ibm special key
  // also sets 0x400, with 0x80 in the low byte: 0x3B becomes 0x4BB.
  KeyCode code;
  const char* name;
};

// Fills both bytes and length. The argument must be a string literal, since sizeof of a pointer
// would give the pointer's size.
#define RAW(s) s, sizeof(s) - 1

// Literals are split, as in "\x1b" "a", because a hex escape would otherwise swallow a following
// hex digit. Letters fold to upper case after a prefix, but a plain "a" stays 0x61.
const FoldCase FOLD_CASES[] = {
    {ConsoleKind::Ansi, RAW("\x1b" "a"), 0x241, "Esc,A"},
    {ConsoleKind::Ansi, RAW("\x1b" "A"), 0x241, "Esc,A"},
    {ConsoleKind::Ansi, RAW("\x1c" "a"), 0x341, "Esc,Ctl-A"},
    {ConsoleKind::Ansi, RAW("\x1e" "f"), 0x146, "Ctl-F"},
    {ConsoleKind::Ansi, RAW("\x1b[A"), 0x741, "FN,A"},
    {ConsoleKind::Ansi, RAW("\x18\x1b\x01"), 0x741, "FN,A"},
    {ConsoleKind::Ansi, RAW("\x18\x18"), 0x558, "Ctl-X,Ctl-X"},
    {ConsoleKind::Ansi, RAW("\x18" "b"), 0x442, "Ctl-X,B"},
    {ConsoleKind::Ansi, RAW("\x1b\x1b" "x"), 0x258, "Esc,X"},
    {ConsoleKind::Ansi, RAW("\x1b\x18"), 0x358, "Esc,Ctl-X"},
    {ConsoleKind::Ansi, RAW("\x1b\x08"), 0x348, "Esc,Backspace"},
    {ConsoleKind::Ansi, RAW("\x18\r"), 0x54D, "Ctl-X,Return"},
    {ConsoleKind::Ansi, RAW("\x1b?"), 0x23F, "Esc,?"},
    {ConsoleKind::Ansi, RAW("\t"), 0x149, "Tab"},
    {ConsoleKind::Ansi, RAW("\x7f"), 0x7F, "Rubout"},
    {ConsoleKind::Ansi, RAW(" "), 0x20, "Space"},
    {ConsoleKind::Ansi, RAW("a"), 0x61, "a"},
    {ConsoleKind::Ansi, RAW("\x1e "), 0x120, "Ctl- "},
    {ConsoleKind::Ansi, RAW("\xe9"), 0xE9, ""},  // a byte with 0x80 set and no table
    {ConsoleKind::Ansi, RAW("\x1f\xdd" "b"), 0x242, "Esc,B"},  // Wang Esc lead-in on any console
    {ConsoleKind::Ibm, RAW("\x00\x3b"), 0x4BB, "F1"},
    {ConsoleKind::Ibm, RAW("\x00\x49"), 0x4C9, "PageUp"},
    {ConsoleKind::Ibm, RAW("\x00\x84"), 0x484, "Ctl-PageUp"},
    {ConsoleKind::Ibm, RAW("\x1b\x00\x3b"), 0x6BB, ""},
    {ConsoleKind::Wang, RAW("\x1f\xe0"), 0x1E0, "Cancel"},
    {ConsoleKind::Wang, RAW("\x1b\x1f\xe0"), 0x3E0, "Esc,Cancel"},
    {ConsoleKind::Wang, RAW("\x18\x1f\xe0"), 0x5E0, "Ctl-X Cancel"},
};

TEST(KeyFolding, RawBytesBecomeCodesAndNames) {
  for (const FoldCase& c : FOLD_CASES) {
    // A new machine and editor for each row keep unread bytes of a failed case out of the next.
    ScriptedMachine machine(c.kind);
    Editor ed(machine);
    detect_machine(ed);
    machine.push_bytes(std::string_view(c.bytes, c.length));
    const KeyCode code = get_key(ed);
    EXPECT_EQ(code, c.code) << "bytes of " << c.name;
    EXPECT_EQ(key_name(ed, code), c.name) << "code " << std::hex << code;
    // Catches a code that is right although part of its sequence was left unread.
    EXPECT_EQ(machine.keys_left(), 0u) << c.name;
  }
}

TEST(KeyFolding, OnlyOneKeyIsTakenAfterEscBracket) {
  ScriptedMachine machine;
  Editor ed(machine);
  detect_machine(ed);
  machine.push_bytes("\x1b[2~");
  // 0x700 carries all three prefix bits, and '2' is 0x32.
  EXPECT_EQ(get_key(ed), 0x732);
  EXPECT_EQ(get_key(ed), '~');
}

TEST(KeyNames, CodesThatNoKeyboardSequenceNeeds) {
  ScriptedMachine machine;
  Editor ed(machine);
  detect_machine(ed);
  EXPECT_EQ(key_name(ed, 0x0000), "00");
  EXPECT_EQ(key_name(ed, 0x4BB), "");  // special key, no table on this console
  EXPECT_EQ(key_name(ed, 0x17F), "Ctl-7F");
  EXPECT_EQ(key_name(ed, KEY_PASTE), "Paste");  // a refusal of a paste names it
}

TEST(CharClass, FoldingClassesOfTheHighHalf) {
  // Equality checks the whole mask, so an extra class bit fails too.
  EXPECT_EQ(char_class('a'), CC_WORD | CC_LOWER);
  EXPECT_EQ(char_class(0xD0), 0);
  EXPECT_EQ(char_class(0xD1), CC_WORD | CC_UPPER);
  EXPECT_EQ(char_class(0xF0), 0);
  EXPECT_EQ(char_class(0xFD), CC_WORD | CC_LOWER);
  EXPECT_EQ(char_class(0xDF), CC_WORD);
  EXPECT_EQ(char_class(0x7F), CC_CONTROL);
  EXPECT_EQ(char_class(0x80), 0);
}

}  // namespace
}  // namespace zimb
