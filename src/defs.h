// The vocabulary every subsystem shares: command results, key codes and the
// flag bits of commands, buffers and windows. Constants only; no state.
#pragma once
#include <cstdint>

namespace zimb {

// Buffer and file addresses and sizes: one width everywhere.
using Addr = uint64_t;

// What a command reports back to its caller. A result is never dropped
// silently: a caller handles it or casts it away saying why.
enum [[nodiscard]] Result : int8_t { FALSE = 0, TRUE = 1, ABORT = 2 };

// One key as the command loop sees it: prefixes and special keys folded in.
using KeyCode = uint16_t;
constexpr KeyCode KEY_SPECIAL = 0x0080;  // low byte of a function or cursor key
constexpr KeyCode KEY_NONE = 0x0080;     // command not run from a key
constexpr KeyCode KEY_CTL = 0x0100;
constexpr KeyCode KEY_ESC = 0x0200;
constexpr KeyCode KEY_CTLX = 0x0400;
constexpr KeyCode KEY_FN = 0x0700;       // Esc [ x from a terminal
constexpr int KEY_MAP_SIZE = 2048;

// Key codes spelled as their names: ctl('A') is Ctl-A, esc(ctl('V')) is
// Esc,Ctl-V, ctlx('=') is Ctl-X,=. Letters are the capitals the key map uses.
constexpr KeyCode ctl(char c) { return static_cast<KeyCode>(KEY_CTL | static_cast<uint8_t>(c)); }
constexpr KeyCode esc(KeyCode key) { return static_cast<KeyCode>(KEY_ESC | key); }
constexpr KeyCode ctlx(KeyCode key) { return static_cast<KeyCode>(KEY_CTLX | key); }
// The console's special keys: a PC key is 00h then its BIOS scan code, a Wang
// key 1Fh then its key byte.
constexpr KeyCode pc(uint8_t scan) { return static_cast<KeyCode>(0x480 | scan); }
constexpr KeyCode wang(uint8_t byte) { return static_cast<KeyCode>(0x100 + byte); }
// The PC gives Ctl-@ (Ctrl-Space on most terminals) as 00h 03h.
constexpr KeyCode KEY_PC_CTL_AT = pc(0x03);
// A bracketed paste from the terminal (a scan code no PC key sends): its text
// is data, taken into ed.term.paste as the key is read.
constexpr KeyCode KEY_PASTE = pc(0xFE);

// Codes the core and the echo line test for.
constexpr KeyCode KEY_CTL_U = ctl('U');
constexpr KeyCode KEY_CTL_X = ctl('X');
constexpr KeyCode KEY_CTL_G = ctl('G');
constexpr KeyCode KEY_CTL_Q = ctl('Q');
constexpr KeyCode KEY_RETURN = ctl('M');
constexpr KeyCode KEY_BACKSPACE = ctl('H');
constexpr KeyCode KEY_TAB = ctl('I');
constexpr KeyCode KEY_RUBOUT = 0x7F;
constexpr KeyCode KEY_MACRO_END = ctlx(')');

// Command flags (c_flags).
constexpr uint8_t CF_CHANGE = 0x01;
constexpr uint8_t CF_RESIZE = 0x02;
constexpr uint8_t CF_SEARCH = 0x04;
constexpr uint8_t CF_REPLACE = 0x08;
constexpr uint8_t CF_USER = 0x10;
constexpr uint8_t CF_TYPING = 0x20;  // typing: consecutive runs are one undo step

// this_flag / last_flag bits.
constexpr uint16_t TF_KILL = 0x02;

// Buffer kinds (b_type).
constexpr uint8_t BT_FILE = 0;
constexpr uint8_t BT_SAVE = 3;
constexpr uint8_t BT_LIST = 4;
constexpr uint8_t BT_HELP = 5;
constexpr uint8_t BT_STRUCTURE = 6;  // the fields of a mapped structure, one text row each

// Buffer flags (b_flags).
constexpr uint8_t BF_CHANGED = 0x01;
constexpr uint8_t BF_BACKUP = 0x02;
constexpr uint8_t BF_TRUNCATED = 0x04;
constexpr uint8_t BF_READONLY = 0x10;
constexpr uint8_t BF_LINKED = 0x20;
constexpr uint8_t BF_SIZELOCK = 0x40;

// Window update flags (w_flags).
constexpr uint8_t WF_FRAMED = 0x01;
constexpr uint8_t WF_EDIT = 0x02;
constexpr uint8_t WF_ROW = 0x04;
constexpr uint8_t WF_HARD = 0x08;
constexpr uint8_t WF_MODE = 0x10;

// Echo line reply flags.
constexpr uint16_t EF_NEW = 0x01;
constexpr uint16_t EF_COMPLETE = 0x02;
constexpr uint16_t EF_CR = 0x04;

// The smallest screen, and the whole screen of the Wang consoles' screen
// memory; a console on a terminal takes the terminal's size.
constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;
// The largest screen the editor draws, in rows and in columns.
constexpr int SCREEN_MAX = 1024;

}  // namespace zimb
