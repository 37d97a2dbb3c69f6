// Recognition on a real buffer: the head and each user magic are read
// through the store, so a sparse file of a TiB is told as quickly as a
// small one, and the user's table is read only once per editor.
#include "structure/format_recognise.h"

#include <algorithm>
#include <cstdlib>

#include "editor.h"
#include "store/buffer.h"
#include "store/buffer_edit.h"
#include "store/line.h"
#include "store/ring.h"

namespace zimb {

std::string user_description_dir() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::string(config) + "/zimb/poke";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/zimb/poke";
  return "";
}

const FormatEntry* format_recognise(Editor& ed, const Buffer* b) {
  StructureState& st = ed.structure;
  if (!st.user_formats_read) {
    st.user_formats = user_formats_read(user_description_dir());
    st.user_formats_read = true;
  }
  const Addr base = line_addr(b->b_header);
  const Addr size = buffer_end(b) - base;
  const FormatReader read = [b, base, size](uint64_t at, uint8_t* out, size_t n) -> size_t {
    if (at >= size) return 0;
    return static_cast<size_t>(buffer_read(b, base + at, out, std::min<Addr>(n, size - at)));
  };
  return format_find(st.user_formats, read);
}

std::string format_notice(const FormatEntry& entry) { return entry.name + ": structure-map shows its structure"; }

}  // namespace zimb
