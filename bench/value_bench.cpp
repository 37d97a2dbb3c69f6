// The values pane's text is made again at every cursor move, so it must cost
// far less than drawing the screen: the mean CPU time of value_rows over many
// cursor places in varied bytes (every item with a value, dates in range and
// out), at 80 and 240 columns.
#include "value_bench.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "display/value_text.h"

namespace zimb::bench {

void run_value_bench() {
  constexpr int kPlaces = 200000;
  std::vector<uint8_t> bytes(4096 + VALUE_BYTES);
  uint64_t x = 0x9E3779B97F4A7C15;
  for (uint8_t& b : bytes) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    b = static_cast<uint8_t>(x);
  }
  for (int cols : {80, 240}) {
    size_t rows = 0;
    const double cpu = cpu_seconds();
    for (int i = 0; i < kPlaces; ++i)
      rows += value_rows(bytes.data() + (i % 4096), VALUE_BYTES, cols).size();
    const double each = (cpu_seconds() - cpu) / kPlaces;
    std::printf("values pane text, %3d columns     %10.6f s  (%.2f us a pane, %zu rows)\n", cols, each, each * 1e6,
                rows / kPlaces);
  }
}

}  // namespace zimb::bench
