// A full redraw, a page down and a cursor move (with and without the values
// pane) at 80x25 and 240x70. CPU time is the mean of
// many repetitions (one page down takes well under a millisecond); bytes are
// what the ANSI console sends to the terminal for one of each. The PC console
// draws through BIOS calls onto its emulated screen, whose mirror sends only
// changed cells; its CPU time is shown beside.
#include "screen_bench.h"

#include <cstdio>
#include <string>

#include "bench_util.h"
#include "core/command_loop.h"
#include "display/redisplay.h"
#include "edit/movement.h"
#include "edit/units.h"
#include "editor.h"
#include "files/file_range.h"
#include "platform/scripted_machine.h"
#include "store/position.h"

namespace zimb::bench {

namespace {

constexpr int kRepeats = 200;

void measure(const std::string& path, ConsoleKind kind, int rows, int cols) {
  ScriptedMachine machine(kind);
  machine.set_screen_size(rows, cols);
  Editor ed(machine);
  startup(ed, {});
  if (readrange(ed, path, WHOLE_START, WHOLE_END) != TRUE) {
    std::fprintf(stderr, "could not read %s\n", path.c_str());
    return;
  }
  redisplay(ed);
  const char* console = kind == ConsoleKind::Ansi ? "ansi" : "pc";
  const std::string size = std::to_string(cols) + "x" + std::to_string(rows);

  machine.clear_output();
  (void)move_forw_page(ed, 0, 1, KEY_NONE);  // fails only at the end
  redisplay(ed);
  const size_t page_bytes = machine.output().size();
  double cpu = cpu_seconds();
  for (int i = 0; i < kRepeats; ++i) {
    (void)move_forw_page(ed, 0, 1, KEY_NONE);  // fails only at the end
    redisplay(ed);
  }
  const double page = (cpu_seconds() - cpu) / kRepeats;

  machine.clear_output();
  ed.screen.screen_garbage = true;
  redisplay(ed);
  const size_t redraw_bytes = machine.output().size();
  cpu = cpu_seconds();
  for (int i = 0; i < kRepeats; ++i) {
    ed.screen.screen_garbage = true;
    redisplay(ed);
  }
  const double redraw = (cpu_seconds() - cpu) / kRepeats;

  // A cursor move of one unit and its update, with the values pane hidden
  // and shown: the pane's share of a keystroke.
  double move_us[2] = {};
  for (const bool shown : {false, true}) {
    ed.screen.values_pane = shown ? ValuesPane::SHOWN : ValuesPane::HIDDEN;
    redisplay(ed);
    constexpr int kMoves = 20000;
    cpu = cpu_seconds();
    for (int i = 0; i < kMoves; ++i) {
      (void)(i % 200 < 100 ? move_forw_unit(ed, 0, 1, KEY_NONE) : move_back_unit(ed, 0, 1, KEY_NONE));
      redisplay(ed);
    }
    move_us[shown ? 1 : 0] = (cpu_seconds() - cpu) / kMoves * 1e6;
  }

  std::printf("%-7s %-4s page down   %8.3f ms CPU  %7zu bytes to the terminal\n", size.c_str(), console,
              page * 1000, page_bytes);
  std::printf("%-7s %-4s unit move   %8.1f us CPU, %8.1f us with the values pane (+%.1f us; goal < 50)\n",
              size.c_str(), console, move_us[0], move_us[1], move_us[1] - move_us[0]);
  std::printf("%-7s %-4s full redraw %8.3f ms CPU  %7zu bytes to the terminal\n", size.c_str(), console,
              redraw * 1000, redraw_bytes);
}

}  // namespace

void run_screen_bench(const std::string& dir, size_t mib) {
  const std::string path = dir + "/zimb-bench-screen.bin";
  make_file(path, mib << 20);
  std::printf("screen, file of %zu MiB (bytes counted for the ANSI console's own output)\n", mib);
  for (ConsoleKind kind : {ConsoleKind::Ansi, ConsoleKind::Ibm}) {
    measure(path, kind, 25, 80);
    measure(path, kind, 70, 240);
  }
  std::remove(path.c_str());
}

}  // namespace zimb::bench
