// A model check of the store: seeded random inserts, deletes, overwrites,
// masked replaces (one match or several in one command) and yanks at random places of a buffer of tiny chunks, over
// a file's mapping (its records made at once, or one gap whose records are
// made where the edits reach) and over chunks with bytes of their own, compared after
// every step with a plain byte vector; every address found through the ring's
// index must be the one the walk finds. With undo and redo interleaved, the
// buffer must equal the vector of that point of its history, and the changed
// ranges what a full replay of the history from the saved point makes them.
// Made at an address of a buffer that is not current, the core's edits keep
// every window's positions on their bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/file_mapping.h"
#include "store/buffer.h"
#include "store/buffer_edit.h"
#include "store/edit_positions.h"
#include "store/held_bytes.h"
#include "store/file_chunks.h"
#include "store/history.h"
#include "store/line_edit.h"
#include "store/region_cmds.h"
#include "store/replace_step.h"
#include "store/position.h"
#include "store/ring.h"
#include "store/yank.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

// The changed ranges made again from nothing: the steps from the saved point
// to where the buffer is, made forwards or undone backwards, each as the core
// moves the ranges. The incremental ranges must always equal these.
std::vector<ChangedRanges::Range> replayed_changes(const Buffer* b) {
  const History& h = *b->b_history;
  ChangedRanges changes;
  const Addr base = line_addr(b->b_header);
  auto move = [&](const zimb::UndoStep& s, bool forwards) {
    const Addr at = s.at >= base ? s.at - base : 0;
    if (s.kind == STEP_REPLACE) {
      // Each match in turn takes its new length, and all of it is changed.
      const ReplaceSites& r = *s.sites;
      const Addr was = forwards ? r.from : r.to;
      const Addr now = forwards ? r.to : r.from;
      each_site(r, [&](size_t i, Addr q) {
        const Addr match = at + q - i * r.to + i * now;
        if (now < was) changes.erase(match + now, was - now);
        if (now > was) changes.insert(match + was, now - was);
        changes.mark(match, now);
      });
    } else if (s.kind == STEP_OVERWRITE) {
      changes.mark(at, s.len);
    } else if ((s.kind == STEP_INSERT) == forwards) {
      changes.insert(at, s.len);
    } else {
      changes.erase(at, s.len);
    }
  };
  const auto saved = static_cast<size_t>(h.saved - static_cast<int64_t>(h.dropped));
  for (size_t i = saved; i < h.applied; ++i) move(h.steps[i], true);
  for (size_t i = saved; i > h.applied; --i) move(h.steps[i - 1], false);
  return changes.ranges();
}

struct ModelCase {
  const char* name;
  bool mapped;
  uint32_t seed;
  bool gap = false;  // mapped as one gap, its records made where the edits reach
};

class StoreModelTest : public StoreTest, public ::testing::WithParamInterface<ModelCase> {
 protected:
  std::string path;
  size_t replaced_matches = 0;  // the matches the last edit replaced in one command

  ~StoreModelTest() override {
    if (!path.empty()) ::unlink(path.c_str());
  }

  // A buffer holding `initial`, in chunks of `chunk` bytes: over a mapping of
  // a file that holds them, or copied into chunks of its own.
  Buffer* make_model_buffer(const std::vector<uint8_t>& initial, uint16_t chunk, bool mapped) {
    if (!mapped) {
      Buffer* b = make_buffer("model", 0, chunk);
      ed.store.read_chunk_size = chunk;
      for (size_t at = 0; at < initial.size(); at += chunk) {
        const auto n = static_cast<uint16_t>(std::min<size_t>(chunk, initial.size() - at));
        Line* c = line_alloc(ed, b, chunk);
        std::copy(initial.begin() + static_cast<long>(at), initial.begin() + static_cast<long>(at + n), c->l_data);
        c->l_used = n;
        save_chunk(b, c);
      }
      b->b_curline = b->b_header->l_next;
      return b;
    }
    char name[] = "/tmp/zimb-model-XXXXXX";
    const int fd = ::mkstemp(name);
    EXPECT_GE(fd, 0);
    path = name;
    EXPECT_EQ(::write(fd, initial.data(), initial.size()), static_cast<ssize_t>(initial.size()));
    FileMapping* map = file_mapping_make(fd, initial.size());
    ::close(fd);
    EXPECT_NE(map, nullptr);
    Buffer* b = make_buffer("model", 0, chunk);
    ed.store.mapped_chunk_size = chunk;
    ed.store.gap_build_records = 1;  // many gaps left between the records made
    EXPECT_EQ((GetParam().gap ? append_gap : append_mapped)(ed, b, map, 0, initial.size()), TRUE);
    b->b_curline = b->b_header->l_next;
    return b;
  }

