// N-way split and combine through keys on screens of several windows made
// with keys: the bytes each buffer ends with, where the cursors stand and
// which window ends current (tables), the refusals and that they change
// nothing, Ctl-G and other keys typed meanwhile, the progress messages, long
// transfers over many chunks, and running out of memory.
#include "edit/split_combine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sent_messages.h"
#include "edit_fixture.h"
#include "store/buffer.h"
#include "store/line.h"
#include "store/progress.h"

namespace zimb {
namespace {

using namespace test;

const char* const REFUSED = "Destination buffer must be empty and modifiable";

struct Pane {
  const char* buffer;  // the buffer the window shows (made when new)
  Bytes bytes;         // put into the buffer when it is still empty
  uint32_t at = 0;     // the window's cursor
};

// Bytes k*0x10, k*0x10 + 1 ... of one buffer, told apart by k.
Bytes run_of(int k, size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(k * 0x10 + static_cast<int>(i));
  return b;
}

Window* window_at(ScriptedEditor& s, size_t index) {
  Window* w = s.ed.store.window_list;
  for (size_t i = 0; i < index; ++i) w = w->w_next;
  return w;
}

size_t index_of(ScriptedEditor& s, const Window* target) {
  size_t i = 0;
  for (const Window* w = s.ed.store.window_list; w != target; w = w->w_next) ++i;
  return i;
}

// Splits the screen into one window per pane, top to bottom, each showing
// its buffer with its cursor placed, and makes window `current` current. No
// buffer counts as changed afterwards.
void make_windows(ScriptedEditor& s, const std::vector<Pane>& panes, size_t current) {
  for (size_t i = 1; i < panes.size(); ++i) s.keys("Ctl-X,2").run();
  ASSERT_EQ(index_of(s, nullptr), panes.size());
  for (const Pane& p : panes) {
    s.keys("Ctl-X,B").type(p.buffer).keys("Return").run();
    if (buffer_end(s.ed.store.current_buffer) == 0) fill(s, p.bytes);
    place(s, p.at);
    s.keys("Ctl-X,N").run();
  }
  for (size_t i = 0; i < current; ++i) s.keys("Ctl-X,N").run();
  for (Buffer* b = s.ed.store.buffer_list; b != nullptr; b = b->b_next) b->b_flags &= static_cast<uint8_t>(~BF_CHANGED);
}

// Makes window `index` current, with keys.
void go_to(ScriptedEditor& s, size_t index) {
  while (s.ed.store.current_window != window_at(s, index)) s.keys("Ctl-X,N").run();
}

bool any_changed(ScriptedEditor& s) {
  for (const Buffer* b = s.ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if (b->b_flags & BF_CHANGED) return true;
  }
  return false;
}

struct TransferCase {
  const char* what;
  std::vector<Pane> panes;
  size_t current;
  const char* keys;
  std::vector<Bytes> want;        // each window's bytes, top to bottom
  std::vector<uint32_t> cursors;  // each window's cursor afterwards
  size_t now_current;
};

const TransferCase kTransfers[] = {
    {"split to two", {{"src", counting(6)}, {"a", {}}, {"b", {}}}, 0, "Esc,Ctl-S",
     {counting(6), {0, 2, 4}, {1, 3, 5}}, {6, 3, 3}, 2},
    {"split to three, uneven", {{"src", counting(10)}, {"a", {}}, {"b", {}}, {"c", {}}}, 0, "Esc,Ctl-S",
     {counting(10), {0, 3, 6, 9}, {1, 4, 7}, {2, 5, 8}}, {10, 4, 3, 3}, 1},
    {"split from address 2", {{"src", counting(6), 2}, {"a", {}}, {"b", {}}}, 0, "Esc,Ctl-S",
     {counting(6), {2, 4}, {3, 5}}, {6, 2, 2}, 2},
    {"split from the middle window wraps round", {{"x", {}}, {"src", counting(5)}, {"y", {}}}, 1, "Esc,Ctl-S",
     {{1, 3}, counting(5), {0, 2, 4}}, {2, 5, 3}, 2},
    {"split of nothing", {{"src", counting(4), 4}, {"a", {}}, {"b", {}}}, 0, "Esc,Ctl-S", {counting(4), {}, {}},
     {4, 0, 0}, 1},
    {"combine of two, 3 and 5 bytes", {{"d", {}}, {"a", run_of(1, 3)}, {"b", run_of(2, 5)}}, 0, "Esc,Ctl-F",
     {{0x10, 0x20, 0x11, 0x21, 0x12, 0x22}, run_of(1, 3), run_of(2, 5)}, {6, 3, 3}, 1},
    {"combine of three, uneven",
     {{"d", {}}, {"a", run_of(1, 4)}, {"b", run_of(2, 2)}, {"c", run_of(3, 5)}},
     0,
     "Esc,Ctl-F",
     {{0x10, 0x20, 0x30, 0x11, 0x21, 0x31, 0x12}, run_of(1, 4), run_of(2, 2), run_of(3, 5)},
     {7, 3, 2, 2},
     2},
    {"combine from the middle window wraps round", {{"x", run_of(1, 2)}, {"d", {}}, {"y", run_of(2, 3)}}, 1,
     "Esc,Ctl-F", {run_of(1, 2), {0x20, 0x10, 0x21, 0x11, 0x22}, run_of(2, 3)}, {2, 5, 3}, 0},
    {"combine from a source's cursor", {{"d", {}}, {"a", run_of(1, 4), 2}, {"b", run_of(2, 4)}}, 0, "Esc,Ctl-F",
     {{0x12, 0x20, 0x13, 0x21}, run_of(1, 4), run_of(2, 4)}, {4, 4, 2}, 1},
    {"combine of one buffer in two windows", {{"d", {}}, {"a", run_of(1, 4)}, {"a", {}, 2}}, 0, "Esc,Ctl-F",
     {{0x10, 0x12, 0x11, 0x13, 0x12}, run_of(1, 4), run_of(1, 4)}, {5, 3, 4}, 2},
};

TEST(SplitCombine, DealAndInterleaveByteByByte) {
  for (const TransferCase& c : kTransfers) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    make_windows(s, c.panes, c.current);
    const Buffer* source = window_at(s, c.current)->w_buffer;
    s.keys(c.keys).run();
    EXPECT_EQ(s.echo(), "ok");
    for (size_t i = 0; i < c.panes.size(); ++i) {
      Window* w = window_at(s, i);
      EXPECT_EQ(contents(w->w_buffer), c.want[i]) << "window " << i;
      EXPECT_EQ(cursor_addr(w), c.cursors[i]) << "window " << i;
      // Split marks every destination changed, combine the one it fills.
      const bool split = std::string(c.keys) == "Esc,Ctl-S";
      const bool filled = split ? w->w_buffer != source : w->w_buffer == source;
      EXPECT_EQ((w->w_buffer->b_flags & BF_CHANGED) != 0, filled) << "window " << i;
    }
    EXPECT_EQ(index_of(s, s.ed.store.current_window), c.now_current);
    EXPECT_EQ(s.ed.store.current_buffer, s.ed.store.current_window->w_buffer);
  }
}

struct RefusalCase {
  const char* what;
  std::vector<Pane> panes;
  size_t current;
  const char* keys;
  uint8_t flags;  // given to the buffer of window flagged_window
  size_t flagged_window;
  const char* message;
};

const RefusalCase kRefusals[] = {
    {"split: a destination holds data", {{"src", counting(4)}, {"a", {}}, {"b", {1}}}, 0, "Esc,Ctl-S", 0, 0,
     REFUSED},
    {"split: a destination is read-only", {{"src", counting(4)}, {"a", {}}, {"b", {}}}, 0, "Esc,Ctl-S",
     BF_READONLY, 1, REFUSED},
    {"split: a destination is size-locked", {{"src", counting(4)}, {"a", {}}, {"b", {}}}, 0, "Esc,Ctl-S",
     BF_SIZELOCK, 2, REFUSED},
    {"split: a destination shown twice", {{"src", counting(4)}, {"a", {}}, {"a", {}}}, 0, "Esc,Ctl-S", 0, 0,
     REFUSED},
    {"split: the source shows a destination", {{"e", {}}, {"a", {}}, {"e", {}}}, 0, "Esc,Ctl-S", 0, 0, REFUSED},
    {"split: a single window", {{"e", {}}}, 0, "Esc,Ctl-S", 0, 0, REFUSED},
    {"combine: the destination holds data", {{"d", {7}}, {"a", counting(4)}}, 0, "Esc,Ctl-F", 0, 0, REFUSED},
    {"combine: from the last window", {{"a", counting(4)}, {"d", {}}}, 1, "Esc,Ctl-F", 0, 0, REFUSED},
    {"combine: a single window", {{"d", {}}}, 0, "Esc,Ctl-F", 0, 0, REFUSED},
    {"combine: a source shows the destination", {{"d", {}}, {"a", counting(4)}, {"d", {}}}, 0, "Esc,Ctl-F", 0, 0,
     REFUSED},
    {"combine: read-only destination", {{"d", {}}, {"a", counting(4)}}, 0, "Esc,Ctl-F", BF_READONLY, 0,
     "ERROR: Buffer can not be modified"},
    {"combine: size-locked destination", {{"d", {}}, {"a", counting(4)}}, 0, "Esc,Ctl-F", BF_SIZELOCK, 0,
     "ERROR: Buffer size can not be changed"},
};

TEST(SplitCombine, RefusalsChangeNothing) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    make_windows(s, c.panes, c.current);
    window_at(s, c.flagged_window)->w_buffer->b_flags |= c.flags;
    std::vector<Bytes> before;
    std::vector<Addr> cursors;
    for (size_t i = 0; i < c.panes.size(); ++i) {
      before.push_back(contents(window_at(s, i)->w_buffer));
      cursors.push_back(cursor_addr(window_at(s, i)));
    }
    Window* current = s.ed.store.current_window;
    s.keys(c.keys).run();
    EXPECT_EQ(s.echo(), c.message);
    EXPECT_FALSE(any_changed(s));
    EXPECT_EQ(s.ed.store.current_window, current);
    for (size_t i = 0; i < c.panes.size(); ++i) {
      EXPECT_EQ(contents(window_at(s, i)->w_buffer), before[i]) << "window " << i;
      EXPECT_EQ(cursor_addr(window_at(s, i)), cursors[i]) << "window " << i;
    }
  }
}

