// Times the editor's large-file paths on a 256 MiB file: reading it into a
// buffer, moving to its end, yanking 1 MiB near its start, and writing it
// back; beside the time cat needs to read the file and cp to copy it. Then
// the search and compare figures (search_bench.cpp).
// Usage: zimb_bench [DIRECTORY] [MEBIBYTES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "edit/data_entry.h"
#include "edit/movement.h"
#include "editor.h"
#include "files/file_range.h"
#include "platform/scripted_machine.h"
#include "search_bench.h"
#include "store/line.h"
#include "store/position.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double time_command(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return seconds_since(start);
}

void make_file(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
  for (size_t done = 0; done < bytes; done += block.size()) out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  const size_t mib = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256;
  const std::string path = dir + "/zimb-bench.bin";
  const std::string copy = dir + "/zimb-bench-copy.bin";
  make_file(path, mib << 20);

  std::printf("file: %zu MiB\n", mib);
  std::printf("%-28s %8.3f s\n", "cat (read the file)", time_command("cat '" + path + "' > /dev/null"));
  std::printf("%-28s %8.3f s\n", "cp (copy the file)", time_command("cp '" + path + "' '" + copy + "'"));

  {
    zimb::ScriptedMachine machine;
    zimb::Editor ed(machine);
    zimb::startup(ed, {});

    auto start = Clock::now();
    zimb::readrange(ed, path, zimb::WHOLE_START, zimb::WHOLE_END);
    std::printf("%-28s %8.3f s  (%u bytes)\n", "read into a buffer", seconds_since(start),
                zimb::buffer_end(ed.store.current_buffer));

    start = Clock::now();
    zimb::move_to_end(ed, 0, 1, zimb::KEY_NONE);
    std::printf("%-28s %8.3f s  (cursor %X)\n", "move to the end", seconds_since(start),
                zimb::cursor_addr(ed.store.current_window));

    for (size_t i = 0; i < (1u << 20); ++i)
      zimb::save_byte(ed, ed.store.save_buffer, static_cast<uint8_t>(i));
    zimb::movepos(ed, ed.store.current_window, 4096 + 100, zimb::POS_CURSOR, true, false);
    start = Clock::now();
    zimb::yank(ed, 0, 1, zimb::KEY_NONE);
    std::printf("%-28s %8.3f s  (%u bytes now)\n", "yank 1 MiB near the start", seconds_since(start),
                zimb::buffer_end(ed.store.current_buffer));

    start = Clock::now();
    zimb::writerange(ed, copy, zimb::WHOLE_START, zimb::WHOLE_END);
    std::printf("%-28s %8.3f s\n", "write back", seconds_since(start));
  }
  std::remove(path.c_str());
  std::remove(copy.c_str());
  zimb::bench::run_search_bench(dir, mib);
  return 0;
}