  // What line_replace does: the size changes after the shorter of the two;
  // then bytes take the replacement's bits where the mask has 0 bits.
  static void replace_in_model(std::vector<uint8_t>& model, uint32_t at, uint16_t len, const Line* replacement,
                               const Line* mask) {
    const uint16_t r = replacement->l_used;
    if (r < len) {
      model.erase(model.begin() + at + r, model.begin() + at + len);
    } else {
      model.insert(model.begin() + at + len, r - len, ' ');
    }
    for (uint16_t i = 0; i < r; ++i) {
      uint8_t& c = model[at + i];
      c = static_cast<uint8_t>((replacement->l_data[i] & ~mask->l_data[i]) | (c & mask->l_data[i]));
    }
  }

  // One random edit at a random place, made on the buffer and on the model
  // alike; returns what it was. With yanks, a delete may keep its bytes in
  // the save buffer and a yank put them back. `touched` says whether the
  // store was asked to change a byte (an overwrite with the same byte counts).
  std::string random_edit(std::mt19937& rng, std::vector<uint8_t>& model, Window* w, Line* replacement,
                          Line* mask, bool yanks, bool& touched) {
    auto pick = [&rng](uint32_t below) { return below == 0 ? 0u : static_cast<uint32_t>(rng() % below); };
    const auto size = static_cast<uint32_t>(model.size());
    const uint32_t at = pick(size + 1);
    movepos(w, at, POS_CURSOR, Move::TO, Fit::EXACT);
    EXPECT_EQ(cursor_addr(w), at);
    const uint8_t byte = static_cast<uint8_t>(rng());
    std::string what;
    touched = true;
    replaced_matches = 0;
    switch (pick(yanks ? 7 : 6)) {
      case 0: {
        const auto n = static_cast<uint16_t>(1 + pick(40));
        what = "insert " + std::to_string(n);
        EXPECT_EQ(line_insert(ed, n, byte), TRUE);
        model.insert(model.begin() + at, n, byte);
        break;
      }
      case 1: {
        std::vector<uint8_t> block(pick(200));
        for (uint8_t& c : block) c = static_cast<uint8_t>(rng());
        what = "insert block " + std::to_string(block.size());
        touched = !block.empty();
        EXPECT_EQ(line_insert_bytes(ed, block.data(), static_cast<uint32_t>(block.size())), TRUE);
        model.insert(model.begin() + at, block.begin(), block.end());
        break;
      }
      case 2: {
        const uint32_t n = 1 + pick(120);
        const bool save = pick(2) == 1;
        what = "delete " + std::to_string(n);
        touched = at < size;
        if (save) kill_start(ed);
        EXPECT_EQ(line_delete(ed, n, save), TRUE);
        model.erase(model.begin() + at, model.begin() + std::min(at + n, size));
        break;
      }
      case 3: {
        const auto n = static_cast<uint16_t>(1 + pick(30));
        what = "overwrite " + std::to_string(n);
        touched = at < size;
        line_overwrite(ed, n, byte);
        for (uint32_t i = at; i < std::min(at + n, size); ++i) model[i] = byte;
        break;
      }
      case 4: {
        const auto len = static_cast<uint16_t>(std::min<uint32_t>(pick(20), size - at));
        const auto r = static_cast<uint16_t>(pick(20));
        replacement->l_used = mask->l_used = r;
        for (uint16_t i = 0; i < r; ++i) {
          replacement->l_data[i] = static_cast<uint8_t>(rng());
          mask->l_data[i] = static_cast<uint8_t>(rng());
        }
        what = "replace " + std::to_string(len) + " by " + std::to_string(r);
        touched = len > 0 || r > 0;
        EXPECT_EQ(line_replace(ed, len, replacement, mask), TRUE);
        replace_in_model(model, at, len, replacement, mask);
        break;
      }
      case 5: {
        // A replace of several matches as one command makes: at rising,
        // separate places, each found after the last replacement.
        const auto len = static_cast<uint16_t>(pick(6));
        const auto r = static_cast<uint16_t>(pick(6));
        replacement->l_used = mask->l_used = r;
        for (uint16_t i = 0; i < r; ++i) {
          replacement->l_data[i] = static_cast<uint8_t>(rng());
          mask->l_data[i] = static_cast<uint8_t>(rng() & rng());
        }
        const uint32_t matches = 1 + pick(12);
        what = "replace " + std::to_string(matches) + " matches of " + std::to_string(len) + " by " + std::to_string(r);
        uint32_t place = at;
        uint32_t made = 0;
        for (; made < matches && place + len <= model.size(); ++made) {
          movepos(w, place, POS_CURSOR, Move::TO, Fit::EXACT);
          EXPECT_EQ(line_replace(ed, len, replacement, mask), TRUE);
          replace_in_model(model, place, len, replacement, mask);
          place += r + pick(len == 0 && r == 0 ? 1 : 9);
        }
        touched = made > 0 && (len > 0 || r > 0);
        replaced_matches = touched ? made : 0;
        break;
      }
      default: {
        const std::vector<uint8_t> saved = contents(ed.store.save_buffer);
        what = "yank " + std::to_string(saved.size());
        touched = !saved.empty();
        EXPECT_EQ(insert_save_buffer(ed, 1), TRUE);
        model.insert(model.begin() + at, saved.begin(), saved.end());
        break;
      }
    }
    return what + " at " + std::to_string(at);
  }

