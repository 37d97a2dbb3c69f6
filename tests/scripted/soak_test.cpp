// The random-key soak: whole editors on the scripted machine typed at by a
// seeded stream of real keys, each run in a child process watched over a pipe.
// A command that reads no key for too long (a hang), a crash or sanitizer
// report, a broken store, a consistency report or a screen that differs from
// what the editor drew fails the test with the seed and the keys that led
// there, shortened when that is cheap.
//
// ZIMB_SOAK_SEED (first seed), ZIMB_SOAK_RUNS (runs per console), ZIMB_SOAK_KEYS
// (keys per run), ZIMB_SOAK_SECONDS (time per console: runs go on with the
// next seeds until it is used), ZIMB_SOAK_HANG (seconds without a key that
// count as a hang), ZIMB_SOAK_REDUCE (seconds a console spends shortening its
// failures).
// ZIMB_SOAK_REPLAY names a .replay file a failure wrote: its keys are run once
// more on its console (the other consoles skip), and ZIMB_SOAK_TRACE=1 prints
// every key and the bottom row after each command. ZIMB_SOAK_KNOWN_FAULTS=1
// types the keys of the known faults as well (see soak_keys.h), and a console
// stops after ZIMB_SOAK_MAX_FAILURES failing runs (5).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "core/command_loop.h"
#include "core/command_table.h"
#include "core/keys.h"
#include "display/redisplay.h"
#include "editor.h"
#include "platform/bracketed_paste.h"
#include "platform/scripted_machine.h"
#include "scripted/soak_keys.h"
#include "store/invariants.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"
#include "unit/files/temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak check would print its count of the allocations it left alone
// (libpoke's own, tests/lsan.supp), which would read as output of the editor.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace zimb::test::soak {
namespace {

using Clock = std::chrono::steady_clock;

// Polls of the keyboard with nothing typed after which an impatient user
// types Ctl-G (a poll comes every 64 KiB of work, or once per macro pass);
// at most this many such Ctl-Gs between two keys of the stream.
constexpr int PATIENCE_POLLS = 8;
constexpr int MAX_IMPATIENT = 3;
// Keys typed after the end of the stream to end a command still asking.
constexpr int WIND_DOWN_KEYS = 40;
// How a session's store cuts its bytes into chunks: the editor's own sizes,
// or small and tiny ones that put chunk ends everywhere (with or without the
// read-only mapping of whole files). Chunks over a mapping stay a few KiB
// even then, and such sessions name no addresses far out: a write there makes
// a sparse file of gigabytes, and reading or inserting that in tiny chunks
// takes minutes. A session whose buffers grow past its limit is ended and a
// fresh one started, so that a run never spends its time (or memory) on ever
// larger copies.
struct Layout {
  const char* name;
  uint16_t read_chunk_size;
  uint16_t insert_slack;
  uint16_t mapped_chunk_size;
  bool map_files;
  Addr session_bytes;
  bool far_addresses;  // replies may name addresses from 2 GiB up
};
constexpr Layout LAYOUTS[] = {
    {"chunks as built", 4096, 4096, 0xE000, true, Addr{4} << 20, true},
    {"small chunks", 64, 16, 4096, true, Addr{1} << 20, false},
    {"tiny chunks", 7, 3, 4000, true, Addr{512} << 10, false},
    {"tiny chunks, no mapping", 7, 3, 4000, false, Addr{512} << 10, false},
};

struct Config {
  uint64_t seed = 1;
  long runs = 8;
  long keys = 4000;
  double seconds = 0;  // 0: no time budget
  double hang = 8;
  double reduce = 20;
  std::string replay_file;
  bool trace = false;
  bool known_faults = false;
  int max_failures = 5;  // failing runs of a console before it stops
};

double env_number(const char* name, double fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return fallback;
  char* end = nullptr;
  const double d = std::strtod(v, &end);
  return end != v ? d : fallback;
}

Config config_from_env() {
  Config c;
  c.seed = static_cast<uint64_t>(env_number("ZIMB_SOAK_SEED", static_cast<double>(c.seed)));
  c.seconds = env_number("ZIMB_SOAK_SECONDS", 0);
  // With a time budget and no count, runs go on until the time is used.
  c.runs = static_cast<long>(env_number("ZIMB_SOAK_RUNS", c.seconds > 0 ? 1e9 : static_cast<double>(c.runs)));
  c.keys = static_cast<long>(env_number("ZIMB_SOAK_KEYS", static_cast<double>(c.keys)));
  c.hang = env_number("ZIMB_SOAK_HANG", c.hang);
  c.reduce = env_number("ZIMB_SOAK_REDUCE", c.reduce);
  if (const char* r = std::getenv("ZIMB_SOAK_REPLAY")) c.replay_file = r;
  c.trace = env_number("ZIMB_SOAK_TRACE", 0) != 0;
  c.known_faults = env_number("ZIMB_SOAK_KNOWN_FAULTS", 0) != 0;
  c.max_failures = static_cast<int>(env_number("ZIMB_SOAK_MAX_FAILURES", c.max_failures));
  return c;
}

const char* kind_name(ConsoleKind kind) {
  switch (kind) {
    case ConsoleKind::Ansi: return "ansi";
    case ConsoleKind::Ibm: return "ibm";
    case ConsoleKind::Wang: return "wang";
    case ConsoleKind::WangPc: return "wang-pc";
  }
  return "?";
}

// The test's name for a console (gtest names allow no '-').
std::string test_name(ConsoleKind kind) {
  std::string name = kind_name(kind);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

std::string to_hex(const std::string& s) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  for (char c : s) {
    out += HEX[static_cast<uint8_t>(c) >> 4];
    out += HEX[static_cast<uint8_t>(c) & 0xF];
  }
  return out;
}

std::string from_hex(const std::string& s) {
  std::string out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) out += static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16));
  return out;
}

