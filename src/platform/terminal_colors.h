// Colours on the terminal: whether it shows them, judged from the environment
// alone, and the SGR sequences for the PC's attribute bytes, which the
// emulated screen keeps in its cells and the ANSI console sends as well.
#pragma once
#include <cstdint>
#include <string>

namespace zimb {

// The PC's colours in an attribute byte: foreground in bits 0-2, bit 3 makes
// it bright, background in bits 4-6.
constexpr uint8_t PC_BLACK = 0;
constexpr uint8_t PC_BLUE = 1;
constexpr uint8_t PC_GREEN = 2;
constexpr uint8_t PC_CYAN = 3;
constexpr uint8_t PC_RED = 4;
constexpr uint8_t PC_MAGENTA = 5;
constexpr uint8_t PC_BROWN = 6;
constexpr uint8_t PC_GREY = 7;
constexpr uint8_t PC_BRIGHT = 8;
constexpr uint8_t pc_attr(uint8_t fg, uint8_t bg) { return static_cast<uint8_t>((bg & 7) << 4 | (fg & 15)); }

// An SGR colour number (30 + n, 40 + n: black, red, green, yellow, blue,
// magenta, cyan, white) as a PC colour, and back: the two orders swap red
// and blue.
uint8_t pc_color_of_sgr(int n);
int sgr_of_pc_color(uint8_t c);

// The sequence that takes the terminal from showing attribute `from` to
// showing `to`. Light grey on black is the terminal's own colours (SGR 0),
// black on light grey is inverse video (SGR 7), bright black on light grey
// bold inverse video (SGR 1 and 7, no colour); any other foreground and any
// background other than black are set as colours, bright as bold.
std::string sgr_change(uint8_t from, uint8_t to);

// Whether the terminal shows colours. None when NO_COLOR is set and not
// empty, and none when TERM is unset, empty or "dumb". Otherwise COLORTERM
// set and not empty says yes; then a TERM naming a terminal of one colour
// says no: vt52, vt100, vt102 or vt220 (in any variant, "vt100-am"), or any
// with a "-mono" or "-m" part ("xterm-mono"). Any other TERM is taken as a
// terminal of today, which has colours.
bool terminal_has_colors(const char* term, const char* colorterm, const char* no_color);

}  // namespace zimb
