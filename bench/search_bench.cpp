// Times a forward search through a large buffer for an 8-byte pattern that
// lies 100 bytes before its end, once fully specified and once with two
// don't-care hex digits, beside grep looking for the same bytes in the file;
// a compare of two equal buffers to their end, beside cmp on the files; and
// compare-forw to a difference 100 bytes before the end, beside cmp; and
// searches in zeros where every byte is a candidate, beside cat.
#include "search_bench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <sys/wait.h>

#include "bench_util.h"
#include "core/command_loop.h"
#include "editor.h"
#include "files/file_range.h"
#include "platform/scripted_machine.h"
#include "search/compare.h"
#include "search/matcher.h"
#include "store/buffer.h"
#include "store/line.h"
#include "store/position.h"
#include "store/window_cmds.h"

namespace zimb::bench {

namespace {

// No newline byte in it, so grep sees it whole; its neighbouring bytes never
// differ by 131, so the file's own bytes never hold it.
constexpr char PATTERN[] = "ZIMBFIND";
constexpr size_t PATTERN_LEN = sizeof PATTERN - 1;
constexpr size_t FROM_END = 100;

// Runs a shell command; its time, or a negative one when it did not answer
// `expected` as its exit status.
double time_command(const std::string& command, int expected) {
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double took = seconds_since(start);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != expected) {
    std::fprintf(stderr, "unexpected status from: %s\n", command.c_str());
    return -1;
  }
  return took;
}

// The file: bytes i * 131 + 7, with the pattern FROM_END bytes before its end.
void make_pattern_file(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
  for (size_t done = 0; done < bytes; done += block.size()) {
    if (done + block.size() == bytes) std::memcpy(&block[block.size() - FROM_END], PATTERN, PATTERN_LEN);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

void print_row(const char* what, double ours, const char* tool, double theirs, const std::string& note) {
  std::printf("%-30s %8.3f s   %-16s %8.3f s   ratio %6.2f  %s\n", what, ours, tool, theirs,
              theirs > 0 ? ours / theirs : 0.0, note.c_str());
}

// Sets the search pattern to the bytes given with the mask given (1 bits
// match anything), puts the cursor on the first byte and searches forwards.
void time_search(Editor& ed, const char* what, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& mask,
                 const char* tool, double tool_time, zimb::Addr expected) {
  Line* pattern = ed.pattern.search_pattern;
  Line* mask_line = ed.pattern.search_mask;
  for (size_t i = 0; i < bytes.size(); ++i) {
    pattern->l_data[i] = bytes[i];
    mask_line->l_data[i] = mask[i];
  }
  pattern->l_used = mask_line->l_used = static_cast<uint16_t>(bytes.size());
  Window* w = ed.store.current_window;
  movepos(w, 0, POS_CURSOR, Move::TO, Fit::EXACT);
  const double resident = status_mib("VmRSS:");
  reset_peak_memory();
  const auto start = Clock::now();
  const Result found = matchforward(ed);
  const double took = seconds_since(start);
  const double peak = status_mib("VmHWM:") - resident;
  char note[96];
  if (found == TRUE) {
    const zimb::Addr at = cursor_addr(w);
    std::snprintf(note, sizeof note, "(found at %llX%s)", static_cast<unsigned long long>(at), at == expected ? "" : ": WRONG");
  } else {
    std::snprintf(note, sizeof note, "(matchforward returned %s)", found == FALSE ? "FALSE" : "ABORT");
  }
  print_row(what, took, tool, tool_time, note);
  std::printf("  peak memory while it ran %8.1f MiB   goal < 16 MiB: %s\n", peak, peak < 16 ? "met" : "MISSED");
}

// compare-forw from the first bytes of two files that are equal but for one
// byte FROM_END bytes before their end, beside cmp finding the same byte.
void time_compare_forw(Editor& ed, const std::string& path, const std::string& diff, size_t size) {
  if (std::system(("cp '" + path + "' '" + diff + "'").c_str()) != 0) std::fprintf(stderr, "cp failed\n");
  {
    std::fstream f(diff, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(size - FROM_END));
    f.put('\x5A' ^ '\xFF');
  }
  // Written back before either side reads it, so neither pays for that.
  if (std::system("sync") != 0) std::fprintf(stderr, "sync failed\n");
  if (use_buffer(ed, "diff") != TRUE || readrange(ed, diff, WHOLE_START, WHOLE_END) != TRUE) {
    std::fprintf(stderr, "could not read %s\n", diff.c_str());
    std::remove(diff.c_str());
    return;
  }
  Window* a = ed.store.window_list;
  Window* b = a->w_next;
  movepos(a, 0, POS_CURSOR, Move::TO, Fit::EXACT);
  movepos(b, 0, POS_CURSOR, Move::TO, Fit::EXACT);
  const double cmp_time = time_command("cmp '" + path + "' '" + diff + "' > /dev/null", 1);
  const auto start = Clock::now();
  (void)compare_forw(ed, 0, 1, KEY_NONE);
  const double took = seconds_since(start);
  const auto& echo = ed.screen.virtual_screen[static_cast<size_t>(ed.term.screen_rows - 1)].v_text;
  std::string message(echo.begin(), echo.begin() + 60);
  message.erase(message.find_last_not_of(' ') + 1);
  const zimb::Addr expected = size - FROM_END;
  const bool right = cursor_addr(a) == expected && cursor_addr(b) == expected;
  print_row("compare-forw to a difference", took, "cmp", cmp_time, "(" + message + (right ? ")" : ": WRONG)"));
  std::remove(diff.c_str());
}

// Searches through a sparse file of zeros for patterns whose first byte is a
// zero, so that every byte is a candidate for the first; the second is found
// only by a byte with don't-care bits. Each lies at the very end, beside cat
// reading the file.
void time_searches_in_zeros(const std::string& path, size_t size) {
  const std::vector<uint8_t> tail = {0x00, 0x00, 0x5E, 0x00, 0x00, 0xFF};
  {
    std::ofstream out(path, std::ios::binary);
    out.seekp(static_cast<std::streamoff>(size - tail.size()));
    out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  }
  ScriptedMachine machine;
  machine.set_clock_step(0);
  Editor ed(machine);
  startup(ed, {});
  if (readrange(ed, path, WHOLE_START, WHOLE_END) != TRUE) {
    std::fprintf(stderr, "could not read %s\n", path.c_str());
    return;
  }
  const double cat_time = time_command("cat '" + path + "' > /dev/null", 0);
  time_search(ed, "search in zeros, 00 FF", {0x00, 0xFF}, {0, 0}, "cat", cat_time, size - 2);
  time_search(ed, "search in zeros, 00 00 ?E 00", {0x00, 0x00, 0x0E, 0x00}, {0x80, 0, 0xF0, 0}, "cat", cat_time,
              size - tail.size());
}

}  // namespace

void run_search_bench(const std::string& dir, size_t mib) {
  const std::string path = dir + "/zimb-search.bin";
  const std::string copy = dir + "/zimb-search-copy.bin";
  const size_t size = mib << 20;
  make_pattern_file(path, size);
  if (std::system(("cp '" + path + "' '" + copy + "'").c_str()) != 0) std::fprintf(stderr, "cp failed\n");

  ScriptedMachine machine;
  machine.set_clock_step(0);  // progress goes out rarely, as on a terminal
  Editor ed(machine);
  startup(ed, {});
  if (readrange(ed, path, WHOLE_START, WHOLE_END) != TRUE) {
    std::fprintf(stderr, "could not read %s\n", path.c_str());
    std::remove(path.c_str());
    std::remove(copy.c_str());
    return;
  }

  // grep counts the lines (between newline bytes) holding the pattern: 1.
  const std::string grep = "grep -c -a -F '" + std::string(PATTERN) + "' '" + path + "' > /dev/null";
  const double grep_time = time_command(grep, 0);
  const zimb::Addr expected = size - FROM_END;
  const std::vector<uint8_t> bytes(PATTERN, PATTERN + PATTERN_LEN);
  const std::vector<uint8_t> exact(PATTERN_LEN, 0);
  const std::vector<uint8_t> two_digits = {0, 0, 0x0F, 0, 0, 0xF0, 0, 0};
  time_search(ed, "search, fully specified", bytes, exact, "grep -c -a -F", grep_time, expected);
  time_search(ed, "search, two ? hex digits", bytes, two_digits, "grep -c -a -F", grep_time, expected);

  // The second buffer in a window above the first.
  movepos(ed.store.current_window, 0, POS_CURSOR, Move::TO, Fit::EXACT);
  if (window_split(ed, 0, 1, KEY_NONE) != TRUE || use_buffer(ed, "copy") != TRUE ||
      readrange(ed, copy, WHOLE_START, WHOLE_END) != TRUE) {
    std::fprintf(stderr, "could not read %s into a second window\n", copy.c_str());
    std::remove(path.c_str());
    std::remove(copy.c_str());
    return;
  }
  const double cmp_time = time_command("cmp '" + path + "' '" + copy + "'", 0);
  const auto start = Clock::now();
  (void)compare(ed, 0, 1, KEY_NONE);  // its echo line, printed below, says how it ended
  const double took = seconds_since(start);
  const Window* a = ed.store.window_list;
  const Window* b = a->w_next;
  const auto& echo = ed.screen.virtual_screen[static_cast<size_t>(ed.term.screen_rows - 1)].v_text;
  const std::string message(echo.begin(), echo.begin() + 35);
  char note[96];
  std::snprintf(note, sizeof note, "(%s at %llX and %llX)", message.c_str(),
                static_cast<unsigned long long>(cursor_addr(a)), static_cast<unsigned long long>(cursor_addr(b)));
  print_row("compare two equal buffers", took, "cmp", cmp_time, note);
  time_compare_forw(ed, path, dir + "/zimb-search-diff.bin", size);
  time_searches_in_zeros(dir + "/zimb-search-zeros.bin", size);
  std::remove((dir + "/zimb-search-zeros.bin").c_str());

  std::remove(path.c_str());
  std::remove(copy.c_str());
}

}  // namespace zimb::bench
