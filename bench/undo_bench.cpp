// Times the undo history on a large file read the editor's normal way (mapped
// into file-backed chunks): deleting the whole buffer, then undo and redo of
// that; a keystroke in its middle with the history on; and 100,000 one-byte
// overwrites at random places, each its own command, undone again, with the
// memory their history takes; and the time of one undo and one redo at both
// ends of a history of 50,000 groups; a replace-all of 1,000,000 matches,
// its undo and redo, and the memory its history takes. Each figure is
// printed beside its goal.
#include "undo_bench.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "bench_util.h"
#include "core/command_loop.h"
#include "edit/undo_cmds.h"
#include "editor.h"
#include "files/file_range.h"
#include "platform/scripted_machine.h"
#include "search/search.h"
#include "store/buffer_edit.h"
#include "store/history.h"
#include "store/held_bytes.h"
#include "store/line.h"

namespace zimb::bench {

namespace {

constexpr int KEYSTROKES = 10000;
constexpr int SMALL_EDITS = 100000;
constexpr int LONG_HISTORY = 50000;
constexpr int TIMED_STEPS = 2000;  // steps timed at each end of the long history
constexpr size_t MATCHES = 1000000;
constexpr size_t MATCH_EVERY = 16;  // a match starts every 16 bytes of the replace file

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

void ms_line(const char* what, double seconds, double goal_ms) {
  const double ms = seconds * 1e3;
  std::printf("%-40s %12.3f ms   goal < %g ms: %s\n", what, ms, goal_ms, verdict(ms < goal_ms));
}

void us_line(const char* what, double seconds) { std::printf("%-40s %12.3f us\n", what, seconds * 1e6); }

void mib_line(const char* what, double mib) { std::printf("%-40s %12.1f MiB\n", what, mib); }

// Runs one command as the command loop would: a new group, then the command.
Result run(Editor& ed, Result (*cmd)(Editor&, int16_t, int64_t, KeyCode)) {
  history_begin_command(ed, false);
  return cmd(ed, 0, 1, KEY_NONE);
}

// Deletes the whole buffer as one command, then undoes and redoes it, each
// timed as the command; undoes it once more so the file's bytes are back.
void delete_whole(Editor& ed, Buffer* b) {
  const Addr size = buffer_end(b);
  history_begin_command(ed, false);
  auto start = Clock::now();
  const Result deleted = buffer_delete(ed, b, 0, size, nullptr);
  std::printf("%-40s %12.3f ms   (%s, %llu bytes left)\n", "delete the whole buffer", seconds_since(start) * 1e3,
              deleted == TRUE ? "done" : "FAILED", static_cast<unsigned long long>(buffer_end(b)));

  start = Clock::now();
  Result r = run(ed, undo);
  ms_line(r == TRUE && buffer_end(b) == size ? "undo of it" : "undo of it (FAILED)", seconds_since(start), 10);
  start = Clock::now();
  r = run(ed, redo);
  ms_line(r == TRUE && buffer_end(b) == 0 ? "redo of it" : "redo of it (FAILED)", seconds_since(start), 10);
  start = Clock::now();
  r = run(ed, undo);
  ms_line(r == TRUE && buffer_end(b) == size ? "undo of it again" : "undo of it again (FAILED)",
          seconds_since(start), 10);
}

// The CPU times of a run of keystrokes: their average, and the worst one.
struct Typing {
  double total = 0;
  double worst = 0;
  int worst_at = 0;