// One run: a console, a seed, how many keys; with replay set, its typed keys
// are used in place of the generator's.
struct RunPlan {
  ConsoleKind kind = ConsoleKind::Ansi;
  uint64_t seed = 0;
  long keys = 0;
  double hang = 8;
  const std::vector<Token>* replay = nullptr;
  bool trace = false;
  bool known_faults = false;  // type the keys of the known faults too
};

// A failure found inside the child; it ends the run.
struct SoakFailure {
  std::string kind;
  std::string detail;
};

// ---------------------------------------------------------------------------
// The child: sessions of the editor fed by the key stream.

class SoakMachine;

// The keys of one run for all its sessions, written to the parent as they go.
class KeyFeed {
 public:
  KeyFeed(const RunPlan& plan, int fd)
      : plan_(plan), fd_(fd), session_rng_(plan.seed ^ 0x5EED5EEDULL) {
    if (plan.replay == nullptr) generator_ = std::make_unique<KeyGenerator>(plan.seed, plan.kind, !plan.known_faults);
  }

  bool ended() const {
    if (plan_.replay != nullptr) {
      size_t i = replay_at_;
      while (i < plan_.replay->size() && (*plan_.replay)[i].origin != Origin::Typed) ++i;
      return i >= plan_.replay->size();
    }
    return typed_ >= plan_.keys;
  }
  long typed() const { return typed_; }

  void next_key(SoakMachine& m);
  void polled(SoakMachine& m);
  void check_screen(SoakMachine& m);

