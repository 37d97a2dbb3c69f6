// Times the editor's large-file paths on a file of the given size (default
// 1024 MiB): opening it to the first screen and the memory that takes, moving
// to its end, a page and a far byte, typing one byte near its start (CPU time)
// and the memory after it, yanking 1 MiB, and saving it after that one change;
// beside what the machine itself needs to read (cat) and write (dd with fsync)
// the same amount. Then the screen figures at 80x25 and 240x70
// (screen_bench.cpp), the search and compare figures (search_bench.cpp)
// and the undo history's (undo_bench.cpp), and the values pane's text
// (value_bench.cpp), opening at three sizes (open_bench.cpp) and the
// structure view (structure_bench.cpp).
// Usage: zimb_bench [DIRECTORY] [MEBIBYTES] [save|search|undo|replace|screen|values|open|structure]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "open_bench.h"
#include "core/command_loop.h"
#include "display/screen.h"
#include "edit/data_entry.h"
#include "edit/movement.h"
#include "editor.h"
#include "files/file_range.h"
#include "files/save_plan.h"
#include "files/save_run.h"
#include "platform/scripted_machine.h"
#include "search_bench.h"
#include "structure_bench.h"
#include "save_bench.h"
#include "screen_bench.h"
#include "undo_bench.h"
#include "value_bench.h"
#include "store/line.h"
#include "store/line_edit.h"
#include "store/position.h"

namespace {

using namespace zimb::bench;

void line(const char* what, double seconds, const std::string& note = "") {
  std::printf("%-34s %10.6f s  %s\n", what, seconds, note.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  const size_t mib = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1024;
  // A third argument runs one part alone: the saves on another file system, say.
  const std::string only = argc > 3 ? argv[3] : "";
  if (only == "save") zimb::bench::run_save_bench(dir, mib);
  if (only == "search") zimb::bench::run_search_bench(dir, mib);
  if (only == "undo") zimb::bench::run_undo_bench(dir, mib);
  if (only == "replace") zimb::bench::run_replace_bench(dir);
  if (only == "screen") zimb::bench::run_screen_bench(dir, mib);
  if (only == "values") zimb::bench::run_value_bench();
  if (only == "open") zimb::bench::run_open_bench(dir);
  if (only == "structure") zimb::bench::run_structure_bench(dir);
  if (!only.empty()) return 0;
  const std::string path = dir + "/zimb-bench.bin";
  const std::string copy = dir + "/zimb-bench-copy.bin";
  make_file(path, mib << 20);

  std::printf("file: %zu MiB\n", mib);
  line("cat (read the file)", time_command("cat '" + path + "' > /dev/null"));
  line("dd bs=1M conv=fsync (write it)",
       time_command("dd if='" + path + "' of='" + copy + "' bs=1M conv=fsync status=none"));
  std::remove(copy.c_str());
  const double rss_before = status_mib("VmRSS:");

  {
    zimb::ScriptedMachine machine;
    zimb::Editor ed(machine);
    zimb::startup(ed, {});
    zimb::Window* w = ed.store.current_window;

    auto start = Clock::now();
    if (zimb::readrange(ed, path, zimb::WHOLE_START, zimb::WHOLE_END) != zimb::TRUE) {
      std::fprintf(stderr, "could not read %s\n", path.c_str());
      return 1;
    }
    zimb::update_screen(ed);
    line("open to the first screen", seconds_since(start),
         std::string("(") + std::to_string(zimb::buffer_end(ed.store.current_buffer)) + " bytes)");
    std::printf("%-34s %10.1f MiB\n", "memory after open (RSS growth)", status_mib("VmRSS:") - rss_before);

    start = Clock::now();
    (void)zimb::move_to_end(ed, 0, 1, zimb::KEY_NONE);  // fails only at the end already
    zimb::update_screen(ed);
    line("move to the end", seconds_since(start));

    (void)zimb::move_to_begining(ed, 0, 1, zimb::KEY_NONE);  // fails only at the start already
    zimb::update_screen(ed);
    machine.clear_output();
    double cpu = cpu_seconds();
    (void)zimb::move_forw_page(ed, 0, 1, zimb::KEY_NONE);  // fails only at the end
    zimb::update_screen(ed);
    line("page forward (CPU)", cpu_seconds() - cpu,
         "(" + std::to_string(machine.output().size()) + " bytes to the terminal, " +
             std::to_string(ed.term.screen_cols) + "x" + std::to_string(ed.term.screen_rows) + ")");

    machine.clear_output();
    ed.screen.screen_garbage = true;
    cpu = cpu_seconds();
    zimb::update_screen(ed);
    line("full redraw (CPU)", cpu_seconds() - cpu,
         "(" + std::to_string(machine.output().size()) + " bytes to the terminal)");

    start = Clock::now();
    zimb::movepos(w, static_cast<int64_t>((mib << 20) / 2 + 12345), zimb::POS_CURSOR, zimb::Move::TO, zimb::Fit::GRID);
    zimb::reframe(w);
    zimb::update_screen(ed);
    line("move to a byte in the middle", seconds_since(start));

    zimb::movepos(w, 100, zimb::POS_CURSOR, zimb::Move::TO, zimb::Fit::GRID);
    zimb::reframe(w);
    zimb::update_screen(ed);
    cpu = cpu_seconds();
    if (zimb::line_insert(ed, 1, 0x5A) != zimb::TRUE) std::fprintf(stderr, "insert failed\n");
    zimb::update_screen(ed);
    line("type one byte near the start (CPU)", cpu_seconds() - cpu);
    cpu = cpu_seconds();
    if (zimb::line_insert(ed, 1, 0x5B) != zimb::TRUE) std::fprintf(stderr, "insert failed\n");
    zimb::update_screen(ed);
    line("and a second one (CPU)", cpu_seconds() - cpu);
    std::printf("%-34s %10.1f MiB\n", "memory after that change", status_mib("VmRSS:") - rss_before);

    start = Clock::now();
    zimb::SavePlan plan;
    if (zimb::plan_save(ed, {ed.store.current_buffer, path}, plan) != zimb::TRUE || zimb::run_save(ed, plan) != zimb::TRUE)
      std::fprintf(stderr, "save failed\n");
    line("save after the change", seconds_since(start));

    for (size_t i = 0; i < (1u << 20); ++i) {
      if (zimb::save_byte(ed, ed.store.save_buffer, static_cast<uint8_t>(i)) != zimb::TRUE) return 1;
    }
    zimb::movepos(w, 4096 + 100, zimb::POS_CURSOR, zimb::Move::TO, zimb::Fit::GRID);
    start = Clock::now();
    if (zimb::yank(ed, 0, 1, zimb::KEY_NONE) != zimb::TRUE) std::fprintf(stderr, "yank failed\n");
    line("yank 1 MiB near the start", seconds_since(start));
  }
  std::remove(path.c_str());
  std::remove(copy.c_str());
  zimb::bench::run_screen_bench(dir, mib);
  zimb::bench::run_search_bench(dir, mib);
  zimb::bench::run_undo_bench(dir, mib);
  zimb::bench::run_save_bench(dir, mib);
  zimb::bench::run_value_bench();
  zimb::bench::run_open_bench(dir);
  zimb::bench::run_structure_bench(dir);
  return 0;
}
