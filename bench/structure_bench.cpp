// The structure view on a whole editor, its keys typed as the user types
// them: Ctl-X T Return maps the format recognised in the buffer and shows its
// rows. Each round is a fresh editor in a process of its own, so its first
// map makes the engine and compiles the known formats' descriptions as the
// user's first one does; each figure is the median of the rounds. Times run
// from the keys to the rows on the screen; memory is the high-water mark
// (VmHWM) with the file open before the first map, and its growth after.
// Beside them, poke's own program loading the ELF description and mapping
// the same file: what the library itself needs for it.
#include "structure_bench.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench_util.h"
#include "core/command_loop.h"
#include "display/screen.h"
#include "editor.h"
#include "files/file_range.h"
#include "platform/scripted_machine.h"
#include "structure/format_table.h"
#include "structure/structure_engine.h"

namespace zimb::bench {

namespace {

constexpr int ELF_ROUNDS = 5;
constexpr int LARGE_ROUNDS = 3;
constexpr int LATER_MAPS = 20;
constexpr int MOVES = 4000;  // keys per cursor-move figure
constexpr const char* MAP_KEYS = "\x18T\r";  // Ctl-X T Return: the format recognised
constexpr const char* CTL_N = "\x0e";
constexpr const char* CTL_P = "\x10";

// Types the keys (the console's bytes) and runs the command loop until they
// are used up, then updates the screen.
void type_keys(Editor& ed, ScriptedMachine& machine, std::string_view keys) {
  machine.push_bytes(keys);
  while (machine.keys_left() > 0 || ed.term.typeahead_key != 0) command_loop_step(ed);
  update_screen(ed);
  machine.clear_output();
}

bool shows_structure(const Editor& ed) {
  return ed.store.current_buffer == ed.store.structure_buffer && ed.structure.broken.empty() &&
         !ed.structure.rows.empty();
}

// Ctl-X T Return: seconds to the rows on the screen; negative when they are
// not there.
double time_map(Editor& ed, ScriptedMachine& machine) {
  const auto start = Clock::now();
  type_keys(ed, machine, MAP_KEYS);
  const double took = seconds_since(start);
  return shows_structure(ed) ? took : -1;
}

struct KeyTime {
  double mean_us = 0;
  double worst_us = 0;
  bool moved = false;  // the first span of keys took the cursor off its place
};

// Spans of `span` presses of forw and of back in turn, MOVES keys in all,
// each run and its screen updated alone.
KeyTime time_moves(Editor& ed, ScriptedMachine& machine, const char* forw, const char* back, int span) {
  KeyTime t;
  const Window* w = ed.store.current_window;
  const auto line = w->w_curline;
  const auto offset = w->w_curoff;
  double total = 0;
  for (int i = 0; i < MOVES; ++i) {
    const auto start = Clock::now();
    type_keys(ed, machine, i % (2 * span) < span ? forw : back);
    const double us = seconds_since(start) * 1e6;
    total += us;
    t.worst_us = std::max(t.worst_us, us);
    if (i == span - 1) t.moved = w->w_curline != line || w->w_curoff != offset;
  }
  t.mean_us = total / MOVES;
  return t;
}

// A round's figures, or why it could not be had (failed not empty).
struct ElfFigures {
  double first_map = 0;  // seconds
  double later_map = 0;  // mean seconds of the later maps
  double later_worst = 0;
  double hwm_open = 0;   // MiB, the file open, before the first map
  double hwm_first = 0;  // after the first map
  double hwm_last = 0;   // after the later maps and every cursor move
  KeyTime plain;         // Ctl-N in the byte window, nothing mapped
  KeyTime bytes;         // Ctl-N in the byte window, ehdr open in the structure window
  KeyTime rows;          // Ctl-N in the structure window
  char failed[160] = {};
};

struct LargeFigures {
  double open = 0;
  double first_map = 0;
  double second_map = 0;
  double later_map = 0;  // mean seconds of the maps after the second
  double hwm_open = 0;
  double hwm_first = 0;
  double hwm_later = 0;
  uint64_t sections = 0;  // the section headers mapped
  char failed[160] = {};
};

// Where a first map's cost goes: the engine made, then each known format's
// description compiled in turn (a first use compiles those it needs).
struct EngineFigures {
  static constexpr size_t MODULES = 8;
  double make = 0;  // seconds
  double make_mib = 0;  // VmHWM growth
  size_t modules = 0;
  char name[MODULES][16] = {};
  double load[MODULES] = {};
  double load_mib[MODULES] = {};
  char error[MODULES][96] = {};  // why the description did not compile; empty when it did
  char failed[160] = {};
};

template <class Figures>
bool failed(Figures& f, const std::string& why, const Editor* ed = nullptr) {
  const std::string text = ed != nullptr ? why + ": " + ed->echo.message : why;
  std::snprintf(f.failed, sizeof f.failed, "%s", text.c_str());
  return true;  // the figures carry why
}

// The descriptions of the user's own are left out of the figures.
void no_user_descriptions(const std::string& dir) {
  const std::string config = dir + "/zimb-bench-structure-config";
  std::filesystem::create_directories(config);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

bool elf_round(const std::string& dir, const std::string& elf, ElfFigures& f) {
  no_user_descriptions(dir);
  ScriptedMachine machine;
  Editor ed(machine);
  startup(ed, {});
  if (readrange(ed, elf, WHOLE_START, WHOLE_END) != TRUE) return failed(f, "could not read " + elf);
  update_screen(ed);
  f.plain = time_moves(ed, machine, CTL_N, CTL_P, 8);
  if (!f.plain.moved) return failed(f, "Ctl-N did not move", &ed);
  f.hwm_open = status_mib("VmHWM:");

  f.first_map = time_map(ed, machine);
  if (f.first_map < 0) return failed(f, "the first map", &ed);
  f.hwm_first = status_mib("VmHWM:");
  const size_t top_rows = ed.structure.rows.size();
  for (int i = 0; i < LATER_MAPS; ++i) {
    const double took = time_map(ed, machine);
    if (took < 0) return failed(f, "a later map", &ed);
    f.later_map += took / LATER_MAPS;
    f.later_worst = std::max(f.later_worst, took);
  }

  type_keys(ed, machine, "\x1b<\x0e\r");  // Esc < Ctl-N Return: ehdr opens
  if (ed.structure.rows.size() <= top_rows) return failed(f, "ehdr did not open", &ed);
  f.rows = time_moves(ed, machine, CTL_N, CTL_P, 16);
  if (!f.rows.moved) return failed(f, "Ctl-N did not move in the structure window", &ed);
  type_keys(ed, machine, "\x18N\x1b<");  // Ctl-X N Esc <: the byte window, at its first byte
  if (ed.store.current_buffer == ed.store.structure_buffer) return failed(f, "no byte window", &ed);
  f.bytes = time_moves(ed, machine, CTL_N, CTL_P, 8);
  if (!f.bytes.moved) return failed(f, "Ctl-N did not move in the byte window", &ed);
  f.hwm_last = status_mib("VmHWM:");
  return true;
}

bool engine_round(const std::string& dir, EngineFigures& f) {
  no_user_descriptions(dir);
  StructureError error;
  double hwm = status_mib("VmHWM:");
  auto start = Clock::now();
  const std::unique_ptr<StructureEngine> engine = structure_engine_make(error);
  if (engine == nullptr) return failed(f, "no engine: " + error.message);
  f.make = seconds_since(start);
  f.make_mib = status_mib("VmHWM:") - hwm;
  std::vector<std::string> modules;
  for (const FormatEntry& format : builtin_formats())
    if (!format.module.empty() && std::find(modules.begin(), modules.end(), format.module) == modules.end())
      modules.push_back(format.module);
  for (const std::string& m : modules) {
    if (f.modules == EngineFigures::MODULES) break;
    const size_t i = f.modules++;
    std::snprintf(f.name[i], sizeof f.name[i], "%s", m.c_str());
    hwm = status_mib("VmHWM:");
    start = Clock::now();
    if (!engine->load_module(m, error)) std::snprintf(f.error[i], sizeof f.error[i], "%s", error.message.c_str());
    f.load[i] = seconds_since(start);
    f.load_mib[i] = status_mib("VmHWM:") - hwm;
  }
  return true;
}

// A sparse file of 1 GiB under an ELF header whose section headers lie
// 4 KiB before its end, their names in a string table after them.
bool make_large_elf(const std::string& path) {
  constexpr uint64_t SIZE = uint64_t{1} << 30;
  constexpr uint64_t SHOFF = SIZE - 4096;
  constexpr uint16_t SHNUM = 4;
  constexpr uint64_t STRTAB = SHOFF + 64 * SHNUM;
  const char names[] = "\0.text\0.data\0.shstrtab";  // at 1, 7 and 13
  std::vector<uint8_t> ehdr(64, 0);
  auto put = [](std::vector<uint8_t>& b, size_t at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  std::copy(std::begin(ident), std::end(ident), ehdr.begin());
  put(ehdr, 16, 2, 2);       // e_type: an executable
  put(ehdr, 18, 62, 2);      // e_machine: x86-64
  put(ehdr, 20, 1, 4);       // e_version
  put(ehdr, 40, SHOFF, 8);   // e_shoff
  put(ehdr, 52, 64, 2);      // e_ehsize
  put(ehdr, 54, 56, 2);      // e_phentsize (no program headers)
  put(ehdr, 58, 64, 2);      // e_shentsize
  put(ehdr, 60, SHNUM, 2);   // e_shnum
  put(ehdr, 62, SHNUM - 1, 2);  // e_shstrndx
  std::vector<uint8_t> shdrs(64 * SHNUM, 0);
  struct Section {
    uint32_t name, type;
    uint64_t offset, size;
  };
  const Section sections[SHNUM - 1] = {
      {1, 1, 4096, 1 << 20}, {7, 1, SIZE / 2, 1 << 20}, {13, 3, STRTAB, sizeof names}};
  for (size_t i = 1; i < SHNUM; ++i) {
    const Section& s = sections[i - 1];
    put(shdrs, 64 * i + 0, s.name, 4);
    put(shdrs, 64 * i + 4, s.type, 4);
    put(shdrs, 64 * i + 24, s.offset, 8);
    put(shdrs, 64 * i + 32, s.size, 8);
    put(shdrs, 64 * i + 48, 1, 8);  // sh_addralign
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, static_cast<off_t>(SIZE)) == 0 &&
                  ::pwrite(fd, ehdr.data(), ehdr.size(), 0) == static_cast<ssize_t>(ehdr.size()) &&
                  ::pwrite(fd, shdrs.data(), shdrs.size(), SHOFF) == static_cast<ssize_t>(shdrs.size()) &&
                  ::pwrite(fd, names, sizeof names, STRTAB) == static_cast<ssize_t>(sizeof names);
  ::close(fd);
  return ok;
}

bool large_round(const std::string& dir, const std::string& path, LargeFigures& f) {
  no_user_descriptions(dir);
  ScriptedMachine machine;
  Editor ed(machine);
  startup(ed, {});
  const auto start = Clock::now();
  if (readrange(ed, path, WHOLE_START, WHOLE_END) != TRUE) return failed(f, "could not read " + path);
  update_screen(ed);
  f.open = seconds_since(start);
  f.hwm_open = status_mib("VmHWM:");
  f.first_map = time_map(ed, machine);
  if (f.first_map < 0) return failed(f, "the first map", &ed);
  f.hwm_first = status_mib("VmHWM:");
  f.second_map = time_map(ed, machine);
  if (f.second_map < 0) return failed(f, "the second map", &ed);
  for (int i = 0; i < LATER_MAPS; ++i) {
    const double took = time_map(ed, machine);
    if (took < 0) return failed(f, "a later map", &ed);
    f.later_map += took / LATER_MAPS;
  }
  f.hwm_later = status_mib("VmHWM:");
  for (const StructureField& field : ed.structure.root.children)
    if (field.name == "shdr") f.sections = field.element_count;
  return true;
}

// poke's own program on the file: loads the ELF description and maps the
// file's header and tables, with nothing on the screen. Seconds and its
// peak memory in MiB; negative seconds when it could not run.
struct ProgramRun {
  double seconds = -1;
  double peak_mib = 0;
};

ProgramRun poke_maps(const std::string& path) {
  const std::string file = ".file " + path;
  std::vector<const char*> argv = {"poke", "-q", "--quiet", "--no-auto-map", "-c", file.c_str(), "-c", "load elf",
                                   "-c", "var zimb_f = Elf64_File @ 0#B", "-c", ".exit", nullptr};
  ProgramRun run;
  std::fflush(stdout);
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child < 0) return run;
  if (child == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
    ::execvp(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  int status = 0;
  rusage use{};
  if (::wait4(child, &status, 0, &use) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.seconds = seconds_since(start);
  run.peak_mib = static_cast<double>(use.ru_maxrss) / 1024;
  return run;
}

// The median over the rounds of one figure.
template <class Figures, class Pick>
double median_of(const std::vector<Figures>& rounds, Pick pick) {
  std::vector<double> v;
  for (const Figures& f : rounds) v.push_back(pick(f));
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the rounds; false after saying why when one could not be had.
template <class Figures, class Round>
bool run_rounds(int count, std::vector<Figures>& rounds, Round round) {
  for (int i = 0; i < count; ++i) {
    Figures f;
    if (!run_in_child(f, round)) {
      std::printf("  a round did not finish\n");
      return false;
    }
    if (f.failed[0] != '\0') {
      std::printf("  not measured: %s\n", f.failed);
      return false;
    }
    rounds.push_back(f);
  }
  return true;
}

std::string later_label() { return "later structure-map (mean of " + std::to_string(LATER_MAPS) + ")"; }

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

void report_elf(const std::string& dir, const std::string& elf) {
  std::error_code size_error;
  const double mib = static_cast<double>(std::filesystem::file_size(elf, size_error)) / (1 << 20);
  std::printf("zimb's own ELF (%.1f MiB), Ctl-X T Return\n", mib);
  std::vector<ElfFigures> r;
  if (!run_rounds(ELF_ROUNDS, r, [&](ElfFigures& f) { return elf_round(dir, elf, f); })) return;
  const ProgramRun poke = poke_maps(elf);
  const double first = median_of(r, [](const ElfFigures& f) { return f.first_map; });
  std::printf("  %-58s %9.1f ms   goal < 500 ms: %s\n", "first structure-map (the engine's first use)",
              first * 1e3, verdict(first < 0.5));
  if (poke.seconds >= 0)
    std::printf("  %-58s %9.1f ms   (the program's start and the ELF description alone)\n",
                "poke itself: start, load elf, map Elf64_File", poke.seconds * 1e3);
  else
    std::printf("  poke itself could not be run\n");
  std::printf("  %-58s %9.3f ms   worst %.3f ms\n", later_label().c_str(),
              median_of(r, [](const ElfFigures& f) { return f.later_map; }) * 1e3,
              median_of(r, [](const ElfFigures& f) { return f.later_worst; }) * 1e3);
  struct Move {
    const char* what;
    KeyTime ElfFigures::*time;
  };
  const Move moves[] = {{"Ctl-N in the byte window, nothing mapped", &ElfFigures::plain},
                        {"Ctl-N in the byte window, ehdr open beside it", &ElfFigures::bytes},
                        {"Ctl-N in the structure window, ehdr open", &ElfFigures::rows}};
  for (const Move& m : moves) {
    const double mean = median_of(r, [&](const ElfFigures& f) { return (f.*m.time).mean_us; });
    const double worst = median_of(r, [&](const ElfFigures& f) { return (f.*m.time).worst_us; });
    std::printf("  %-58s %9.1f us   worst %.1f us (mean of %d keys)%s\n", m.what, mean, worst, MOVES,
                m.time == &ElfFigures::plain ? "" : (std::string("   goal < 1 ms: ") + verdict(mean < 1000)).c_str());
  }
  const double open = median_of(r, [](const ElfFigures& f) { return f.hwm_open; });
  const double added = median_of(r, [](const ElfFigures& f) { return f.hwm_first - f.hwm_open; });
  const double last = median_of(r, [](const ElfFigures& f) { return f.hwm_last - f.hwm_open; });
  std::printf("  %-58s %9.1f MiB  goal < 64 MiB: %s\n", "memory the first map adds (VmHWM growth)", added,
              verdict(added < 64));
  const std::string after = "and after " + std::to_string(LATER_MAPS) + " more maps and the moves";
  std::printf("  %-58s %9.1f MiB  (VmHWM %.1f MiB before the first map)\n", after.c_str(), last, open);
  if (poke.seconds >= 0) std::printf("  %-58s %9.1f MiB\n", "poke itself: its peak (whole program)", poke.peak_mib);
}

void report_engine(const std::string& dir) {
  std::printf("where a first map's cost goes: the engine alone, then each known format's description "
              "compiled in turn\n");
  std::vector<EngineFigures> r;
  if (!run_rounds(LARGE_ROUNDS, r, [&](EngineFigures& f) { return engine_round(dir, f); })) return;
  std::printf("  %-58s %9.1f ms   %6.1f MiB\n", "the engine made (its runtime compiled)",
              median_of(r, [](const EngineFigures& f) { return f.make; }) * 1e3,
              median_of(r, [](const EngineFigures& f) { return f.make_mib; }));
  for (size_t i = 0; i < r.front().modules; ++i) {
    const std::string what = std::string("the description \"") + r.front().name[i] + "\" compiled";
    std::printf("  %-58s %9.1f ms   %6.1f MiB%s%s\n", what.c_str(),
                median_of(r, [&](const EngineFigures& f) { return f.load[i]; }) * 1e3,
                median_of(r, [&](const EngineFigures& f) { return f.load_mib[i]; }),
                r.front().error[i][0] != '\0' ? "   did not compile: " : "", r.front().error[i]);
  }
}

void report_large(const std::string& dir) {
  const std::string path = dir + "/zimb-bench-structure-1g.elf";
  std::printf("a sparse 1 GiB file under an ELF header, its section headers 4 KiB before the end, Ctl-X T Return\n");
  if (!make_large_elf(path)) {
    std::printf("  could not make %s\n", path.c_str());
    std::remove(path.c_str());
    return;
  }
  std::vector<LargeFigures> r;
  const bool measured = run_rounds(LARGE_ROUNDS, r, [&](LargeFigures& f) { return large_round(dir, path, f); });
  const ProgramRun poke = measured ? poke_maps(path) : ProgramRun{};
  std::remove(path.c_str());
  if (!measured) return;
  const double open = median_of(r, [](const LargeFigures& f) { return f.hwm_open; });
  std::printf("  %-58s %9.3f ms\n", "open to the first screen",
              median_of(r, [](const LargeFigures& f) { return f.open; }) * 1e3);
  std::printf("  %-58s %9.1f ms   (%llu section headers mapped)\n", "first structure-map (the engine's first use)",
              median_of(r, [](const LargeFigures& f) { return f.first_map; }) * 1e3,
              static_cast<unsigned long long>(r.front().sections));
  std::printf("  %-58s %9.3f ms\n", "second structure-map",
              median_of(r, [](const LargeFigures& f) { return f.second_map; }) * 1e3);
  std::printf("  %-58s %9.3f ms\n", later_label().c_str(),
              median_of(r, [](const LargeFigures& f) { return f.later_map; }) * 1e3);
  if (poke.seconds >= 0)
    std::printf("  %-58s %9.1f ms   peak %.1f MiB\n", "poke itself: start, load elf, map Elf64_File",
                poke.seconds * 1e3, poke.peak_mib);
  const double added = median_of(r, [](const LargeFigures& f) { return f.hwm_first - f.hwm_open; });
  std::printf("  %-58s %9.1f MiB  goal < 64 MiB: %s   (VmHWM %.1f MiB before the first map)\n",
              "memory the first map adds (VmHWM growth)", added, verdict(added < 64), open);
  std::printf("  %-58s %9.1f MiB\n", ("and after " + std::to_string(LATER_MAPS + 1) + " more maps").c_str(),
              median_of(r, [](const LargeFigures& f) { return f.hwm_later - f.hwm_open; }));
}

}  // namespace

void run_structure_bench(const std::string& dir) {
  std::printf("structure view (median of fresh editors, each in a process of its own; times from the keys to the "
              "rows on the screen)\n");
  std::error_code exe_error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", exe_error);
  const std::string elf = (self.parent_path() / "zimb").string();
  if (exe_error || ::access(elf.c_str(), R_OK) != 0) {
    std::printf("  no zimb beside zimb_bench: its ELF was not mapped\n");
  } else {
    report_elf(dir, elf);
  }
  report_engine(dir);
  report_large(dir);
  std::error_code ignored;
  std::filesystem::remove_all(dir + "/zimb-bench-structure-config", ignored);
}

}  // namespace zimb::bench
