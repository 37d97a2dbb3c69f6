// What every benchmark here needs: wall and CPU clocks, timing a shell
// command, a field of the process's memory figures, a round run in a process
// of its own, and the big file they all read (bytes that never hold the
// search pattern).
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

namespace zimb::bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of this thread, in seconds.
inline double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs a shell command and gives the time it took; a failure is reported.
inline double time_command(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return seconds_since(start);
}

// A field of /proc/self/status in MiB ("VmHWM:", "VmRSS:").
inline double status_mib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == field) {
      double kib = 0;
      status >> kib;
      return kib / 1024;
    }
  }
  return 0;
}

// Lowers the process's high-water mark (VmHWM) to what it holds now, so that
// the next reading of it is the peak of what ran since.
inline void reset_peak_memory() {
  const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  (void)!::write(fd, "5", 1);
  ::close(fd);
}

// Runs round(figures) in a child process, so that it meets a heap as a
// starting program does, its peak memory is its own and whatever lasts a
// process's life is made anew; the figures come back through a pipe. False
// when round gave false or the child failed.
template <class Figures, class Round>
bool run_in_child(Figures& out, Round&& round) {
  static_assert(std::is_trivially_copyable_v<Figures>);
  std::fflush(stdout);  // the child must not print it again
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    Figures f{};
    const bool ok = round(f);
    if (ok) (void)!::write(fds[1], &f, sizeof f);
    ::_exit(ok ? 0 : 1);
  }
  ::close(fds[1]);
  const bool got = ::read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes a file of `bytes` bytes (whole MiB) of i * 131 + 7.
inline void make_file(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
  for (size_t done = 0; done < bytes; done += block.size()) out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

}  // namespace zimb::bench
