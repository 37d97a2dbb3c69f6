// The first structure-map in the real program on a pseudo-terminal: zimb
// opens a copy of its own ELF, and Ctl-X T Return is timed from the keys
// sent to the structure rows on the terminal's screen, with the program's
// peak memory (VmHWM in /proc/PID/status) before the keys and after. The
// median of fresh programs.
// zimb_structure_pty_bench ZIMB_BINARY (bench/run runs it).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/pty_session.h"

namespace {

constexpr int ROUNDS = 5;
const int ROWS = zimb_e2e::PtyOptions{}.rows;

double peak_mib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      double kib = 0;
      status >> kib;
      return kib / 1024;
    }
  }
  return 0;
}

bool shows_rows(const zimb_e2e::PtySession& s) {
  for (int r = 0; r < ROWS; ++r)
    if (s.row_text(r).find("Elf64_File") != std::string::npos) return true;
  return false;
}

struct Round {
  double seconds = -1;  // negative: the rows did not show
  double before = 0;    // MiB
  double after = 0;
};

Round one_round(const std::string& program, const std::string& dir) {
  zimb_e2e::PtyOptions options;
  options.args = {"prog"};
  options.cwd = dir;
  options.env = {{"HOME", dir}, {"XDG_CONFIG_HOME", dir + "/config"}, {"ZIMB_MACHINE", "ansi"}};
  zimb_e2e::PtySession s(program, options);
  Round r;
  if (!s.started() || !s.wait_for_text(ROWS - 1, "structure-map shows its structure") || !s.wait_quiet(300)) {
    std::printf("  the program did not start on its ELF\n");
    return r;
  }
  r.before = peak_mib(s.pid());
  const auto start = std::chrono::steady_clock::now();
  s.send("\x18T\r");  // Ctl-X T Return: the format recognised
  if (s.wait_until([&] { return shows_rows(s); }, 10000))
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  else
    std::printf("  no structure rows:\n%s", s.screen_dump().c_str());
  (void)s.wait_quiet(300);
  r.after = peak_mib(s.pid());
  s.send("\x07\x18\x03");  // Ctl-G, then Ctl-X,Ctl-C
  (void)s.wait_exit();
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zimb_structure_pty_bench ZIMB_BINARY\n");
    return 2;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "zimb-structure-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  std::error_code error, ignored;
  std::filesystem::copy_file(argv[1], dir + "/prog", error);
  std::filesystem::create_directories(dir + "/config", ignored);
  std::vector<double> seconds, before, added;
  for (int i = 0; i < ROUNDS && !error; ++i) {
    const Round r = one_round(argv[1], dir);
    if (r.seconds < 0) break;
    seconds.push_back(r.seconds);
    before.push_back(r.before);
    added.push_back(r.after - r.before);
  }
  if (error) std::printf("could not copy %s: %s\n", argv[1], error.message().c_str());
  if (seconds.size() == ROUNDS) {
    std::printf("the real program on a pseudo-terminal, its own ELF (median of %d fresh programs)\n", ROUNDS);
    std::printf("  %-58s %9.1f ms   goal < 500 ms: %s\n", "first structure-map, keys to rows on the terminal",
                median(seconds) * 1e3, median(seconds) < 0.5 ? "met" : "MISSED");
    std::printf("  %-58s %9.1f MiB  goal < 64 MiB: %s   (VmHWM %.1f MiB before)\n",
                "memory the first map adds (VmHWM growth)", median(added), median(added) < 64 ? "met" : "MISSED",
                median(before));
  }
  std::filesystem::remove_all(dir, ignored);
  return seconds.size() == ROUNDS ? 0 : 1;
}
