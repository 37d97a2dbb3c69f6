// Gathering a bracketed paste: the text up to the end sequence, kept up to
// the limit and dropped past it.
#include "platform/bracketed_paste.h"

#include <algorithm>
#include <utility>

namespace zimb {

size_t PasteCollector::take(std::string_view input, bool& done) {
  done = false;
  const size_t end = input.find(PASTE_END);
  size_t text = end == std::string_view::npos ? input.size() : end;
  if (end == std::string_view::npos) {
    // The start of an end sequence waits for the rest of it.
    for (size_t keep = std::min(input.size(), PASTE_END.size() - 1); keep > 0; --keep)
      if (PASTE_END.starts_with(input.substr(input.size() - keep))) {
        text -= keep;
        break;
      }
  }
  const size_t room = PASTE_LIMIT - paste_.text.size();
  if (text > room) paste_.cut = true;
  paste_.text.append(input.substr(0, std::min(text, room)));
  if (end == std::string_view::npos) return text;
  done = true;
  return end + PASTE_END.size();
}

Paste PasteCollector::finish() { return std::exchange(paste_, Paste{}); }

}  // namespace zimb