  // The buffer holds the model, the store is whole, and the index finds the
  // byte the walk finds.
  void expect_model(std::mt19937& rng, const Buffer* b, const std::vector<uint8_t>& model, const std::string& where) {
    ASSERT_EQ(contents(b), model) << where;
    ASSERT_EQ(check_invariants(ed), "") << where;
    ASSERT_EQ(buffer_end(b), model.size()) << where;
    for (int probe = 0; probe < 3; ++probe) {
      const auto a = static_cast<uint32_t>(rng() % (model.size() + 1));
      Line* line = nullptr;
      uint16_t off = 0;
      line_at(b->b_header, a, line, off);
      if (a < model.size()) {
        ASSERT_LT(off, line->l_used) << where;
        ASSERT_EQ(line->l_data[off], model[a]) << where;
      }
      ASSERT_EQ(line_addr(line) + off, a) << where;
    }
  }
};

TEST_P(StoreModelTest, RandomEditsMatchAByteVector) {
  const ModelCase& mc = GetParam();
  std::mt19937 rng(mc.seed);
  std::vector<uint8_t> model(3000);
  for (uint8_t& c : model) c = static_cast<uint8_t>(rng());
  ed.store.insert_slack = 5;
  Buffer* b = make_model_buffer(model, 13, mc.mapped);
  Window* w = only_window(b);
  w->w_curline = w->w_topline = b->b_header->l_next;
  Line* replacement = line_make(64);
  Line* mask = line_make(64);

  int steps_beside_a_gap = 0;
  for (int step = 0; step < 3000; ++step) {
    bool touched = false;
    const std::string what = random_edit(rng, model, w, replacement, mask, false, touched);
    expect_model(rng, b, model, "step " + std::to_string(step) + ": " + what);
    if (HasFatalFailure()) break;
    for (const Line* p = b->b_header->l_next; p != b->b_header; p = p->l_next) {
      if (is_gap(p)) {
        ++steps_beside_a_gap;
        break;
      }
    }
  }
  // The first edits ran among gaps (each cursor move walks and makes the
  // records it crosses, so a small buffer soon has them all).
  if (mc.gap) {
    EXPECT_GE(steps_beside_a_gap, 2) << steps_beside_a_gap;
  }
  line_release(replacement);
  line_release(mask);
}