  void add(int i, double took) {
    total += took;
    if (took > worst) {
      worst = took;
      worst_at = i;
    }
  }
  void print(const char* what) const {
    ms_line(what, total / KEYSTROKES, 1);
    std::printf("%-40s %12.3f ms   (keystroke %d)\n", "  the worst of them", worst * 1e3, worst_at);
  }
};

// Typing in the middle of the buffer, one byte per command as the command
// loop runs typing: the average and the worst CPU time of a keystroke (the
// first one gives its chunk bytes of its own).
void keystrokes(Editor& ed, Buffer* b) {
  const Addr middle = buffer_end(b) / 2 + 12345;
  Typing over;
  for (int i = 0; i < KEYSTROKES; ++i) {
    const auto byte = static_cast<uint8_t>('A' + i % 26);
    const double cpu = cpu_seconds();
    history_begin_command(ed, true);
    const Addr stored = buffer_overwrite(ed, b, middle + static_cast<Addr>(i), &byte, nullptr, 1);
    over.add(i, cpu_seconds() - cpu);
    if (stored != 1) std::fprintf(stderr, "overwrite failed at keystroke %d\n", i);
  }
  over.print("keystroke overwrite at 1/2 (CPU, avg)");

  const Addr further = middle + (Addr{1} << 20);
  Typing insert;
  for (int i = 0; i < KEYSTROKES; ++i) {
    const double cpu = cpu_seconds();
    history_begin_command(ed, true);
    const Result r = buffer_insert_fill(ed, b, further + static_cast<Addr>(i), 0x5A, 1);
    insert.add(i, cpu_seconds() - cpu);
    if (r != TRUE) std::fprintf(stderr, "insert failed at keystroke %d\n", i);
  }
  insert.print("keystroke insert at 1/2 (CPU, avg)");
}

// 100,000 overwrites of one byte at random places, each its own command, then
// every one of them undone. Every chunk first gets bytes of its own outside
// the history, so that the memory that grows is the history's alone.
void small_edits(Editor& ed, Buffer* b) {
  const Addr size = buffer_end(b);
  auto start = Clock::now();
  for (Addr at = 0; at < size; at += 4096) {
    uint8_t byte = 0;
    (void)buffer_read(b, at, &byte, 1);  // the byte is there: at is below the end
    HeldBytes scratch;
    (void)buffer_overwrite(ed, b, at, &byte, nullptr, 1, &scratch);  // same byte; only the copy matters
  }
  std::printf("%-40s %12.3f s    (setup, not a figure)\n", "every chunk copied out of the file", seconds_since(start));

  std::mt19937_64 rng(20240611);
  std::vector<Addr> places(SMALL_EDITS);
  std::vector<uint8_t> before(SMALL_EDITS);
  for (int i = 0; i < SMALL_EDITS; ++i) {
    places[static_cast<size_t>(i)] = rng() % size;
    (void)buffer_read(b, places[static_cast<size_t>(i)], &before[static_cast<size_t>(i)], 1);
  }
  const double hwm_before = status_mib("VmHWM:");
  const double rss_before = status_mib("VmRSS:");
  const History* h = b->b_history;
  const size_t steps_before = h != nullptr ? h->steps.size() : 0;

  start = Clock::now();
  for (int i = 0; i < SMALL_EDITS; ++i) {
    const auto byte = static_cast<uint8_t>(~before[static_cast<size_t>(i)]);
    history_begin_command(ed, false);
    if (buffer_overwrite(ed, b, places[static_cast<size_t>(i)], &byte, nullptr, 1) != 1) {
      std::fprintf(stderr, "overwrite %d failed\n", i);
    }
  }
  const double edits = seconds_since(start);
  const double hwm_after = status_mib("VmHWM:");
  const double rss_after = status_mib("VmRSS:");
  h = b->b_history;
  std::printf("%-40s %12.3f us\n", "one-byte overwrite, own command (avg)", edits / SMALL_EDITS * 1e6);
  std::printf("%-40s %12zu steps of %zu bytes, %zu bytes held\n", "history after them",
              h->steps.size() - steps_before, sizeof(UndoStep), h->held);
  std::printf("%-40s %12.1f MiB -> %.1f MiB\n", "VmHWM", hwm_before, hwm_after);
  std::printf("%-40s %12.1f MiB -> %.1f MiB\n", "VmRSS", rss_before, rss_after);
  const double growth = std::max(hwm_after - hwm_before, rss_after - rss_before);
  std::printf("%-40s %12.1f MiB   goal < 16 MiB: %s\n", "history growth (VmHWM, VmRSS)", growth,
              verdict(growth < 16));

  start = Clock::now();
  int undone = 0;
  for (int i = 0; i < SMALL_EDITS && history_can_undo(b); ++i) {
    history_begin_command(ed, false);
    UndoReport report;
    if (history_undo(ed, b, report) != TRUE) break;
    ++undone;
  }
  const double undo_all = seconds_since(start);
  int wrong = 0;
  for (int i = 0; i < SMALL_EDITS; ++i) {
    uint8_t byte = 0;
    (void)buffer_read(b, places[static_cast<size_t>(i)], &byte, 1);
    wrong += byte != before[static_cast<size_t>(i)];
  }
  std::printf("%-40s %12.3f s    (%d undone, %d bytes not restored)\n", "undo of all of them", undo_all, undone,
              wrong);
  us_line("  per undo", undo_all / std::max(undone, 1));
  mib_line("VmRSS after undoing them", status_mib("VmRSS:"));
}

// Times TIMED_STEPS undos (or redos) one by one through the commands; the
// average per step.
double timed_steps(Editor& ed, Result (*cmd)(Editor&, int16_t, int64_t, KeyCode), int& failed) {
  const auto start = Clock::now();
  for (int i = 0; i < TIMED_STEPS; ++i) failed += run(ed, cmd) != TRUE;
  return seconds_since(start) / TIMED_STEPS;
}

// 50,000 one-byte overwrites at random places after a save, each its own
// command; then undone one by one, the first and the last TIMED_STEPS timed,
// and redone the same way: a step must cost the same at both ends.
void long_history(Editor& ed, Buffer* b) {
  const Addr size = buffer_end(b);
  history_mark_saved(b);
  std::mt19937_64 rng(20240612);
  for (int i = 0; i < LONG_HISTORY; ++i) {
    const auto byte = static_cast<uint8_t>(rng());
    history_begin_command(ed, false);
    (void)buffer_overwrite(ed, b, rng() % size, &byte, nullptr, 1);  // within the buffer: always one byte
  }
  int failed = 0;
  const double undo_end = timed_steps(ed, undo, failed);
  for (int i = 0; i < LONG_HISTORY - 2 * TIMED_STEPS; ++i) failed += run(ed, undo) != TRUE;
  const double undo_start = timed_steps(ed, undo, failed);
  const double redo_start = timed_steps(ed, redo, failed);
  for (int i = 0; i < LONG_HISTORY - 2 * TIMED_STEPS; ++i) failed += run(ed, redo) != TRUE;
  const double redo_end = timed_steps(ed, redo, failed);
  std::printf("%-40s %12d groups of one byte, %d steps failed\n", "long history", LONG_HISTORY, failed);
  auto line = [](const char* what, double seconds) {
    std::printf("%-40s %12.3f us   goal < 50 us: %s\n", what, seconds * 1e6, verdict(seconds < 50e-6));
  };
  line("  undo at its end (per step)", undo_end);
  line("  undo at its start (per step)", undo_start);
  line("  redo at its start (per step)", redo_start);
  line("  redo at its end (per step)", redo_end);
  const double undo_ratio = std::max(undo_end, undo_start) / std::min(undo_end, undo_start);
  const double redo_ratio = std::max(redo_end, redo_start) / std::min(redo_end, redo_start);
  std::printf("%-40s %12.2f x    goal < 2 x: %s\n", "  undo, end against start", undo_ratio,
              verdict(undo_ratio < 2));
  std::printf("%-40s %12.2f x    goal < 2 x: %s\n", "  redo, end against start", redo_ratio,
              verdict(redo_ratio < 2));
}

// A file of MATCHES blocks of 16 bytes, each "ZIMB" and 12 bytes that never
// hold a 'Z'.
void make_match_file(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(MATCH_EVERY * 4096);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i % MATCH_EVERY);
  for (size_t i = 0; i < block.size(); i += MATCH_EVERY) std::copy_n("ZIMB", 4, &block[i]);
  for (size_t done = 0; done < MATCHES; done += 4096) {
    const size_t blocks = std::min<size_t>(4096, MATCHES - done);
    out.write(block.data(), static_cast<std::streamsize>(blocks * MATCH_EVERY));
  }
}

// Replaces every "ZIMB" of the file by `replacement` (hex digits as typed) in
// one replace-all as the user runs it, then undoes and redoes it and undoes
// it again: the times, the history's own count of what it holds, and the
// resident memory the history added.
void replace_all(const std::string& path, const char* what, const char* replacement, Addr size_after) {
  ScriptedMachine machine;
  Editor ed(machine);
  startup(ed, {});
  if (readrange(ed, path, WHOLE_START, WHOLE_END) != TRUE) {
    std::fprintf(stderr, "could not read %s\n", path.c_str());
    return;
  }
  Buffer* b = ed.store.current_buffer;
  const Addr size = buffer_end(b);
  uint8_t first = 0;
  (void)buffer_read(b, 0, &first, 1);  // the file is not empty
  std::printf("%s\n", what);
  const double rss_before = status_mib("VmRSS:");
  machine.push_bytes(std::string("5A494D42\r") + replacement + "\r!");
  history_begin_command(ed, false);
  auto start = Clock::now();
  const Result replaced = replace(ed, 0, 1, KEY_NONE);
  const double took = seconds_since(start);
  const bool done = replaced == TRUE && buffer_end(b) == size_after;
  std::printf("%-40s %12.3f s    (%s)\n", "  replace-all of 1,000,000 matches", took, done ? "done" : "FAILED");
  const History* h = b->b_history;
  std::printf("%-40s %12zu steps, %.1f MiB held\n", "  its history", h != nullptr ? h->steps.size() : 0,
              h != nullptr ? static_cast<double>(h->held) / (1 << 20) : 0.0);
  mib_line("  resident memory it added", status_mib("VmRSS:") - rss_before);
  start = Clock::now();
  Result r = run(ed, undo);
  uint8_t back = 0;
  (void)buffer_read(b, 0, &back, 1);
  const bool undone = r == TRUE && buffer_end(b) == size && back == first;
  std::printf("%-40s %12.3f s    (%s)\n", "  undo of it", seconds_since(start), undone ? "done" : "FAILED");
  start = Clock::now();
  r = run(ed, redo);
  std::printf("%-40s %12.3f s    (%s)\n", "  redo of it", seconds_since(start),
              r == TRUE && buffer_end(b) == size_after ? "done" : "FAILED");
  start = Clock::now();
  r = run(ed, undo);
  std::printf("%-40s %12.3f s    (%s)\n", "  undo of it again", seconds_since(start),
              r == TRUE && buffer_end(b) == size ? "done" : "FAILED");
}

}  // namespace

