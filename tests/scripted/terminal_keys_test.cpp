// Keys typed as a terminal sends them and translated as the host translates
// them. The terminal's Backspace key (7Fh) on every console: on the PC
// consoles it is the PC's Backspace, so Esc,Backspace leaves the ASCII view
// for hex and deletes nothing; the ANSI and Wang consoles take 7Fh as Rubout.
// And the keys no console has: each is one bad key, none of its bytes data.
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"

namespace zimb {
namespace {

using namespace test;

const Bytes ABCD = {0x41, 0x42, 0x43, 0x44};

struct BackspaceCase {
  const char* what;
  ConsoleKind kind;
  const char* terminal;  // the bytes the terminal sends, cursor on the 'C'
  Bytes want;
  uint8_t want_type;     // the window's display mode afterwards
};

const BackspaceCase kBackspace[] = {
    {"PC: Esc,Backspace is display-hex", ConsoleKind::Ibm, "\x1b\x7f", ABCD, RT_HEX},
    {"Wang in PC emulation alike", ConsoleKind::WangPc, "\x1b\x7f", ABCD, RT_HEX},
    {"PC: Backspace deletes back a character", ConsoleKind::Ibm, "\x7f", {0x41, 0x43, 0x44}, RT_ASCII},
    {"PC: Ctl-H (08h) deletes back a character", ConsoleKind::Ibm, "\b", {0x41, 0x43, 0x44}, RT_ASCII},
    {"PC: Ctl-Backspace told apart is Rubout", ConsoleKind::Ibm, "\x1b[127;5u", {0x41, 0x43, 0x44}, RT_ASCII},
    {"PC: Esc,Ctl-Backspace is delete-back-unit", ConsoleKind::Ibm, "\x1b\x1b[27;5;127~", {0x41, 0x43, 0x44},
     RT_ASCII},
    {"ANSI: Esc,Rubout is delete-back-unit", ConsoleKind::Ansi, "\x1b\x7f", {0x41, 0x43, 0x44}, RT_ASCII},
    {"ANSI: Rubout deletes back a character", ConsoleKind::Ansi, "\x7f", {0x41, 0x43, 0x44}, RT_ASCII},
    {"Wang: Esc,Rubout is delete-back-unit", ConsoleKind::Wang, "\x1b\x7f", {0x41, 0x43, 0x44}, RT_ASCII},
};

TEST(TerminalBackspace, WhatEachConsoleMakesOfIt) {
  for (const BackspaceCase& c : kBackspace) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s(c.kind);
    fill(s, ABCD);
    use_format(s, RT_ASCII, RS_BYTE);
    place(s, 2);
    s.machine.push_terminal_bytes(c.terminal);
    s.run();
    EXPECT_EQ(contents(s), c.want);
    EXPECT_EQ(window(s)->w_format->r_type, c.want_type);
  }
}

// In a reply Backspace erases the last character typed on every console.
TEST(TerminalBackspace, ErasesInAReply) {
  for (ConsoleKind kind : {ConsoleKind::Ibm, ConsoleKind::Ansi, ConsoleKind::Wang, ConsoleKind::WangPc}) {
    ScriptedEditor s(kind);
    fill(s, counting(64));
    s.keys("Ctl-X,G");
    s.machine.push_terminal_bytes("15\x7f" "3\r");
    s.run();
    EXPECT_EQ(cursor(s), 0x13u) << static_cast<int>(kind);
  }
}

// Ctrl-Shift-Up, Alt-Up, F13, a CSI u key and a terminal's answer string
// once wrote the bytes after their Esc [ into the file (the hex digits of
// "1;6A"), or typed ";6A" into the ASCII view. Each is now one unknown key:
// the bad-key message, the data and the cursor untouched, in either view.
TEST(TerminalUnknownKeys, ChangeNothingAndSayBadKey) {
  const char* const keys[] = {"\x1b[1;6A", "\x1b[1;3A", "\x1b[25~", "\x1b[97;5u", "\x1b]11;rgb:0/0/0\x07",
                              "\x1bOx"};
  const ConsoleKind kinds[] = {ConsoleKind::Ibm, ConsoleKind::Ansi, ConsoleKind::Wang, ConsoleKind::WangPc};
  for (ConsoleKind kind : kinds) {
    for (uint8_t type : {RT_HEX, RT_ASCII}) {
      for (const char* key : keys) {
        SCOPED_TRACE(std::string(key + 1) + " on console " + std::to_string(static_cast<int>(kind)) +
                     (type == RT_HEX ? " in hex" : " in ASCII"));
        ScriptedEditor s(kind);
        fill(s, ABCD);
        use_format(s, type, RS_BYTE);
        place(s, 1);
        s.machine.push_terminal_bytes(key);
        s.run();
        // Alt-Up is a PC key, with no name and no command.
        const bool pc_alt_up = std::string_view(key) == "\x1b[1;3A" && kind != ConsoleKind::Ansi &&
                               kind != ConsoleKind::Wang;
        EXPECT_EQ(s.echo(), pc_alt_up ? "ERROR: bad key = , 498" : "ERROR: bad key = , 480");
        EXPECT_EQ(contents(s), ABCD);
        EXPECT_EQ(cursor(s), 1u);
        EXPECT_EQ(window(s)->w_unitpos, 0);
      }
    }
  }
}

// The keys after an unknown one are keys again, and ESC [ with a letter is
// still the function key a bindings file can bind on the ANSI console.
TEST(TerminalUnknownKeys, TheNextKeysStillWork) {
  ScriptedEditor s(ConsoleKind::Ansi);
  fill(s, ABCD);
  use_format(s, RT_ASCII, RS_BYTE);
  place(s, 1);
  s.machine.push_terminal_bytes("\x1b[1;5Cxy\x1b[Q");
  s.run();
  EXPECT_EQ(contents(s), (Bytes{0x41, 0x78, 0x79, 0x42, 0x43, 0x44}));  // inserted, in ASCII
  EXPECT_EQ(s.echo(), "ERROR: bad key = FN,Q, 751");
}

}  // namespace
}  // namespace zimb
