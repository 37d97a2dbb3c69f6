// Idle wake-ups per second of the real program on a pseudo-terminal: waiting
// for a key with a watched file open, and waiting for data from a pipe that
// no program writes to. Counted as the kernel counts the times the program
// gave up the processor to wait (/proc/PID/status), over SECONDS.
// zimb_idle_bench ZIMB_BINARY [SECONDS] (bench/run runs it).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/pty_session.h"
#include "e2e/sleep_count.h"

namespace {

// Starts the editor on `file` in `dir`, waits until it shows `shown` on
// `row` and goes quiet, then counts.
void measure(const char* what, const std::string& program, const std::string& dir, const std::string& file,
             int row, const std::string& shown, unsigned seconds) {
  zimb_e2e::PtyOptions options;
  options.args = {file};
  options.cwd = dir;
  options.env = {{"HOME", dir}, {"ZIMB_MACHINE", "ansi"}};
  zimb_e2e::PtySession s(program, options);
  const bool up = s.started() && s.wait_for_text(row, shown) && s.wait_quiet(300);
  if (!up) {
    std::printf("%-40s did not start\n", what);
    return;
  }
  const long before = zimb_e2e::voluntary_switches(s.pid());
  ::sleep(seconds);
  const long after = zimb_e2e::voluntary_switches(s.pid());
  std::printf("%-40s %8.1f wake-ups/s  (%ld in %u s)\n", what, static_cast<double>(after - before) / seconds,
              after - before, seconds);
  s.send("\x07\x18\x03");  // Ctl-G, then Ctl-X,Ctl-C
  (void)s.wait_exit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zimb_idle_bench ZIMB_BINARY [SECONDS]\n");
    return 2;
  }
  const unsigned seconds = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 10;
  std::string dir = (std::filesystem::temp_directory_path() / "zimb-idle-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  std::ofstream(dir + "/data", std::ios::binary) << std::string(4096, 'a');
  ::mkfifo((dir + "/pipe").c_str(), 0644);
  measure("idle at the key wait, a file watched", argv[1], dir, "data", 23, "CURSOR=", seconds);
  measure("waiting for data from a pipe", argv[1], dir, "pipe", 24, "Waiting for data from pipe", seconds);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