void run_replace_bench(const std::string& dir) {
  const std::string path = dir + "/zimb-replace-bench.bin";
  make_match_file(path);
  std::printf("\nreplace-all, file: %zu MiB, %zu matches\n", MATCHES * MATCH_EVERY >> 20, MATCHES);
  std::printf("%-40s %12.3f s\n", "sed (the same replace on the file)",
              time_command("LC_ALL=C sed 's/ZIMB/zimb/g' '" + path + "' > /dev/null"));
  const Addr size = MATCHES * MATCH_EVERY;
  replace_all(path, "4 bytes by 4", "7A696D62", size);
  replace_all(path, "4 bytes by 2", "7A69", size - 2 * MATCHES);
  replace_all(path, "4 bytes by 6", "7A696D626F6F", size + 2 * MATCHES);
  std::remove(path.c_str());
}

void run_undo_bench(const std::string& dir, size_t mib) {
  const std::string path = dir + "/zimb-undo-bench.bin";
  const std::string copy = dir + "/zimb-undo-bench-copy.bin";
  make_file(path, mib << 20);
  std::printf("\nundo history, file: %zu MiB\n", mib);
  std::printf("%-40s %12.3f s\n", "cat (read the file)", time_command("cat '" + path + "' > /dev/null"));
  std::printf("%-40s %12.3f s\n", "cp (copy the file)", time_command("cp '" + path + "' '" + copy + "'"));
  std::remove(copy.c_str());
  {
    ScriptedMachine machine;
    Editor ed(machine);
    startup(ed, {});
    if (readrange(ed, path, WHOLE_START, WHOLE_END) != TRUE) {
      std::fprintf(stderr, "could not read %s\n", path.c_str());
      std::remove(path.c_str());
      return;
    }
    Buffer* b = ed.store.current_buffer;
    delete_whole(ed, b);
    keystrokes(ed, b);
    small_edits(ed, b);
    long_history(ed, b);
    mib_line("VmHWM at the end", status_mib("VmHWM:"));
  }
  std::remove(path.c_str());
  run_replace_bench(dir);
}

}  // namespace zimb::bench