  // The files of a new session; one that starts on the ELF maps it first
  // (structure-map, Return for the format recognised).
  std::vector<std::string> session_files() {
    bool mapped = false;
    std::vector<std::string> files = soak::session_files(session_rng_, mapped);
    if (mapped && generator_ != nullptr) generator_->queue({"\x18T", "\r"});
    return files;
  }
  // The screen a session starts on (80x25 half the time), the one it is
  // resized to, and after how many commands.
  struct Screens {
    int rows, cols;
    int later_rows, later_cols;
    int resize_after;
  };
  Screens session_screens() {
    static constexpr int SIZES[][2] = {{25, 80}, {25, 80}, {43, 132}, {70, 240}, {30, 100}};
    const auto* first = SIZES[session_rng_.below(std::size(SIZES))];
    const auto* later = SIZES[session_rng_.below(std::size(SIZES))];
    return {first[0], first[1], later[0], later[1], static_cast<int>(session_rng_.below(200))};
  }
  // The editor's own chunk sizes half the time, one of the others otherwise;
  // always its own while the directory holds a file of gigabytes.
  const Layout& session_layout(bool far_file_present) {
    const size_t r = session_rng_.below(2 * std::size(LAYOUTS) - 2);
    const Layout& layout =
        far_file_present ? LAYOUTS[0] : LAYOUTS[r < std::size(LAYOUTS) - 1 ? 0 : r - (std::size(LAYOUTS) - 2)];
    if (generator_ != nullptr) generator_->allow_far_addresses(layout.far_addresses);
    return layout;
  }
  void event(const std::string& text) { send("E " + to_hex(text)); }
  void send(const std::string& line) {
    const std::string l = line + "\n";
    size_t done = 0;
    while (done < l.size()) {
      const ssize_t n = ::write(fd_, l.data() + done, l.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

 private:
  std::string next_typed(SoakMachine& m);

  const RunPlan& plan_;
  int fd_;
  Rng session_rng_;
  std::unique_ptr<KeyGenerator> generator_;
  size_t replay_at_ = 0;
  long typed_ = 0;
  int polls_ = 0;
  int impatient_ = 0;
  int wind_down_ = 0;
};

// The scripted machine whose key queue is filled from the feed one key at a
// time, when the editor waits for a key and none is left. A poll of the
// keyboard sees only what is queued, so a key is never read ahead of its time.
class SoakMachine : public ScriptedMachine {
 public:
  SoakMachine(ConsoleKind kind, KeyFeed& feed) : ScriptedMachine(kind), feed_(feed) {}

  bool await_input() override {
    if (keys_left() == 0) feed_.next_key(*this);
    return ScriptedMachine::await_input();
  }
  uint8_t dos_input_no_echo() override {
    if (keys_left() == 0) feed_.next_key(*this);
    return ScriptedMachine::dos_input_no_echo();
  }
  bool dos_input_status() override {
    if (keys_left() == 0) feed_.polled(*this);
    return ScriptedMachine::dos_input_status();
  }
  uint8_t dos_direct_input() override {
    if (keys_left() == 0) feed_.polled(*this);
    return ScriptedMachine::dos_direct_input();
  }
  bool take_new_size() override {
    waiting = true;
    return ScriptedMachine::take_new_size();
  }

  Editor* ed = nullptr;
  int reply_depth = 0;     // > 0 while a reply editor reads keys
  bool at_top = false;     // the command loop is about to read a command key
  bool shell_reached = false;
  // The command at work waits on a file (it takes a new size as it goes);
  // any other long operation sees a new size only once it ends.
  bool waiting = false;

 private:
  KeyFeed& feed_;
};

void KeyFeed::next_key(SoakMachine& m) {
  if (m.at_top) {
    m.at_top = false;
    check_screen(m);
  }
  polls_ = 0;
  impatient_ = 0;
  m.waiting = false;
  std::string bytes;
  Origin origin = Origin::Typed;
  if (ended()) {
    // The stream is used up inside a command: Ctl-G (and now and then a
    // Return) until the command gives up; a command that will not is ended
    // by running out of keys (and fails the run).
    if (++wind_down_ > WIND_DOWN_KEYS) throw ScriptExhausted();
    bytes = wind_down_ % 8 == 0 ? "\r" : "\x07";
    origin = Origin::WindDown;
  } else {
    bytes = next_typed(m);
    ++typed_;
  }
  send(std::string("K ") + static_cast<char>(origin) + " " + to_hex(bytes));
  if (plan_.trace) std::fprintf(stderr, "key %s\n", readable({Token{bytes, origin}}, plan_.kind).c_str());
  // A paste goes the host's way: its text kept aside, one key in the stream.
  if (bytes.starts_with(PASTE_START)) m.push_terminal_bytes(bytes);
  else m.push_bytes(bytes);
}

std::string KeyFeed::next_typed(SoakMachine& m) {
  if (plan_.replay != nullptr) {
    while ((*plan_.replay)[replay_at_].origin != Origin::Typed) ++replay_at_;
    return (*plan_.replay)[replay_at_++].bytes;
  }
  const int bottom = m.ed->term.screen_rows - 1;
  const int col = m.screen_cursor_col();
  return generator_->next(*m.ed, classify(m.reply_depth > 0, m.screen_row(bottom), col), col);
}

void KeyFeed::polled(SoakMachine& m) {
  if (impatient_ >= MAX_IMPATIENT || ++polls_ < PATIENCE_POLLS) return;
  polls_ = 0;
  // A wait that keeps polling (a FIFO without a writer) meets a resize of the
  // terminal first, then the impatient Ctl-G; a long operation, which takes
  // a new size only when it ends, meets the Ctl-G first.
  const bool resize = impatient_ == 0;
  const bool large = m.ed->term.screen_rows > 25;
  const int rows = large ? 25 : 30, cols = large ? 80 : 100;
  const std::string size = std::to_string(cols) + "x" + std::to_string(rows);
  if (resize && m.waiting) {
    m.push_resize(rows, cols);
    event("resized during a wait to " + size);
  }
  ++impatient_;
  send(std::string("K ") + static_cast<char>(Origin::Impatient) + " " + to_hex("\x07"));
  m.push_bytes("\x07");
  if (resize && !m.waiting) {
    m.push_resize(rows, cols);
    event("resized during a long operation to " + size);
  }
}

// Before a command key is read the screen is up to date: every row shows
// what the editor drew there. The echo line only while the editor knows what
// it shows: the reply editor writes it behind the editor's back by design.
void KeyFeed::check_screen(SoakMachine& m) {
  const Editor& ed = *m.ed;
  if (ed.term.typeahead_key != 0) return;
  const int echo_row = ed.term.screen_rows - 1;
  const bool echo_known = ed.screen.physical_screen[static_cast<size_t>(echo_row)].v_color != ECHO_ROW_UNKNOWN;
  for (int r = 0; r < (echo_known ? echo_row + 1 : echo_row); ++r) {
    const VideoRow& v = ed.screen.virtual_screen[static_cast<size_t>(r)];
    std::string drawn(v.v_text.begin(), v.v_text.end());
    // 0FFh cannot go through the console's output call: a console that has
    // its rows written by escape sequences shows '.' for it.
    if (!ed.term.direct_video) std::replace(drawn.begin(), drawn.end(), '\xff', '.');
    const std::string shown = m.screen_row(r);
    if (shown != drawn) {
      throw SoakFailure{"screen", "row " + std::to_string(r) + " shows \"" + shown + "\" where the editor drew \"" +
                                      drawn + "\""};
    }
  }
}

// The reply editors (prompts, pattern entry, the replace query) ask through
// this hook; the feed tells their keys from the command loop's by it.
KeyCode reply_get_key(Editor& ed) {
  auto& m = static_cast<SoakMachine&>(*ed.machine);
  ++m.reply_depth;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{m.reply_depth};
  return get_key(ed);
}

// Stands in for the shell escape, whatever way it was reached: no program is
// ever run, and the run fails (the generator must never get there).
Result shell_escape_guard(Editor& ed, int16_t, int64_t, KeyCode) {
  static_cast<SoakMachine&>(*ed.machine).shell_reached = true;
  return FALSE;
}

// The trace after a command: the bottom row, then each window's top, cursor
// and mark addresses, rows and flags, and its buffer's name and size.
void trace_step(SoakMachine& m, const Editor& ed) {
  std::fprintf(stderr, "    | %s\n", m.screen_row(ed.term.screen_rows - 1).c_str());
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    const Buffer* b = w->w_buffer;
    char mark[24] = "-";
    if (w->w_markline != nullptr)
      std::snprintf(mark, sizeof mark, "%llX", static_cast<unsigned long long>(line_addr(w->w_markline) + w->w_markoff));
    std::fprintf(stderr, "    %c %s: top %llX cursor %llX mark %s rows %d+%d flags %02X size %llX\n",
                 w == ed.store.current_window ? '*' : ' ', b->b_bname.c_str(),
                 static_cast<unsigned long long>(top_addr(w)), static_cast<unsigned long long>(cursor_addr(w)), mark,
                 w->w_toprow, w->w_rows, w->w_flags, static_cast<unsigned long long>(buffer_end(b)));
  }
}

// Whether a file in the current directory is larger than any a session with
// small chunks can take (one written far out).
bool far_file_present() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    std::error_code size_error;
    if (entry.is_regular_file(size_error) && entry.file_size(size_error) > (uintmax_t{16} << 20)) return true;
  }
  return false;
}

