// Times saves the way a user makes them: the file read as the editor reads
// it (mapped), one byte overwritten, file-save. The peak memory is the rise
// of the process's high-water mark (VmHWM, reset before the save) over what
// it held before.
#include "save_bench.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench_util.h"
#include "core/command_loop.h"
#include "editor.h"
#include "files/file_cmds.h"
#include "files/file_range.h"
#include "platform/scripted_machine.h"
#include "store/buffer_edit.h"

namespace zimb::bench {

namespace {

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

double allocated_mib(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_blocks) * 512 / (1 << 20) : -1;
}

// Whether the file system of dir shares blocks between files (FICLONE works).
bool clones_blocks(const std::string& dir) {
  const std::string a = dir + "/zimb-clone-probe-a", b = dir + "/zimb-clone-probe-b";
  const int from = ::open(a.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  const int to = ::open(b.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  bool cloned = false;
  if (from >= 0 && to >= 0) {
    const std::string block(4096, 'c');
    cloned = ::write(from, block.data(), block.size()) == 4096 && ::fsync(from) == 0 && ::ioctl(to, FICLONE, from) == 0;
  }
  if (from >= 0) ::close(from);
  if (to >= 0) ::close(to);
  std::remove(a.c_str());
  std::remove(b.c_str());
  return cloned;
}

// Reads the file, overwrites its byte at `at`, saves; the time of the save
// and the rise of the peak memory while it ran.
bool change_and_save(const std::string& path, Addr at, double& seconds, double& peak_mib) {
  ScriptedMachine machine;
  // A clock that stands still, as a real one nearly does during a save of
  // milliseconds: the progress messages are held back as on a terminal.
  machine.set_clock_step(0);
  Editor ed(machine);
  startup(ed, {});
  if (readrange(ed, path, WHOLE_START, WHOLE_END) != TRUE) return false;
  const uint8_t byte = 0xA5;
  if (buffer_overwrite(ed, ed.store.current_buffer, at, &byte, nullptr, 1) != 1) return false;
  const double before = status_mib("VmRSS:");
  reset_peak_memory();
  const auto start = Clock::now();
  const bool saved = file_save(ed, 0, 1, KEY_NONE) == TRUE;
  seconds = seconds_since(start);
  peak_mib = status_mib("VmHWM:") - before;
  return saved;
}

void save_lines(const char* what, const std::string& path, Addr at, double goal_s, double peak_goal_mib) {
  double seconds = 0, peak = 0;
  if (!change_and_save(path, at, seconds, peak)) {
    std::printf("%-44s failed\n", what);
    return;
  }
  std::printf("%-44s %10.1f ms   goal < %.1f ms: %s\n", what, seconds * 1e3, goal_s * 1e3, verdict(seconds < goal_s));
  std::printf("%-44s %10.1f MiB  goal < %.0f MiB: %s\n", "  peak memory while it ran", peak, peak_goal_mib,
              verdict(peak < peak_goal_mib));
}

}  // namespace

void run_save_bench(const std::string& dir, size_t mib) {
  const std::string path = dir + "/zimb-save-bench.bin";
  const std::string copy = dir + "/zimb-save-bench-dd.bin";
  make_file(path, mib << 20);
  ::sync();
  const double dd = time_command("dd if='" + path + "' of='" + copy + "' bs=1M conv=fsync status=none");
  std::remove(copy.c_str());
  const bool clones = clones_blocks(dir);
  std::printf("save in %s (%s), file %zu MiB\n", dir.c_str(), clones ? "blocks are cloned" : "blocks are copied", mib);
  std::printf("%-44s %10.1f ms\n", "dd bs=1M conv=fsync of the file", dd * 1e3);
  // The goals: where the file system clones blocks a save costs what changed
  // and its flushes; where it copies them, no more than dd's copy and a tenth.
  const double goal = clones ? 0.010 : dd * 1.1;
  save_lines("save a one-byte change (with the backup)", path, 0, goal, 16);
  save_lines("save another one-byte change", path, 1, goal, 16);
  std::remove(path.c_str());
  std::remove((path + ".bak").c_str());

  const std::string sparse = dir + "/zimb-save-bench-sparse.img";
  const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const off_t size = off_t{6} << 30;
  std::string data(4096, 'd');
  const bool made = fd >= 0 && ::pwrite(fd, data.data(), data.size(), size / 2) == 4096 && ::ftruncate(fd, size) == 0;
  if (fd >= 0) ::close(fd);
  if (!made) {
    std::printf("sparse file: could not be made in %s\n", dir.c_str());
    return;
  }
  save_lines("save a 6 GiB sparse file with 4 KiB of data", sparse, 0, 1.0, 16);
  const double after = allocated_mib(sparse);
  std::printf("%-44s %10.3f MiB  goal < 1 MiB: %s\n", "  allocated on the disk afterwards", after,
              verdict(after >= 0 && after < 1));
  std::remove(sparse.c_str());
  std::remove((sparse + ".bak").c_str());
}

}  // namespace zimb::bench