// Each edit is a command of its own; runs of undo and redo walk the history
// back and forth, saves move the saved point, and after every step the
// buffer equals the model of its point in the history and the changed flag
// says whether that point is the saved one.
TEST_P(StoreModelTest, UndoAndRedoWalkTheHistoryOfRandomEdits) {
  const ModelCase& mc = GetParam();
  std::mt19937 rng(mc.seed + 100);
  auto pick = [&rng](uint32_t below) { return static_cast<uint32_t>(rng() % below); };
  std::vector<uint8_t> model(3000);
  for (uint8_t& c : model) c = static_cast<uint8_t>(rng());
  ed.store.insert_slack = 5;
  Buffer* b = make_model_buffer(model, 13, mc.mapped);
  save_init(ed);
  Window* w = only_window(b);
  w->w_curline = w->w_topline = b->b_header->l_next;
  Line* replacement = line_make(64);
  Line* mask = line_make(64);

  std::vector<std::vector<uint8_t>> states{model};  // the model at each point of the history
  size_t at = 0;                                     // the point the buffer is at
  long saved = 0;                                    // the saved point; -1 once out of reach
  for (int step = 0; step < 3000 && !HasFatalFailure(); ++step) {
    std::string what;
    const uint32_t roll = pick(10);
    if (roll < 6) {
      history_begin_command(ed, false);
      bool touched = false;
      what = random_edit(rng, model, w, replacement, mask, true, touched);
      if (touched) {
        if (saved > static_cast<long>(at)) saved = -1;
        states.resize(at + 1);
        states.push_back(model);
        ++at;
        ASSERT_NE(b->b_flags & BF_CHANGED, 0) << what;
        if (replaced_matches > 0) {
          // However many matches, the command is one step.
          const zimb::UndoStep& last = b->b_history->steps.back();
          ASSERT_EQ(last.kind, STEP_REPLACE) << what;
          ASSERT_EQ(last.sites->count, replaced_matches) << what;
        }
      }
    } else if (roll < 9) {
      const bool back = roll < 8;
      const uint32_t count = 1 + pick(4);
      what = std::string(back ? "undo " : "redo ") + std::to_string(count);
      for (uint32_t i = 0; i < count; ++i) {
        history_begin_command(ed, false);
        UndoReport report;
        const Result r = back ? history_undo(ed, b, report) : history_redo(ed, b, report);
        const bool possible = back ? at > 0 : at + 1 < states.size();
        ASSERT_EQ(r, possible ? TRUE : FALSE) << "step " << step << ": " << what;
        if (possible) at = back ? at - 1 : at + 1;
      }
      model = states[at];
      ASSERT_EQ((b->b_flags & BF_CHANGED) != 0, static_cast<long>(at) != saved) << "step " << step << ": " << what;
    } else {
      what = "save";
      history_mark_saved(b);
      b->b_flags &= static_cast<uint8_t>(~BF_CHANGED);
      saved = static_cast<long>(at);
    }
    expect_model(rng, b, model, "step " + std::to_string(step) + ": " + what);
    if (saved >= 0 && b->b_history != nullptr) {
      ASSERT_EQ(b->b_changes.ranges(), replayed_changes(b)) << "step " << step << ": " << what;
    }
  }
  // All the way back: the bytes the buffer started with.
  UndoReport report;
  while (history_can_undo(b)) ASSERT_EQ(history_undo(ed, b, report), TRUE);
  expect_model(rng, b, states.front(), "all undone");
  line_release(replacement);
  line_release(mask);
}

// A position the model follows: where it points, and the address it must name.
struct FollowedPosition {
  Line** line;
  uint16_t* off;
  Window* w;  // its window; null for the buffer's saved cursor and mark
  bool top;
  Addr want;
};