// The commands refuse read-only and size-locked destinations themselves too,
// not only through the command loop's flags.
TEST(SplitCombine, CombineChecksItsDestinationItself) {
  for (uint8_t flag : {BF_READONLY, BF_SIZELOCK}) {
    ScriptedEditor s;
    make_windows(s, {{"d", {}}, {"a", counting(4)}}, 0);
    s.ed.store.current_buffer->b_flags |= flag;
    EXPECT_EQ(n_way_combine(s.ed, 0, 1, KEY_NONE), FALSE);
    EXPECT_EQ(s.echo(), REFUSED);
    EXPECT_EQ(contents(s.ed.store.current_buffer), Bytes{});
  }
}

// A buffer read from a higher address is numbered from it even when empty;
// that base address does not make it hold data.
TEST(SplitCombine, AnEmptyBufferWithABaseAddressTakesBytes) {
  ScriptedEditor s;
  make_windows(s, {{"src", counting(6)}, {"a", {}}, {"b", {}}}, 0);
  Buffer* a = window_at(s, 1)->w_buffer;
  a->b_header->l_addr = 0x100;
  s.keys("Esc,Ctl-S").run();
  EXPECT_EQ(s.echo(), "ok");
  EXPECT_EQ(contents(a), (Bytes{0, 2, 4}));
  EXPECT_EQ(line_addr(a->b_header->l_next), 0x100u);
  EXPECT_EQ(cursor_addr(window_at(s, 1)), 0x103u);

  ScriptedEditor t;
  make_windows(t, {{"d", {}}, {"a", counting(3)}}, 0);
  t.ed.store.current_buffer->b_header->l_addr = 0x40;
  t.keys("Esc,Ctl-F").run();
  EXPECT_EQ(t.echo(), "ok");
  EXPECT_EQ(contents(window_at(t, 0)->w_buffer), counting(3));
}

