/*
 * Builds candidate paths as text and leaves the choice to the caller's accept, without touching
 * the file system itself.
 */
#include "platform/path_search.h"

#include <string_view>

namespace zimb {

std::string path_search(const char* path_list, const std::string& name,
                        const std::function<bool(const std::string&)>& accept) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return accept(name) ? name : std::string();
  if (path_list == nullptr) return {};
  const std::string_view dirs(path_list);
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string_view::npos) end = dirs.size();
    if (end > start) {
      std::string candidate(dirs.substr(start, end - start));
      // back() relies on the element being non-empty, as checked above; "/" and "sh" give "/sh".
      if (candidate.back() != '/') candidate += '/';
      candidate += name;
      if (accept(candidate)) return candidate;
    }
    // For "/a:/b" start goes 0, 3, 6, and 6 > 5 ends the loop.
    start = end + 1;
  }
  return {};
}

}  // namespace zimb
