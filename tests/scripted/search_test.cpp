// Searching forwards, backwards and again: across chunk boundaries, at both
// ends of the buffer, with don't-care digits, in words, and stopped by Ctl-G.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "search_fixture.h"
#include "unit/files/temp_dir.h"

namespace zimb {
namespace {

using namespace test;

// Fills the buffer in chunks of three bytes, so patterns straddle chunks.
void fill_in_small_chunks(ScriptedEditor& s, const Bytes& bytes) {
  s.ed.store.read_chunk_size = 3;
  s.ed.store.insert_slack = 1;
  fill(s, bytes);
}

struct SearchCase {
  const char* what;
  uint32_t start;
  const char* keys;
  const char* echo;
  uint32_t cursor;
};

const Bytes kEight = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};

const SearchCase kSearches[] = {
    {"forward across a chunk boundary", 0, "Esc,S 2 2 3 3 Return", "Pattern found at 2", 2},
    {"backward across a chunk boundary", 8, "Esc,R 5 5 6 6 Return", "Pattern found at 5", 5},
    {"the buffer's last bytes", 0, "Esc,S 6 6 7 7 Return", "Pattern found at 6", 6},
    {"a pattern running past the end", 0, "Esc,S 7 7 0 0 Return", "Not found", 0},
    {"forward from the end position", 8, "Esc,S 7 7 Return", "Not found", 8},
    {"backward from the end position", 8, "Esc,R 7 7 Return", "Pattern found at 7", 7},
    {"the byte under the cursor", 4, "Esc,S 4 4 Return", "Pattern found at 4", 4},
    {"backward: a match at the cursor running past it", 4, "Esc,R 4 4 5 5 6 6 Return", "Pattern found at 4", 4},
    {"backward: nothing before the cursor", 3, "Esc,R 5 5 Return", "Not found", 3},
    {"backward from the first byte", 0, "Esc,R 0 0 Return", "Pattern found at 0", 0},
    {"an empty pattern matches nothing", 0, "Esc,S Return", "Not found", 0},
    {"a cancelled entry", 2, "Esc,S 4 4 Ctl-G", "", 2},
    {"don't-care digits", 0, "Esc,S ? ? ? 5 Return", "Pattern found at 4", 4},
};

// Links an empty chunk before the first chunk and after every chunk, as
// deletes can leave them, so that every walk of the search steps over some.
void add_empty_chunks(ScriptedEditor& s) {
  Line* header = s.ed.store.current_buffer->b_header;
  for (Line* c = header;;) {
    Line* next = c->l_next;
    Line* empty = line_alloc(s.ed, s.ed.store.current_buffer, 4);
    ASSERT_NE(empty, nullptr);
    ring_link_after(c, empty);
    if (next == header) break;
    c = next;
  }
  renumber(header);
}

TEST(Search, ForwardAndBackwardInSmallChunks) {
  for (const bool between_empty_chunks : {false, true})
  for (const SearchCase& c : kSearches) {
    SCOPED_TRACE(std::string(c.what) + (between_empty_chunks ? ", empty chunks between" : ""));
    ScriptedEditor s;
    fill_in_small_chunks(s, kEight);
    if (between_empty_chunks) add_empty_chunks(s);
    place(s, static_cast<uint32_t>(c.start));
    s.keys(c.keys).run();
    EXPECT_EQ(s.echo(), c.echo);
    EXPECT_EQ(cursor(s), c.cursor);
    EXPECT_EQ(s.ed.pattern.mode, PatternMode::NONE);
  }
}

TEST(Search, DontCareDigitsFindEveryValueAndSearchAgainMovesOn) {
  ScriptedEditor s;
  fill_in_small_chunks(s, {0x41, 0x03, 0x00, 0x41, 0x13, 0x00, 0x41, 0xF3, 0x41, 0x04});
  s.keys("Esc,S 4 1 ? 3 Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 0");
  for (const char* want : {"Pattern found at 3", "Pattern found at 6", "Not found"}) {
    s.keys("Esc,T").run();
    EXPECT_EQ(s.echo(), want);
  }
  EXPECT_EQ(cursor(s), 6u);
  // Backwards again, down to the first byte and no further.
  s.keys("Esc,R 4 1 Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 6");
  for (const char* want : {"Pattern found at 3", "Pattern found at 0", "Not found"}) {
    s.keys("Esc,T").run();
    EXPECT_EQ(s.echo(), want);
  }
  EXPECT_EQ(cursor(s), 0u);
}

TEST(Search, SearchAgainNeverRepeatsAMatchTheScreenSnapped) {
  // In words the cursor shows the unit holding the match at 5 (address 4);
  // searching again must go on from the match, not find it once more.
  ScriptedEditor s;
  fill(s, counting(16));
  use_format(s, RT_HEX, RS_WORD);
  s.keys("Esc,S 0 5 0 6 Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 5");
  EXPECT_EQ(cursor(s), 4u);
  s.keys("Esc,T").run();
  EXPECT_EQ(s.echo(), "Not found");
  // With a byte shift of 1 the match is on the grid.
  ScriptedEditor t;
  fill(t, counting(16));
  use_format(t, RT_HEX, RS_WORD, 0, 1);
  t.keys("Esc,S 0 7 0 8 Return").run();
  EXPECT_EQ(t.echo(), "Pattern found at 7");
  EXPECT_EQ(cursor(t), 7u);
}

TEST(Search, AnEmptyBufferHoldsNothingToFind) {
  ScriptedEditor s;
  for (const char* keys : {"Esc,S 0 0 Return", "Esc,R 0 0 Return", "Esc,S ? ? Return"}) {
    s.keys(keys).run();
    EXPECT_EQ(s.echo(), "Not found") << keys;
    EXPECT_EQ(cursor(s), 0u);
  }
}

TEST(Search, SearchAgainBeforeAnySearch) {
  ScriptedEditor s;
  fill(s, {1, 2});
  s.keys("Esc,T").run();
  EXPECT_EQ(s.echo(), "ERROR: No last search");
  EXPECT_EQ(s.ed.pattern.mode, PatternMode::NONE);
}

TEST(Search, ALongSearchShowsProgressAndStopsOnCtlG) {
  ScriptedEditor s;
  fill(s, Bytes(300000, 0x00));
  place(s, 10);
  s.keys("Esc,S 1 1 Return").run();
  EXPECT_EQ(s.echo(), "Not found");
  // Progress is shown at addresses with bits 0 to 7 and 9 clear, the last one
  // included.
  const std::string& out = s.machine.output();
  const std::string lead = "Searching at ";
  int shown = 0;
  for (size_t i = out.find(lead); i != std::string::npos; i = out.find(lead, i + 1), ++shown) {
    const unsigned long at = std::stoul(out.substr(i + lead.size(), 8), nullptr, 16);
    EXPECT_EQ(at & 0x2FF, 0u) << at;
  }
  EXPECT_GT(shown, 50);
  EXPECT_NE(out.find("Searching at 49100, Hit Ctl-G to quit."), std::string::npos);
  // Ctl-G typed meanwhile: the search stops where it was, cursor unmoved.
  s.machine.clear_output();
  s.keys("Esc,S 1 1 Return Ctl-G").run();
  EXPECT_EQ(s.echo().rfind("Search stopped at ", 0), 0u) << s.echo();
  EXPECT_EQ(cursor(s), 10u);
  EXPECT_EQ(s.machine.output().find("Searching at 49100,"), std::string::npos);
  // Any other key is dropped whole, a terminal sequence included.
  s.keys("Esc,S 1 1 Return Esc [ A").run();
  EXPECT_EQ(s.echo(), "Not found");
  EXPECT_EQ(contents(s), Bytes(300000, 0x00));
}

// Ctl-G stops a search in either direction and a search again: the message
// says where the scan had got to (in the window's radix), never "Not found",
// which would say something false about the bytes not yet scanned; the
// cursor stays where it was. The keyboard is first asked once 64 KiB are
// scanned, at the end of the 4 KiB chunk that completes them, so that is
// where each scan stops.
TEST(Search, CtlGSaysWhereTheSearchStopped) {
  constexpr Addr kSize = 300000;
  constexpr Addr kChunk = 0x1000;
  constexpr Addr kPolled = 0x10000;
  const auto forward_stop = [&](Addr from) { return (from + kPolled + kChunk - 1) / kChunk * kChunk; };
  const auto backward_stop = [&](Addr last) { return (last + 1 - kPolled) / kChunk * kChunk; };
  struct Case {
    const char* what;
    Addr start;
    const char* keys;  // the pattern is 11h, typed in the window's radix
    uint8_t radix;
    Addr stop;
    Addr cursor;  // where the cursor stays: the start, or the match found first
  };
  const Case cases[] = {
      {"forward", 10, "Esc,S 1 1 Return Ctl-G", RT_HEX, forward_stop(10), 10},
      {"forward, octal", 10, "Esc,S 0 2 1 Return Ctl-G", RT_OCTAL, forward_stop(10), 10},
      {"backward", kSize - 10, "Esc,R 1 1 Return Ctl-G", RT_HEX, backward_stop(kSize - 10), kSize - 10},
      {"again forward", 5, "Esc,S 1 1 Return Esc,T Ctl-G", RT_HEX, forward_stop(6), 5},
      {"again backward, decimal", kSize - 5, "Esc,R 0 1 7 Return Esc,T Ctl-G", RT_DECIMAL,
       backward_stop(kSize - 6), kSize - 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes(kSize, 0x00);
    bytes[5] = 0x11;
    bytes[kSize - 5] = 0x11;
    ScriptedEditor s;
    fill(s, bytes);
    use_format(s, c.radix, RS_BYTE);
    place(s, static_cast<uint32_t>(c.start));
    s.keys(c.keys).run();
    const RowFormat* r = s.ed.store.current_window->w_format;
    EXPECT_EQ(s.echo(), radix_message("Search stopped at %s", r->r_longfmt, c.stop));
    EXPECT_EQ(s.machine.keys_left(), 0u);
    EXPECT_EQ(cursor(s), c.cursor);
    EXPECT_EQ(s.ed.pattern.mode, PatternMode::NONE);
  }
}

TEST(Search, TheMatchAtTheEndOfAHugeBufferIsFound) {
  Bytes bytes(200000, 0x41);
  bytes[199990] = 0x42;
  bytes[199991] = 0x43;
  ScriptedEditor s;
  fill(s, bytes);
  s.keys("Esc,S 4 1 4 2 4 ? Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 30D35");
  s.keys("Esc,>").run();
  s.keys("Esc,R 4 1 4 1 Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 30D3E");
}

// Runs of fillers, where a filler anchor is a candidate at every byte: from
// every start, forwards and backwards, the matchers find what a walk from the
// cursor finds, in chunks of three bytes (candidates across every chunk end)
// and in one chunk.
TEST(Search, RunsOfCandidatesFindWhatAWalkFinds) {
  Bytes bytes(48, 0x00);
  for (size_t i = 10; i < 17; ++i) bytes[i] = 0xFF;
  bytes[7] = 0xFF;
  bytes[21] = 0x5E;
  bytes[35] = 0xFF;
  bytes[47] = 0x5E;
  struct Case {
    const char* keys;
    Bytes want;
    Bytes mask;  // 1 bits match anything
  };
  const Case cases[] = {
      {"0 0 F F", {0x00, 0xFF}, {0x00, 0x00}},
      {"F F 0 0", {0xFF, 0x00}, {0x00, 0x00}},
      {"0 0 0 0 0 0 F F", {0x00, 0x00, 0x00, 0xFF}, {0x00, 0x00, 0x00, 0x00}},
      {"0 0 0 0 0 0", {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}},
      {"0 0 ? E", {0x00, 0x0E}, {0x00, 0xF0}},
      {"? 0 0 0 ? E", {0x00, 0x00, 0x0E}, {0xF0, 0x00, 0xF0}},
  };
  const auto matches_at = [&](const Case& c, size_t at) {
    if (at + c.want.size() > bytes.size()) return false;
    for (size_t i = 0; i < c.want.size(); ++i)
      if ((bytes[at + i] & ~c.mask[i]) != c.want[i]) return false;
    return true;
  };
  for (const bool small_chunks : {true, false})
  for (const Case& c : cases) {
    ScriptedEditor s;
    if (small_chunks) {
      fill_in_small_chunks(s, bytes);
    } else {
      fill(s, bytes);
    }
    for (const bool forward : {true, false})
    for (uint32_t start = 0; start <= bytes.size(); ++start) {
      SCOPED_TRACE(std::string(c.keys) + (forward ? " forward" : " backward") + " from " + std::to_string(start) +
                   (small_chunks ? ", small chunks" : ""));
      long want = -1;
      if (forward) {
        for (size_t at = start; at < bytes.size() && want < 0; ++at)
          if (matches_at(c, at)) want = static_cast<long>(at);
      } else {
        for (size_t at = start + 1; at-- > 0 && want < 0;)
          if (matches_at(c, at)) want = static_cast<long>(at);
      }
      place(s, start);
      s.keys(std::string(forward ? "Esc,S " : "Esc,R ") + c.keys + " Return").run();
      if (want < 0) {
        EXPECT_EQ(s.echo(), "Not found");
        EXPECT_EQ(cursor(s), start);
      } else {
        EXPECT_EQ(cursor(s), static_cast<Addr>(want)) << s.echo();
      }
    }
  }
}

// A sparse file of zeros visited over its mapping, ending in the bytes given.
void visit_zeros_ending_in(ScriptedEditor& s, const TempDir& dir, Addr size, const Bytes& tail) {
  const std::string name = dir.file("zeros.bin");
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())),
            static_cast<ssize_t>(tail.size()));
  ::close(fd);
  s.keys("Ctl-X,Ctl-V").type(name).keys("Return").run();
  ASSERT_EQ(buffer_end(s.ed.store.current_buffer), size);
}