// Keys typed while a transfer runs are seen at a progress point once a
// stretch of work is done: Ctl-G ends the transfer there with the bytes moved
// so far in place, any other key is dropped whole.
TEST(SplitCombine, CtlGStopsAndOtherKeysAreDropped) {
  constexpr size_t N = 3 * PROGRESS_POLL_WORK;
  Bytes data(N);
  for (size_t i = 0; i < N; ++i) data[i] = static_cast<uint8_t>(i * 5 + i / 256);
  {
    ScriptedEditor s;
    make_windows(s, {{"src", data}, {"a", {}}, {"b", {}}}, 0);
    s.keys("Esc,Ctl-S Ctl-G").run();
    EXPECT_NE(s.echo(), "ok");
    const Addr moved = cursor_addr(window_at(s, 0));
    EXPECT_GT(moved, 0u);
    EXPECT_LE(moved, PROGRESS_POLL_WORK + 768);  // at the first poll
    Bytes even, odd;
    for (size_t i = 0; i < moved; ++i) (i % 2 == 0 ? even : odd).push_back(data[i]);
    EXPECT_EQ(contents(window_at(s, 1)->w_buffer), even);
    EXPECT_EQ(contents(window_at(s, 2)->w_buffer), odd);
    EXPECT_EQ(s.ed.store.current_window, window_at(s, moved % 2 == 1 ? 1 : 2));  // took the last byte
  }
  {
    ScriptedEditor s;
    Bytes other(data.rbegin(), data.rend());
    make_windows(s, {{"d", {}}, {"a", data}, {"b", other}}, 0);
    s.keys("Esc,Ctl-F Ctl-G").run();
    EXPECT_NE(s.echo(), "ok");
    const Bytes got = contents(window_at(s, 0)->w_buffer);
    EXPECT_GT(got.size(), 0u);
    EXPECT_LE(got.size(), PROGRESS_POLL_WORK + 768);
    Bytes want;
    for (size_t i = 0; i < got.size(); ++i) want.push_back(i % 2 == 0 ? data[i / 2] : other[i / 2]);
    EXPECT_EQ(got, want);
    EXPECT_EQ(cursor_addr(window_at(s, 1)), (got.size() + 1) / 2);
    EXPECT_EQ(cursor_addr(window_at(s, 2)), got.size() / 2);
    EXPECT_EQ(s.ed.store.current_window, window_at(s, got.size() % 2 == 1 ? 1 : 2));  // gave the last byte
  }
  for (const char* keys : {"Esc,Ctl-S 5", "Esc,Ctl-S Esc,Ctl-K", "Esc,Ctl-S Ctl-X,N"}) {
    SCOPED_TRACE(keys);
    ScriptedEditor s;
    make_windows(s, {{"src", data}, {"a", {}}, {"b", {}}}, 0);
    s.keys(keys).run();
    EXPECT_EQ(s.echo(), "ok");
    EXPECT_EQ(s.machine.keys_left(), 0u);
    EXPECT_EQ(contents(window_at(s, 0)->w_buffer), data);
    EXPECT_EQ(contents(window_at(s, 1)->w_buffer).size(), N / 2);
    EXPECT_EQ(contents(window_at(s, 2)->w_buffer).size(), N / 2);
    EXPECT_EQ(s.ed.store.current_window, window_at(s, 2));
  }
}

