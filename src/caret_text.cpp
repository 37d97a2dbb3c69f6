// The caret pairs of control characters.
#include "caret_text.h"

namespace zimb {

std::string caret_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (is_control(byte)) {
      shown += '^';
      shown += static_cast<char>(caret_partner(byte));
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace zimb