// Patterns whose first byte is a zero, over zeros: every byte starts a
// candidate that fails further on. Each is found at the end, and a Ctl-G
// typed meanwhile stops the search long before it gets there.
TEST(Search, ACandidateAtEveryByteStillStopsOnCtlG) {
  constexpr Addr kSize = Addr{16} << 20;
  struct Case {
    const char* keys;
    Bytes tail;
    const char* found;
  };
  const Case cases[] = {
      {"0 0 F F", {0x00, 0xFF}, "Pattern found at FFFFFE"},
      {"0 0 0 0 ? E 0 0", {0x00, 0x00, 0x5E, 0x00}, "Pattern found at FFFFFC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TempDir dir;
    ScriptedEditor s;
    visit_zeros_ending_in(s, dir, kSize, c.tail);
    s.keys(std::string("Esc,S ") + c.keys + " Return Ctl-G").run();
    EXPECT_EQ(s.echo().rfind("Search stopped at ", 0), 0u) << s.echo();
    EXPECT_EQ(cursor(s), 0u);
    EXPECT_EQ(s.machine.keys_left(), 0u);
    s.keys(std::string("Esc,S ") + c.keys + " Return").run();
    EXPECT_EQ(s.echo(), c.found);
  }
}

}  // namespace
}  // namespace zimb