// The progress messages as they are sent: the counter of transferred bytes
// picks when, the source's cursor address in its window's radix is shown.
std::vector<std::string> messages(std::initializer_list<const char*> numbers) {
  std::vector<std::string> out;
  for (const char* n : numbers) out.push_back(std::string("Processing at ") + n + ", Hit Ctl-G to quit.");
  return out;
}

TEST(SplitCombine, ProgressAtTheCounts0And256And1024And1280) {
  {
    ScriptedEditor s;
    make_windows(s, {{"src", counting(1400), 0x10}, {"a", {}}, {"b", {}}}, 0);
    const SentMessages sent(s.ed);
    s.keys("Esc,Ctl-S").run();
    EXPECT_EQ(sent.starting("Processing at "), messages({"10", "110", "410", "510"}));
    EXPECT_EQ(s.echo(), "ok");
  }
  {
    ScriptedEditor s;
    make_windows(s, {{"d", {}}, {"a", counting(800)}, {"b", counting(800)}}, 0);
    window_at(s, 1)->w_format = format_for(RT_DECIMAL, RS_BYTE);  // the source a's radix
    window_at(s, 2)->w_format = format_for(RT_OCTAL, RS_BYTE);
    const SentMessages sent(s.ed);
    s.keys("Esc,Ctl-F").run();
    // Counts 0, 256, 1024 and 1280 all fall on a's turns, at addresses count / 2.
    EXPECT_EQ(sent.starting("Processing at "), messages({"0", "128", "512", "640"}));
    EXPECT_EQ(s.echo(), "ok");
    EXPECT_EQ(contents(window_at(s, 0)->w_buffer).size(), 1600u);
  }
}