Addr session_bytes(const Editor& ed) {
  Addr total = 0;
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    const Line* h = b->b_header;
    if (h->l_prev != h) total += line_addr(h->l_prev) + h->l_prev->l_used - line_addr(h->l_next);
  }
  return total;
}

// Runs sessions until the stream is used up. A quit ends a session and the
// next starts on the files as they are then; so does a session whose buffers
// grew too large.
void run_sessions(const RunPlan& plan, KeyFeed& feed) {
  int session = 0;
  while (!feed.ended()) {
    SoakMachine machine(plan.kind, feed);
    Editor ed(machine);
    machine.ed = &ed;
    const std::vector<std::string> files = feed.session_files();
    const Layout& layout = feed.session_layout(far_file_present());
    const KeyFeed::Screens screens = feed.session_screens();
    machine.set_screen_size(screens.rows, screens.cols);
    ed.store.read_chunk_size = layout.read_chunk_size;
    ed.store.insert_slack = layout.insert_slack;
    ed.store.mapped_chunk_size = layout.mapped_chunk_size;
    ed.store.map_files = layout.map_files;
    std::string note = "session " + std::to_string(++session) + ", " + layout.name + ", " +
                       std::to_string(screens.cols) + "x" + std::to_string(screens.rows) + ":";
    for (const std::string& f : files) note += " " + f;
    // Every other session draws in colour, so the colouring meets every command too.
    machine.set_colors(session % 2 == 0);
    if (session % 2 == 0) note += " (in colour)";
    feed.event(note);
    try {
      startup(ed, files);
    } catch (const ProgramExit& e) {
      throw SoakFailure{"exit", "start-up ended the program: " + e.message};
    }
    ed.hooks.get_key = reply_get_key;
    ed.cmd.check_each_command = true;
    for (auto& entry : ed.keys.entries)
      if (std::strcmp(entry->c_name, SHELL_ESCAPE) == 0) entry->c_func = shell_escape_guard;
    bool exited = false;
    int commands = 0;
    while (!feed.ended()) {
      if (commands++ == screens.resize_after) {
        machine.push_resize(screens.later_rows, screens.later_cols);
        feed.event("resized to " + std::to_string(screens.later_cols) + "x" + std::to_string(screens.later_rows));
      }
      if (session_bytes(ed) > layout.session_bytes) {
        feed.event("buffers over " + std::to_string(layout.session_bytes >> 10) + " KiB: new session");
        break;
      }
      machine.at_top = true;
      try {
        command_loop_step(ed);
      } catch (const ProgramExit& e) {
        feed.event("exit " + std::to_string(e.status));
        exited = true;
        break;
      } catch (const ScriptExhausted&) {
        // Every prompt and question gives up on Ctl-G: one that took all the
        // keys after the stream's end holds the user in it.
        throw SoakFailure{"trap", "the last command still asked for keys after " + std::to_string(WIND_DOWN_KEYS) +
                                      " keys of Ctl-G and Return"};
      }
      if (plan.trace) trace_step(machine, ed);
      if (machine.shell_reached) throw SoakFailure{"shell", "the shell escape was reached"};
      if (!ed.echo.reports.empty()) throw SoakFailure{"report", ed.echo.reports.front()};
    }
    if (!exited) {
      // What the next command key would have found: the screen brought up to
      // date, no report, an unbroken store.
      redisplay(ed);
      if (!ed.echo.reports.empty()) throw SoakFailure{"report", ed.echo.reports.front()};
      feed.check_screen(machine);
      const std::string broken = check_invariants(ed);
      if (!broken.empty()) throw SoakFailure{"invariants", broken};
    }
  }
}