// The core's edits at an address of a buffer that is not current, made
// straight through its calls: inserts of bytes, of a fill and of bytes a
// delete kept aside, deletes whose bytes go to the save buffer, aside or
// nowhere, and masked overwrites. Two windows show the buffer (neither is
// current), each with a cursor, a mark and a top, and the buffer keeps a
// cursor and a mark of its own: each keeps its byte, or goes to the deletion
// point when its byte went, and a top a delete reached may only be reframed
// onto the row grid with its cursor in view. The current window and its
// buffer, and the saved positions of a buffer no window shows, are left as
// they were.
TEST_P(StoreModelTest, CoreEditsOfABufferNotCurrentKeepEveryPositionOnItsByte) {
  const ModelCase& mc = GetParam();
  std::mt19937 rng(mc.seed + 300);
  auto pick = [&rng](uint32_t below) { return below == 0 ? 0u : static_cast<uint32_t>(rng() % below); };
  std::vector<uint8_t> model(3000);
  for (uint8_t& c : model) c = static_cast<uint8_t>(rng());
  ed.store.insert_slack = 5;
  save_init(ed);
  Buffer* here = make_buffer("here", 100, 16);
  const RowFormat* fmt = format_hex_bytes();
  ASSERT_EQ(fmt->r_size, 0);  // a unit of one byte: the grid moves no cursor
  Window* current = add_window(here, fmt, 0, 5);
  movepos(current, 37, POS_CURSOR, Move::TO, Fit::EXACT);
  Buffer* b = make_model_buffer(model, 13, mc.mapped);
  Window* shown[] = {add_window(b, fmt, 6, 5), add_window(b, fmt, 12, ed.term.screen_rows - 14)};
  // A buffer no window shows keeps the cursor and mark it saved, the mark
  // even on the header, which an edit of its own would settle onto the first
  // byte: the edits walk the positions on the buffer they change, and no other.
  Buffer* hidden = make_buffer("hidden", 40, 16);
  Line* const hidden_cursor = hidden->b_header->l_next;
  Line* const hidden_mark = hidden->b_header;
  hidden->b_curline = hidden_cursor;
  hidden->b_curoff = 5;
  hidden->b_markline = hidden_mark;
  hidden->b_markoff = 0;
  ASSERT_EQ(check_invariants(ed), "");
  ASSERT_EQ(ed.store.current_window, current);

  auto place = [&](Window* w, Addr cursor, Addr mark) {
    movepos(w, static_cast<int64_t>(mark), POS_CURSOR, Move::TO, Fit::EXACT);
    w->w_markline = w->w_curline;
    w->w_markoff = w->w_curoff;
    movepos(w, static_cast<int64_t>(cursor), POS_CURSOR, Move::TO, Fit::EXACT);
    reframe(w);
  };
  std::vector<FollowedPosition> positions;
  for (Window* w : shown) {
    place(w, pick(3001), pick(3001));
    positions.push_back({&w->w_curline, &w->w_curoff, w, false, cursor_addr(w)});
    positions.push_back({&w->w_markline, &w->w_markoff, w, false, line_addr(w->w_markline) + w->w_markoff});
    positions.push_back({&w->w_topline, &w->w_topoff, w, true, top_addr(w)});
  }
  locate_by_index(b, pick(3001), b->b_curline, b->b_curoff);
  locate_by_index(b, pick(3001), b->b_markline, b->b_markoff);
  positions.push_back({&b->b_curline, &b->b_curoff, nullptr, false, line_addr(b->b_curline) + b->b_curoff});
  positions.push_back({&b->b_markline, &b->b_markoff, nullptr, false, line_addr(b->b_markline) + b->b_markoff});

  auto inserted = [&](Addr at, Addr n) {
    for (FollowedPosition& p : positions)
      if (p.want > at) p.want += n;
  };
  // Returns whether a top may have been reframed.
  auto deleted = [&](Addr at, Addr n) {
    for (FollowedPosition& p : positions) {
      if (p.want > at + n) {
        p.want -= n;
      } else if (p.want >= at) {
        p.want = at;
      }
    }
  };
  // Every position where the model has it; `cut_at` is where a delete took
  // bytes out (UINT64_MAX for none), whose reach may have reframed a top.
  std::vector<Addr> before;  // what the positions named before the edit
  auto expect_positions = [&](const std::string& where, Addr cut_at) {
    for (size_t i = 0; i < positions.size(); ++i) {
      FollowedPosition& p = positions[i];
      const Addr is = line_addr(*p.line) + *p.off;
      if (p.top && is != p.want) {
        ASSERT_TRUE(cut_at != UINT64_MAX && before[i] >= cut_at) << where << ", top " << is << " for " << p.want;
        // On the row grid, with its cursor in view; a top put back on the grid
        // may leave the cursor a row below the window, which the redraw's own
        // reframe then shows.
        const Addr cur = cursor_addr(p.w);
        const Addr span = Addr{fmt->r_bytes} * static_cast<Addr>(p.w->w_rows);
        ASSERT_EQ(is % fmt->r_align, 0u) << where;
        ASSERT_TRUE(is <= cur && cur < is + span + fmt->r_bytes) << where << ", top " << is << " cursor " << cur;
        p.want = is;
      }
      ASSERT_EQ(is, p.want) << where << ", position " << i;
    }
    before.clear();
    for (const FollowedPosition& p : positions) before.push_back(p.want);
  };
  expect_positions("at the start", UINT64_MAX);
  std::vector<uint8_t> saved;  // what the save buffer holds
  const Line* here_cursor = current->w_curline;
  const uint16_t here_off = current->w_curoff;
  for (int step = 0; step < 2000 && !HasFatalFailure(); ++step) {
    const auto size = static_cast<uint32_t>(model.size());
    const uint32_t at = pick(size + 1);
    std::vector<uint8_t> bytes(pick(90));
    for (uint8_t& c : bytes) c = static_cast<uint8_t>(rng());
    const auto n = static_cast<Addr>(bytes.size());
    Addr cut_at = UINT64_MAX;  // where a delete took bytes out, if one did
    std::string what;
    switch (pick(5)) {
      case 0:
        what = "insert " + std::to_string(n);
        ASSERT_EQ(buffer_insert(ed, b, at, bytes.data(), n), TRUE) << what;
        model.insert(model.begin() + at, bytes.begin(), bytes.end());
        inserted(at, n);
        break;
      case 1:
        what = "fill " + std::to_string(n);
        ASSERT_EQ(buffer_insert_fill(ed, b, at, 0x5A, n), TRUE) << what;
        model.insert(model.begin() + at, n, 0x5A);
        inserted(at, n);
        break;
      case 2: {
        Buffer* save_to = pick(2) == 1 ? ed.store.save_buffer : nullptr;
        what = std::string(save_to != nullptr ? "kill " : "delete ") + std::to_string(n);
        ASSERT_EQ(buffer_delete(ed, b, at, n, save_to), TRUE) << what;
        const uint32_t end = std::min<uint32_t>(at + static_cast<uint32_t>(n), size);
        if (save_to != nullptr) saved.insert(saved.end(), model.begin() + at, model.begin() + end);
        model.erase(model.begin() + at, model.begin() + end);
        deleted(at, end - at);
        cut_at = at;
        break;
      }
      case 3: {
        std::vector<uint8_t> keep(bytes.size());
        for (uint8_t& c : keep) c = static_cast<uint8_t>(rng() & rng());
        what = "overwrite " + std::to_string(n);
        const Addr want = std::min<Addr>(n, size - at);
        ASSERT_EQ(buffer_overwrite(ed, b, at, bytes.data(), keep.data(), n), want) << what;
        for (Addr i = 0; i < want; ++i) {
          uint8_t& c = model[at + i];
          c = static_cast<uint8_t>((bytes[i] & ~keep[i]) | (c & keep[i]));
        }
        break;
      }
      default: {
        // Bytes taken out and put back elsewhere, file-backed ones by reference,
        // as an undo does it: with the history paused, which keeps no step of it.
        HeldBytes taken;
        ed.store.history_paused = true;
        ASSERT_EQ(buffer_delete(ed, b, at, n, nullptr, &taken), TRUE);
        const uint32_t end = std::min<uint32_t>(at + static_cast<uint32_t>(n), size);
        const std::vector<uint8_t> moved(model.begin() + at, model.begin() + end);
        model.erase(model.begin() + at, model.begin() + end);
        deleted(at, end - at);
        expect_positions("step " + std::to_string(step) + ": taking " + std::to_string(n) + " at " + std::to_string(at),
                         at);
        const uint32_t to = pick(static_cast<uint32_t>(model.size()) + 1);
        what = "move " + std::to_string(moved.size()) + " to " + std::to_string(to);
        ASSERT_EQ(buffer_insert_held(ed, b, to, taken), TRUE) << what;
        ed.store.history_paused = false;
        model.insert(model.begin() + to, moved.begin(), moved.end());
        inserted(to, moved.size());
        break;
      }
    }
    const std::string where = "step " + std::to_string(step) + ": " + what + " at " + std::to_string(at);
    expect_model(rng, b, model, where);
    ASSERT_EQ(contents(ed.store.save_buffer), saved) << where;
    expect_positions(where, cut_at);
    ASSERT_EQ(ed.store.current_window, current) << where;
    ASSERT_EQ(ed.store.current_buffer, here) << where;
    ASSERT_TRUE(current->w_curline == here_cursor && current->w_curoff == here_off) << where;
    ASSERT_EQ(contents(here), counting(100)) << where;
    ASSERT_TRUE(hidden->b_curline == hidden_cursor && hidden->b_curoff == 5) << where;
    ASSERT_TRUE(hidden->b_markline == hidden_mark && hidden->b_markoff == 0) << where;
  }
}

