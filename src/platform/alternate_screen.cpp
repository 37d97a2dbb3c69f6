// Whether to use the alternate screen. No terminal description is read: the
// few terminals without one are named, and an unknown TERM is taken as a
// terminal of today.
#include "platform/alternate_screen.h"

#include <string_view>

namespace zimb {

namespace {
constexpr std::string_view WITHOUT_ALTERNATE_SCREEN[] = {"dumb", "linux", "vt52", "vt100", "vt102", "vt220", "ansi"};
}  // namespace

bool terminal_has_alternate_screen(const char* term) {
  if (term == nullptr) return false;
  std::string_view name(term);
  name = name.substr(0, name.find('-'));  // "vt100-am" is a vt100
  if (name.empty()) return false;
  for (std::string_view lacking : WITHOUT_ALTERNATE_SCREEN)
    if (name == lacking) return false;
  return true;
}

}  // namespace zimb
