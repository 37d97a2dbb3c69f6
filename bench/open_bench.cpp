// Opening a file to the first screen: what the user waits for before the
// first key. Each round runs one fresh editor in a child process of its own,
// so that it meets a heap as a starting program does and its peak memory
// (the high-water mark above what the child held before the editor) is its
// own; each figure is the median of the rounds.
// The sparse 1 TiB file holds no blocks: opening it must cost what 1 MiB
// costs, and moving to its end must not build a record for every chunk on
// the way.
// A 1 GiB file that starts with an ELF header is opened as a user's read
// opens it (its format told on the bottom line) and by the read alone,
// beside the same size with no known format: telling the format must cost
// opening nothing that can be seen.
#include "open_bench.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_util.h"
#include "core/command_loop.h"
#include "display/screen.h"
#include "edit/movement.h"
#include "editor.h"
#include "files/file_io.h"
#include "files/file_range.h"
#include "platform/scripted_machine.h"
#include "store/line.h"

namespace zimb::bench {

namespace {

constexpr int ROUNDS = 7;

// How the file is read: as the user's read does (its format told), or by
// the read alone.
enum class Read { AS_USER, ALONE };

struct Figures {
  double open = 0;   // seconds to the first screen
  double end = 0;    // seconds to the screen at the end
  double close = 0;  // seconds to free the editor with the buffer
  double open_peak = 0;  // MiB above the start, at the first screen
  double end_peak = 0;   // MiB above the start, after the end was shown
  bool told = false;     // the bottom line named the file's format
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One fresh editor: open, show the end, close. False when the file could not
// be read.
bool one_round(const std::string& path, Read how, Figures& out) {
  reset_peak_memory();
  const double base = status_mib("VmRSS:");
  auto machine = std::make_unique<ScriptedMachine>();
  auto ed = std::make_unique<Editor>(*machine);
  startup(*ed, {});
  auto start = Clock::now();
  if (how == Read::AS_USER) {
    if (readrange(*ed, path, WHOLE_START, WHOLE_END) != TRUE) return false;
  } else {
    FileHandle f;
    if (openread(*ed, f, path) != IO_DONE || readopened(*ed, f, WHOLE_START, WHOLE_END) != TRUE) return false;
  }
  update_screen(*ed);
  out.open = seconds_since(start);
  out.open_peak = status_mib("VmHWM:") - base;
  out.told = ed->echo.message.find(": structure-map shows its structure") != std::string::npos;

  start = Clock::now();
  (void)move_to_end(*ed, 0, 1, KEY_NONE);  // fails only at the end already
  update_screen(*ed);
  out.end = seconds_since(start);
  out.end_peak = status_mib("VmHWM:") - base;

  start = Clock::now();
  ed.reset();
  machine.reset();
  out.close = seconds_since(start);
  return true;
}

void measure(const std::string& what, const std::string& path, Read how = Read::AS_USER) {
  std::vector<double> open, end, close, open_peak, end_peak;
  bool told = false;
  for (int i = 0; i < ROUNDS; ++i) {
    Figures f;
    if (!run_in_child(f, [&](Figures& into) { return one_round(path, how, into); })) {
      std::fprintf(stderr, "could not read %s\n", path.c_str());
      return;
    }
    open.push_back(f.open);
    end.push_back(f.end);
    close.push_back(f.close);
    open_peak.push_back(f.open_peak);
    end_peak.push_back(f.end_peak);
    told = f.told;
  }
  std::printf("%-22s open %9.3f ms  end %9.3f ms  close %9.3f ms  peak %8.1f MiB open, %8.1f MiB at the end%s\n",
              what.c_str(), median(open) * 1e3, median(end) * 1e3, median(close) * 1e3, median(open_peak),
              median(end_peak), told ? "  (format told)" : "");
}

}  // namespace

void run_open_bench(const std::string& dir) {
  std::fflush(stdout);  // the children must not print it again
  std::printf("open to the first screen (median of %d fresh editors, each in a process of its own)\n", ROUNDS);
  std::fflush(stdout);
  const std::string small = dir + "/zimb-bench-open-1m.bin";
  make_file(small, size_t{1} << 20);
  measure("1 MiB", small);
  std::remove(small.c_str());

  const std::string large = dir + "/zimb-bench-open-1g.bin";
  make_file(large, size_t{1} << 30);
  measure("1 GiB", large);
  // The same bytes under an ELF header.
  const uint8_t elf[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  const int elf_fd = ::open(large.c_str(), O_WRONLY | O_CLOEXEC);
  const bool headed = elf_fd >= 0 && ::pwrite(elf_fd, elf, sizeof elf, 0) == static_cast<ssize_t>(sizeof elf);
  if (elf_fd >= 0) ::close(elf_fd);
  if (headed) {
    measure("1 GiB ELF, told", large);
    measure("1 GiB ELF, read alone", large, Read::ALONE);
  } else {
    std::fprintf(stderr, "could not write an ELF header into %s\n", large.c_str());
  }
  std::remove(large.c_str());

  const std::string sparse = dir + "/zimb-bench-open-1t.bin";
  const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || ::ftruncate(fd, off_t{1} << 40) != 0) {
    std::fprintf(stderr, "could not make the sparse file %s\n", sparse.c_str());
  } else {
    measure("1 TiB sparse", sparse);
  }
  if (fd >= 0) ::close(fd);
  std::remove(sparse.c_str());
}

}  // namespace zimb::bench
