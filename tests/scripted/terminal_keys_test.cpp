// The terminal's Backspace key on every console, typed as a terminal sends it
// (7Fh) and translated as the host translates it. On the PC consoles it is the
// PC's Backspace: Esc,Backspace leaves the ASCII view for hex and deletes
// nothing. The ANSI and Wang consoles take 7Fh as Rubout.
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

}  // namespace
}  // namespace zimb