// 50,000 one-byte overwrites at scattered places, each its own command, after
// a save: an undo or a redo changes the changed ranges as often at the end of
// the history as at its start, and they stay what a full replay makes them.
TEST_P(StoreModelTest, AnUndoCostsTheSameAtBothEndsOfALongHistory) {
  constexpr int GROUPS = 50000;
  const ModelCase& mc = GetParam();
  std::mt19937 rng(mc.seed + 200);
  std::vector<uint8_t> model(200000);
  for (uint8_t& c : model) c = static_cast<uint8_t>(rng());
  Buffer* b = make_model_buffer(model, 4096, mc.mapped);
  Window* w = only_window(b);
  w->w_curline = w->w_topline = b->b_header->l_next;
  history_mark_saved(b);
  for (int i = 0; i < GROUPS; ++i) {
    history_begin_command(ed, false);
    movepos(w, static_cast<int64_t>(rng() % model.size()), POS_CURSOR, Move::TO, Fit::EXACT);
    line_overwrite(ed, 1, static_cast<uint8_t>(rng()));
  }
  ASSERT_EQ(b->b_history->steps.size(), static_cast<size_t>(GROUPS));
  // The tree changes one undo or redo makes.
  auto cost = [&](Result (*walk)(Editor&, Buffer*, UndoReport&)) {
    const uint64_t before = b->b_changes.operations();
    history_begin_command(ed, false);
    UndoReport report;
    EXPECT_EQ(walk(ed, b, report), TRUE);
    return b->b_changes.operations() - before;
  };
  const uint64_t undo_at_end = cost(history_undo);
  const uint64_t redo_at_end = cost(history_redo);
  EXPECT_EQ(b->b_changes.ranges(), replayed_changes(b));
  while (b->b_history->applied > 1) {
    UndoReport report;
    ASSERT_EQ(history_undo(ed, b, report), TRUE);
  }
  EXPECT_EQ(b->b_changes.ranges(), replayed_changes(b));
  const uint64_t undo_at_start = cost(history_undo);
  const uint64_t redo_at_start = cost(history_redo);
  EXPECT_EQ(undo_at_end, undo_at_start);
  EXPECT_EQ(redo_at_end, redo_at_start);
  EXPECT_LE(undo_at_end, 2u);
  EXPECT_LE(redo_at_end, 2u);
  // Back at the saved point, nothing is left changed.
  EXPECT_EQ(cost(history_undo), undo_at_start);
  EXPECT_TRUE(b->b_changes.empty());
}

INSTANTIATE_TEST_SUITE_P(ChunkKinds, StoreModelTest,
                         ::testing::Values(ModelCase{"OwnBytes", false, 1}, ModelCase{"FileBacked", true, 2},
                                           ModelCase{"FileBackedAgain", true, 3}, ModelCase{"OneGap", true, 4, true},
                                           ModelCase{"OneGapAgain", true, 5, true}),
                         [](const ::testing::TestParamInfo<ModelCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace zimb::test
