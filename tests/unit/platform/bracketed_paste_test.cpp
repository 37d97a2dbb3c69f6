// Gathering a paste from the terminal's bytes as they arrive in pieces.
#include "platform/bracketed_paste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zimb {
namespace {

// Feeds the pieces as reads would bring them, keeping what take leaves for
// the next piece, as the host does: the text and what follows the paste.
std::string gather(const std::vector<std::string>& pieces, Paste& paste) {
  PasteCollector collector;
  std::string raw;
  for (const std::string& piece : pieces) {
    raw += piece;
    bool done = false;
    raw.erase(0, collector.take(raw, done));
    if (done) break;
  }
  paste = collector.finish();
  return raw;
}

TEST(PasteCollector, EndSequenceSplitAcrossReads) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::string text;
    std::string after;
  };
  const Case cases[] = {
      {"whole", {"abc\x1b[201~x"}, "abc", "x"},
      {"end cut after ESC", {"abc\x1b", "[201~x"}, "abc", "x"},
      {"end cut in its digits", {"ab", "c\x1b[20", "1~"}, "abc", ""},
      {"an ESC in the text that is no end", {"a\x1b[A", "b\x1b[201~"}, "a\x1b[Ab", ""},
      {"a near miss", {"a\x1b[20", "2~b\x1b[201~"}, "a\x1b[202~b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Paste paste;
    EXPECT_EQ(gather(c.pieces, paste), c.after);
    EXPECT_EQ(paste.text, c.text);
    EXPECT_FALSE(paste.cut);
  }
}

TEST(PasteCollector, KeepsNoMoreThanTheLimit) {
  Paste paste;
  const std::string big(PASTE_LIMIT / 2 + 1, 'x');
  EXPECT_EQ(gather({big, big, big, "\x1b[201~z"}, paste), "z");
  EXPECT_EQ(paste.text.size(), PASTE_LIMIT);
  EXPECT_TRUE(paste.cut);
}

}  // namespace
}  // namespace zimb