// The child's whole life: its directory, a harmless environment, the run,
// then a leak check under the sanitizers. Never returns.
[[noreturn]] void child_main(const RunPlan& plan, const std::string& dir, int fd) {
  if (::chdir(dir.c_str()) != 0) _exit(90);
  ::setenv("HOME", dir.c_str(), 1);
  // What the editor keeps for the user stays in the run's directory too.
  ::setenv("XDG_CONFIG_HOME", (dir + "/" + SOAK_CONFIG_HOME).c_str(), 1);
  ::setenv("XDG_STATE_HOME", (dir + "/.local/state").c_str(), 1);
  ::setenv("PATH", dir.c_str(), 1);
  ::setenv("SHELL", "zimb-soak-no-shell", 1);
  ::unsetenv("COMSPEC");
  int status = 0;
  {
    KeyFeed feed(plan, fd);
    try {
      run_sessions(plan, feed);
      feed.send("D " + std::to_string(feed.typed()));
    } catch (const SoakFailure& f) {
      feed.send("F " + f.kind + " " + to_hex(f.detail));
      status = 3;
    }
  }
#if defined(__SANITIZE_ADDRESS__)
  if (status == 0 && __lsan_do_recoverable_leak_check() != 0) status = 4;
#endif
  _exit(status);
}

// ---------------------------------------------------------------------------
// The parent: a child per run, watched over its pipes.

struct Outcome {
  // "" when the run passed; else escape, hang, crash, screen, report,
  // invariants, shell, exit, leak, output, trap (see the checks that name them)
  std::string failure;
  std::string detail;
  std::vector<Token> log;
  std::string output;  // the child's standard output and error (the tail)
  long typed = 0;
  double seconds = 0;
};

void make_seed_files(const std::string& dir) {
  for (const SeedFile& f : seed_files()) write_file(dir + "/" + f.name, pattern_bytes(f.size, 0x41));
  for (const StructureFile& f : structure_files()) {
    const std::filesystem::path path = std::filesystem::path(dir) / f.name;
    std::filesystem::create_directories(path.parent_path());
    write_file(path.string(), std::vector<uint8_t>(f.bytes.begin(), f.bytes.end()));
  }
}

