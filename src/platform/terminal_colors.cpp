// The terminal's colours: the rule that says whether it has them (no terminal
// description is read), and the PC attribute bytes in SGR sequences.
#include "platform/terminal_colors.h"

#include <string_view>

#include "platform/emulated_screen.h"

namespace zimb {

namespace {

constexpr std::string_view WITHOUT_COLORS[] = {"vt52", "vt100", "vt102", "vt220"};

bool set(const char* value) { return value != nullptr && *value != '\0'; }

// The parameters of the SGR sequence that shows attribute a, after a reset.
std::string sgr_params(uint8_t a) {
  if (a == ATTR_INVERSE) return "7";
  if (a == (ATTR_INVERSE | PC_BRIGHT)) return "1;7";  // bold inverse, no colour
  const uint8_t fg = a & 7;
  const uint8_t bg = (a >> 4) & 7;
  std::string p;
  auto add = [&p](int n) {
    if (!p.empty()) p += ';';
    p += std::to_string(n);
  };
  if (a & PC_BRIGHT) add(1);
  if (fg != PC_GREY) add(30 + sgr_of_pc_color(fg));
  if (bg != PC_BLACK) add(40 + sgr_of_pc_color(bg));
  return p;
}

}  // namespace

uint8_t pc_color_of_sgr(int n) {
  const auto c = static_cast<uint8_t>(n & 7);
  return static_cast<uint8_t>((c & 2) | (c & 1) << 2 | (c & 4) >> 2);
}

int sgr_of_pc_color(uint8_t c) { return pc_color_of_sgr(c); }  // the swap is its own inverse

std::string sgr_change(uint8_t from, uint8_t to) {
  if (to == ATTR_NORMAL) return "\x1b[0m";
  if (to == ATTR_INVERSE && from == ATTR_NORMAL) return "\x1b[7m";
  const std::string p = sgr_params(to);
  return "\x1b[0" + (p.empty() ? p : ";" + p) + "m";
}

bool terminal_has_colors(const char* term, const char* colorterm, const char* no_color) {
  if (set(no_color) || !set(term)) return false;
  std::string_view name(term);
  if (name == "dumb") return false;
  if (set(colorterm)) return true;
  const std::string_view base = name.substr(0, name.find('-'));
  for (std::string_view lacking : WITHOUT_COLORS)
    if (base == lacking) return false;
  for (size_t at = name.find('-'); at != std::string_view::npos; at = name.find('-', at + 1)) {
    const std::string_view part = name.substr(at + 1, name.find('-', at + 1) - (at + 1));
    if (part == "mono" || part == "m") return false;
  }
  return true;
}

}  // namespace zimb
