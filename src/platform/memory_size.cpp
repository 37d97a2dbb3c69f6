// The machine's memory, asked of the system once per call (a count is
// checked once per command, not per byte).
#include "platform/memory_size.h"

#include <unistd.h>

#include <cstdint>

namespace zimb {

Addr memory_size() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return UINT64_MAX;
  const auto count = static_cast<Addr>(pages);
  const auto size = static_cast<Addr>(page);
  return count > UINT64_MAX / size ? UINT64_MAX : count * size;
}

}  // namespace zimb