void read_lines(std::string& pending, Outcome& o, bool& done, Clock::time_point& last_key) {
  size_t nl;
  while ((nl = pending.find('\n')) != std::string::npos) {
    std::istringstream line(pending.substr(0, nl));
    pending.erase(0, nl + 1);
    std::string tag;
    line >> tag;
    if (tag == "K") {
      std::string origin, hex;
      line >> origin >> hex;
      o.log.push_back(Token{from_hex(hex), static_cast<Origin>(origin[0])});
      if (o.log.back().origin == Origin::Typed) ++o.typed;
      last_key = Clock::now();
    } else if (tag == "E") {
      std::string hex;
      line >> hex;
      o.log.push_back(Token{from_hex(hex), Origin::Event});
    } else if (tag == "F") {
      std::string hex;
      line >> o.failure >> hex;
      o.detail = from_hex(hex);
    } else if (tag == "D") {
      done = true;
    }
  }
}

Outcome run_child(const RunPlan& plan) {
  Outcome o;
  // The run's directory lies in one of its own, which must hold nothing else
  // afterwards: a file written beside the run's directory left it.
  TempDir outer;
  const std::string dir = outer.file("run");
  std::filesystem::create_directory(dir);
  make_seed_files(dir);
  int progress[2];
  int output[2];
  if (::pipe(progress) != 0) return Outcome{"harness", "no pipe", {}, {}, 0, 0};
  if (::pipe(output) != 0) {
    ::close(progress[0]);
    ::close(progress[1]);
    return Outcome{"harness", "no pipe", {}, {}, 0, 0};
  }
  std::cout.flush();
  std::cerr.flush();
  const auto started = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) {
    for (int fd : {progress[0], progress[1], output[0], output[1]}) ::close(fd);
    return Outcome{"harness", "no child process", {}, {}, 0, 0};
  }
  if (pid == 0) {
    ::close(progress[0]);
    ::close(output[0]);
    ::dup2(output[1], 1);
    ::dup2(output[1], 2);
    child_main(plan, dir, progress[1]);
  }
  ::close(progress[1]);
  ::close(output[1]);
  std::string pending;
  bool done = false;
  bool hung = false;
  auto last_key = Clock::now();
  pollfd fds[2] = {{progress[0], POLLIN, 0}, {output[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0) {
    const double quiet = std::chrono::duration<double>(Clock::now() - last_key).count();
    if (quiet > plan.hang) {
      hung = true;
      ::kill(pid, SIGKILL);
      break;
    }
    const int wait_ms = static_cast<int>((plan.hang - quiet) * 1000) + 1;
    if (::poll(fds, 2, wait_ms) < 0) continue;
    for (pollfd& p : fds) {
      if (p.fd < 0 || p.revents == 0) continue;
      char buf[65536];
      const ssize_t n = ::read(p.fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(p.fd);
        p.fd = -1;
        --open_fds;
        continue;
      }
      if (p.fd == progress[0]) {
        pending.append(buf, static_cast<size_t>(n));
        read_lines(pending, o, done, last_key);
      } else {
        o.output.append(buf, static_cast<size_t>(n));
        if (o.output.size() > 200000) o.output.erase(0, o.output.size() - 100000);
      }
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) ::close(p.fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  o.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::string escaped;
  for (const auto& entry : std::filesystem::directory_iterator(outer.path()))
    if (entry.path().filename() != "run") escaped += " " + entry.path().filename().string();
  if (!escaped.empty()) {
    o.failure = "escape";
    o.detail = "written outside the run's directory:" + escaped;
  } else if (hung) {
    o.failure = "hang";
    o.detail = "no key was read for " + std::to_string(static_cast<int>(plan.hang)) + " s: the last command never ended";
  } else if (!o.failure.empty()) {
    // reported by the child
  } else if (WIFSIGNALED(status)) {
    o.failure = "crash";
    o.detail = std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  } else if (WEXITSTATUS(status) == 4) {
    o.failure = "leak";
    o.detail = "memory leaked (see the sanitizer's report)";
  } else if (WEXITSTATUS(status) != 0 || !done) {
    o.failure = "crash";
    o.detail = "the child ended with status " + std::to_string(WEXITSTATUS(status)) +
               (done ? "" : " before the end of its keys");
  } else if (!o.output.empty() && !plan.trace) {
    // The editor on the scripted machine writes nothing: what it printed is a
    // consistency report of its own.
    o.failure = "output";
    o.detail = o.output.substr(0, o.output.find('\n'));
  }
  return o;
}

// Whether a replay failed the same way: the same kind, and for a message the
// same text up to its first digit (addresses and counts may move).
bool same_failure(const Outcome& a, const Outcome& b) {
  if (a.failure != b.failure) return false;
  if (a.failure == "hang" || a.failure == "crash" || a.failure == "leak" || a.failure == "trap" ||
      a.failure == "escape")
    return true;
  auto stem = [](const std::string& s) { return s.substr(0, s.find_first_of("0123456789")); };
  return stem(a.detail) == stem(b.detail);
}

std::vector<Token> typed_only(const std::vector<Token>& log) {
  std::vector<Token> out;
  for (const Token& t : log)
    if (t.origin == Origin::Typed) out.push_back(t);
  return out;
}

// Shortens the typed keys of a failed run by removing chunks (halves, then
// quarters, ...) while the replay still fails the same way, within the time
// budget. Returns the shortest failing log found.
std::vector<Token> reduce(const RunPlan& failed_plan, const Outcome& failed, double budget) {
  std::vector<Token> keys = typed_only(failed.log);
  std::vector<Token> best_log = failed.log;
  const auto end = Clock::now() + std::chrono::duration<double>(budget);
  // A replay that still hangs costs the whole wait: a few seconds tell a
  // loop that never ends as well as the full wait does.
  RunPlan plan = failed_plan;
  plan.hang = std::min(plan.hang, 4.0);
  size_t chunk = keys.size() / 2;
  while (chunk >= 1 && Clock::now() < end) {
    bool removed = false;
    for (size_t at = 0; at < keys.size() && Clock::now() < end;) {
      std::vector<Token> trial(keys.begin(), keys.begin() + static_cast<long>(at));
      trial.insert(trial.end(), keys.begin() + static_cast<long>(std::min(keys.size(), at + chunk)), keys.end());
      RunPlan r = plan;
      r.replay = &trial;
      const Outcome o = run_child(r);
      if (same_failure(o, failed)) {
        keys = typed_only(o.log);  // only the keys up to the failure
        best_log = o.log;
        removed = true;
      } else {
        at += chunk;
      }
    }
    if (!removed) chunk /= 2;
  }
  return best_log;
}

std::string last_lines(const std::string& text, size_t n) {
  size_t at = text.size();
  for (size_t i = 0; i < n && at > 0; ++i) {
    at = text.rfind('\n', at - 1);
    if (at == std::string::npos) return text;
  }
  return text.substr(at + 1);
}

// A replay file: "seed N kind K", then one key a line, its origin and its bytes in hex.
void write_replay(const std::string& path, const RunPlan& plan, const std::vector<Token>& log) {
  std::ofstream out(path);
  out << "seed " << plan.seed << " kind " << static_cast<int>(plan.kind) << "\n";
  for (const Token& t : log) out << static_cast<char>(t.origin) << " " << to_hex(t.bytes) << "\n";
}

// Reads a replay file; false when it cannot be read.
bool read_replay(const std::string& path, RunPlan& plan, std::vector<Token>& log) {
  std::ifstream in(path);
  std::string word;
  int kind = 0;
  if (!(in >> word >> plan.seed >> word >> kind)) return false;
  plan.kind = static_cast<ConsoleKind>(kind);
  std::string origin, hex;
  while (in >> origin >> hex) log.push_back(Token{from_hex(hex), static_cast<Origin>(origin[0])});
  return true;
}

std::string failure_report(const RunPlan& plan, const Outcome& o, const std::vector<Token>& reduced) {
  std::ostringstream out;
  const char* kind = kind_name(plan.kind);
  out << "soak failure: console " << kind << ", seed " << plan.seed << ": " << o.failure << ": " << o.detail << "\n";
  const std::string path = "/tmp/zimb-soak-" + std::string(kind) + "-" + std::to_string(plan.seed) + ".keys";
  std::ofstream(path) << readable(o.log, plan.kind) << "\n";
  std::vector<Token> tail = o.log;
  if (tail.size() > 300) tail.erase(tail.begin(), tail.end() - 300);
  out << "  keys (" << o.typed << " typed" << (tail.size() < o.log.size() ? ", the last 300 shown; all in " + path : "")
      << "):\n    " << readable(tail, plan.kind) << "\n";
  out << "  reduced to " << typed_only(reduced).size() << " keys:\n    " << readable(reduced, plan.kind) << "\n";
  out << "    as bytes: " << c_literal(reduced) << "\n";
  const std::string replay = "/tmp/zimb-soak-" + std::string(kind) + "-" + std::to_string(plan.seed) + ".replay";
  write_replay(replay, plan, reduced);
  out << "  again: ZIMB_SOAK_SEED=" << plan.seed << " ZIMB_SOAK_RUNS=1 ZIMB_SOAK_KEYS=" << plan.keys
      << " scripted_tests --gtest_filter='Soak/SoakTest.RandomKeys/" << test_name(plan.kind) << "'\n";
  out << "  the reduced keys: ZIMB_SOAK_REPLAY=" << replay << " ZIMB_SOAK_TRACE=1 scripted_tests --gtest_filter='Soak/*'\n";
  if (!o.output.empty()) out << "  child output (end):\n" << last_lines(o.output, 40) << "\n";
  return out.str();
}

class SoakTest : public ::testing::TestWithParam<ConsoleKind> {};

// One run of a replay file's keys, traced when asked.
void replay_once(const Config& c, ConsoleKind kind) {
  RunPlan plan;
  std::vector<Token> log;
  ASSERT_TRUE(read_replay(c.replay_file, plan, log)) << c.replay_file;
  if (plan.kind != kind) GTEST_SKIP() << "the replay is for another console";
  plan.hang = c.hang;
  plan.trace = c.trace;
  plan.replay = &log;
  if (std::getenv("ZIMB_SOAK_NOFORK") != nullptr) {  // for a debugger: the run in this process
    TempDir dir;
    make_seed_files(dir.path());
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    KeyFeed feed(plan, null_fd);
    try {
      run_sessions(plan, feed);
    } catch (const SoakFailure& f) {
      ADD_FAILURE() << f.kind << ": " << f.detail;
    }
    ::close(null_fd);
    return;
  }
  const Outcome o = run_child(plan);
  std::cout << o.output;
  EXPECT_EQ(o.failure, "") << o.detail << "\n  keys: " << readable(o.log, plan.kind);
}

TEST_P(SoakTest, RandomKeys) {
  const Config c = config_from_env();
  if (!c.replay_file.empty()) {
    replay_once(c, GetParam());
    return;
  }
  // The soak types every command there is (but the shell escape) by a key;
  // one without a default key is named in extended-command replies.
  const std::vector<CommandKeys> catalogue = key_catalogue(GetParam());
  for (int i = 0; i < default_table_size(); ++i) {
    const std::string name = default_table()[i].name;
    if (name == SHELL_ESCAPE || default_table()[i].key == KEY_NONE) continue;
    const bool typed = std::any_of(catalogue.begin(), catalogue.end(), [&](const CommandKeys& ck) { return ck.name == name; });
    EXPECT_TRUE(typed) << "no key of " << kind_name(GetParam()) << " types " << name;
  }
  const auto start = Clock::now();
  long runs = 0;
  long typed = 0;
  int failures = 0;
  double reduce_left = c.reduce;
  double slowest = 0;
  uint64_t slowest_seed = c.seed;
  for (long run = 0; run < c.runs; ++run) {
    if (c.seconds > 0 && std::chrono::duration<double>(Clock::now() - start).count() > c.seconds) break;
    RunPlan plan;
    plan.kind = GetParam();
    plan.seed = c.seed + static_cast<uint64_t>(run);
    plan.keys = c.keys;
    plan.hang = c.hang;
    plan.trace = c.trace;
    plan.known_faults = c.known_faults;
    const Outcome o = run_child(plan);
    if (c.trace) std::cout << o.output;
    ++runs;
    typed += o.typed;
    if (o.seconds > slowest) {
      slowest = o.seconds;
      slowest_seed = plan.seed;
    }
    if (o.failure.empty()) continue;
    // The time for shortening is the test's, not each failure's.
    const auto reduce_start = Clock::now();
    const std::vector<Token> reduced = reduce(plan, o, reduce_left);
    reduce_left -= std::chrono::duration<double>(Clock::now() - reduce_start).count();
    ADD_FAILURE() << failure_report(plan, o, reduced);
    if (++failures >= c.max_failures) break;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << "[   soak   ] " << kind_name(GetParam()) << ": " << runs << " runs from seed " << c.seed << ", " << typed
            << " keys, " << seconds << " s (the slowest run " << slowest << " s, seed " << slowest_seed << ")"
            << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakTest,
                         ::testing::Values(ConsoleKind::Ansi, ConsoleKind::Ibm, ConsoleKind::Wang, ConsoleKind::WangPc),
                         [](const ::testing::TestParamInfo<ConsoleKind>& test) { return test_name(test.param); });

}  // namespace
}  // namespace zimb::test::soak
