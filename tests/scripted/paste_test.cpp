// Bracketed pastes as the terminal sends them: bytes into the character
// views, digits into the numeric views, a reply at a prompt; never a command,
// one undo step, cut short at the limit.
#include <gtest/gtest.h>

#include <string>

#include "edit_fixture.h"
#include "platform/bracketed_paste.h"
#include "store/buffer.h"

namespace zimb {
namespace {

using namespace test;

constexpr bool INS = true;
constexpr bool OVR = false;

struct PasteCase {
  const char* what;
  uint8_t type, size;
  bool insert;
  Bytes start;
  uint32_t at;
  const char* text;
  Bytes want;
  uint32_t addr;
  const char* echo;
};

// Control bytes that would run commands if typed (Esc, Ctl-X, Ctl-C, Return)
// go in as bytes in ASCII; in a numeric view a control byte that is not white
// space stops the paste as a bad digit does.
const PasteCase kPastes[] = {
    {"hex: digits with blanks and line ends", RT_HEX, RS_BYTE, INS, {}, 0, "41 42\r\n43\t44", {0x41, 0x42, 0x43, 0x44},
     4, ""},
    {"hex: overwrites in place", RT_HEX, RS_BYTE, OVR, {0, 0, 0}, 0, "a1b2", {0xA1, 0xB2, 0}, 2, ""},
    {"hex words: digits fill units", RT_HEX, RS_WORD, INS, {}, 0, "1234 5678", {0x12, 0x34, 0x56, 0x78}, 4, ""},
    {"hex: a bad digit stops, what went in stays", RT_HEX, RS_BYTE, INS, {}, 0, "41 4G 43", {0x41, 0x40}, 1,
     "ERROR: bad key = G, 47"},
    {"hex: a control byte stops like a bad digit", RT_HEX, RS_BYTE, INS, {}, 0, "41\x18" "42", {0x41}, 1,
     "ERROR: bad key = Ctl-X, 158"},
    {"decimal: three digits a byte", RT_DECIMAL, RS_BYTE, INS, {}, 0, "255 001", {255, 1}, 2, ""},
    {"decimal: a digit over the range stops", RT_DECIMAL, RS_BYTE, INS, {}, 0, "200 300", {200, 0}, 1, "ERROR: bad key = 3, 33"},
    {"binary: eight digits a byte", RT_BINARY, RS_BYTE, INS, {}, 0, "10000001 2", {0x81}, 1,
     "ERROR: bad key = 2, 32"},
    {"octal", RT_OCTAL, RS_BYTE, INS, {}, 0, "377 001", {0xFF, 0x01}, 2, ""},
    {"ascii: inserts, control bytes as data", RT_ASCII, RS_BYTE, INS, {'z'}, 0, "a\x1b" "x\x18\x03\r",
     {'a', 0x1B, 'x', 0x18, 0x03, 0x0D, 'z'}, 6, ""},
    {"ascii: overwrites, then inserts past the end", RT_ASCII, RS_BYTE, OVR, {'x', 'y', 'z'}, 1, "ABC",
     {'x', 'A', 'B', 'C'}, 4, ""},
    {"ebcdic: characters by the table", RT_EBCDIC, RS_BYTE, INS, {}, 0, "A1", {0xC1, 0xF1}, 2, ""},
};

TEST(Paste, IntoEveryKindOfView) {
  for (const PasteCase& c : kPastes) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    fill(s, c.start);
    use_format(s, c.type, c.size);
    s.ed.store.insert_mode = c.insert;
    place(s, c.at);
    s.machine.push_paste(c.text);
    s.run();
    EXPECT_EQ(contents(s), c.want);
    EXPECT_EQ(cursor(s), c.addr);
    EXPECT_EQ(s.echo(), c.echo);
  }
}

// A paste between typed keys is one undo step of its own: undo takes back
// the whole paste, and the key typed before it stays.
TEST(Paste, IsOneUndoStep) {
  ScriptedEditor s;
  use_format(s, RT_ASCII, RS_BYTE);
  s.type("k");
  s.machine.push_paste("pasted\ttext");
  s.type("m");
  s.run();
  EXPECT_EQ(contents(s), (Bytes{'k', 'p', 'a', 's', 't', 'e', 'd', '\t', 't', 'e', 'x', 't', 'm'}));
  s.keys("Ctl-X,U Ctl-X,U").run();
  EXPECT_EQ(contents(s), Bytes{'k'});
  s.keys("Ctl-X,R").run();
  EXPECT_EQ(contents(s), (Bytes{'k', 'p', 'a', 's', 't', 'e', 'd', '\t', 't', 'e', 'x', 't'}));
}

// A paste stopped by a bad digit is one step too: undo takes back the digits
// that went in.
TEST(Paste, StoppedPasteUndoneInOneStep) {
  ScriptedEditor s;
  fill(s, {0x11, 0x22});
  s.machine.push_paste("aa bb Q");
  s.run();
  EXPECT_EQ(contents(s), (Bytes{0xAA, 0xBB}));
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(contents(s), (Bytes{0x11, 0x22}));
}

// At a prompt the paste goes into the reply, its control characters dropped:
// the Return inside it neither ends the reply nor does its Ctl-G give it up.
TEST(Paste, IntoAPromptsReply) {
  ScriptedEditor s;
  fill(s, Bytes(64, 0));
  s.keys("Ctl-X,G");
  s.machine.push_paste("2\r\x07" "0");
  s.keys("Return").run();
  EXPECT_EQ(cursor(s), 0x20u);
  EXPECT_EQ(contents(s), Bytes(64, 0));
}

// A search pattern takes a paste as data: its digits (blanks between them
// passed over) in a hexadecimal pattern; a byte that is not a digit stops
// the paste with the bad-key message, the digits before it kept; so does a
// control byte other than a blank: a pasted Ctl-G cancels nothing.
TEST(Paste, IntoASearchPattern) {
  struct Case {
    const char* name;
    const char* pasted;
    Addr found;  // where the search lands; 0 when it does not move
  };
  const Case cases[] = {
      {"digits with blanks and a line end", "44 \r\n55", 4},
      {"a bad digit stops it, the digits before stay", "66G77", 6},
      {"a pasted Ctl-G stops the paste, not the entry", "33\x07" "44", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedEditor s;
    fill(s, Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});
    s.keys("Esc,S");
    s.machine.push_paste(c.pasted);
    s.keys("Return").run();
    EXPECT_EQ(cursor(s), c.found) << s.echo();
    EXPECT_EQ(contents(s), (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
  }
}

TEST(Paste, ALargePasteIsCutAtTheLimit) {
  ScriptedEditor s;
  use_format(s, RT_ASCII, RS_BYTE);
  s.machine.push_paste(std::string(PASTE_LIMIT + 100, 'q'));
  s.type("e");
  s.run();
  EXPECT_EQ(s.ed.store.current_buffer->b_header->l_prev->l_addr + s.ed.store.current_buffer->b_header->l_prev->l_used,
            PASTE_LIMIT + 1);
  EXPECT_EQ(s.echo(), "");  // the key after the paste cleared the message
}

TEST(Paste, ReadOnlyBufferRefusesIt) {
  ScriptedEditor s;
  fill(s, {'a'});
  use_format(s, RT_ASCII, RS_BYTE);
  s.ed.store.current_buffer->b_flags |= BF_READONLY;
  s.machine.push_paste("xyz");
  s.run();
  EXPECT_EQ(contents(s), Bytes{'a'});
  EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified");
}

}  // namespace
}  // namespace zimb