// Long transfers over many small chunks, past the 16-bit wrap of the counter
// and the keyboard polls: every byte arrives in order.
TEST(SplitCombine, LongTransfersOverManyChunks) {
  constexpr size_t N = 70001;
  Bytes data(N);
  for (size_t i = 0; i < N; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
  ScriptedEditor s;
  s.ed.store.read_chunk_size = 97;
  s.ed.store.insert_slack = 50;
  make_windows(s, {{"src", data}, {"a", {}}, {"b", {}}, {"c", {}}}, 0);
  s.keys("Esc,Ctl-S").run();
  EXPECT_EQ(s.echo(), "ok");
  std::vector<Bytes> want(3);
  for (size_t i = 0; i < N; ++i) want[i % 3].push_back(data[i]);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(contents(window_at(s, k + 1)->w_buffer), want[k]) << k;
  EXPECT_EQ(cursor_addr(window_at(s, 0)), N);

  // Interleaved again into an empty buffer in the source's window: c runs
  // out when its turn comes after the last byte.
  go_to(s, 0);
  s.keys("Ctl-X,B").type("d").keys("Return").run();
  for (size_t k = 1; k <= 3; ++k) movepos(window_at(s, k), 0, POS_CURSOR, Move::TO, Fit::GRID);
  s.keys("Esc,Ctl-F").run();
  EXPECT_EQ(s.echo(), "ok");
  EXPECT_EQ(contents(window_at(s, 0)->w_buffer), data);
  EXPECT_EQ(s.ed.store.current_window, window_at(s, 3));
}

// A destination that cannot grow ends the transfer at once: one pause (one
// Ctl-G answers it), FALSE, and nothing inserted.
TEST(SplitCombine, NoMemoryEndsTheTransfer) {
  const struct {
    const char* what;
    std::vector<Pane> panes;
    CommandFn command;
    size_t destination;  // the first window that would have grown
  } cases[] = {
      {"split", {{"src", counting(20)}, {"a", {}}, {"b", {}}}, n_way_split, 1},
      {"combine", {{"d", {}}, {"a", counting(20)}}, n_way_combine, 0},
  };
  for (const auto& c : cases) {
    ScriptedEditor s;
    make_windows(s, c.panes, 0);
    s.ed.store.alloc_budget = 0;
    s.machine.push_bytes("\x07");
    EXPECT_EQ(c.command(s.ed, 0, 1, KEY_NONE), FALSE) << c.what;
    s.ed.store.alloc_budget = -1;
    EXPECT_EQ(s.machine.keys_left(), 0u) << c.what;
    EXPECT_EQ(contents(window_at(s, c.destination)->w_buffer), Bytes{}) << c.what;
    EXPECT_EQ(s.ed.store.current_window, window_at(s, c.destination)) << c.what;
    s.run();
  }
}

}  // namespace
}  // namespace zimb
