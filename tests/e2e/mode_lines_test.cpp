// The mode lines on a real terminal: each shows its own window's cursor as
// the keys move it, and the current window's is bold inverse, the others
// plain inverse, so the window the keys go to is plain to see.
#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

constexpr int kUpperMode = 11, kLowerMode = 23;

class ModeLinesTest : public ZimbTest {
 protected:
  void SetUp() override {
    ZimbTest::SetUp();
    std::string bytes(64, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
    write_file(dir_ / "data.bin", bytes);
  }
};

TEST_F(ModeLinesTest, TypingInTheAsciiViewMovesTheCursorField) {
  for (const char* console : {"ansi", "ibm"}) {
    SCOPED_TRACE(console);
    PtyOptions options = with_files({"data.bin"});
    options.env.emplace_back("ZIMB_MACHINE", console);
    PtySession& s = start(options);
    ASSERT_TRUE(ready(s));
    s.send("\x1b\x01");      // display-ascii
    s.send("\x18\x01");      // the insert toggle: overwrite
    ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB  O")) << report(s);
    s.send("\x06\x06\x06");  // three bytes forward
    ASSERT_TRUE(s.wait_for_text(kModeRow, "CURSOR=00000003")) << report(s);
    s.send("pqr");
    EXPECT_TRUE(s.wait_for_text(kModeRow, "CURSOR=00000006")) << report(s);
    s.send("\x0c");          // redraw
    EXPECT_TRUE(s.wait_quiet(150));
    EXPECT_NE(s.row_text(kModeRow).find("CURSOR=00000006"), std::string::npos) << report(s);
    session_.reset();
  }
}

// Whether every cell of the row is in inverse video, and bold or not.
::testing::AssertionResult row_is(PtySession& s, int row, bool bold) {
  for (int col = 0; col < 80; ++col)
    if (!s.is_reverse(row, col) || s.is_bold(row, col) != bold)
      return ::testing::AssertionFailure() << "row " << row << ", column " << col << " is "
                                           << (s.is_reverse(row, col) ? "" : "not ") << "inverse and "
                                           << (s.is_bold(row, col) ? "" : "not ") << "bold";
  return ::testing::AssertionSuccess();
}

// Two windows: the current one's mode line is bold inverse, the other's
// plain inverse, and they trade when the other window becomes current; the
// same without colours, since bold is none.
TEST_F(ModeLinesTest, TheCurrentWindowsModeLineIsBoldInverse) {
  for (const char* console : {"ansi", "ibm"})
  for (const bool no_color : {false, true}) {
    SCOPED_TRACE(std::string(console) + (no_color ? ", NO_COLOR" : ""));
    PtyOptions options = with_files({"data.bin"});
    options.env.emplace_back("ZIMB_MACHINE", console);
    if (no_color) options.env.emplace_back("NO_COLOR", "1");
    PtySession& s = start(options);
    ASSERT_TRUE(ready(s));
    EXPECT_TRUE(row_is(s, kModeRow, true)) << report(s);
    s.send(kCtlX2);
    ASSERT_TRUE(s.wait_for_text(kUpperMode, "CURSOR=")) << report(s);
    EXPECT_TRUE(s.wait_until([&] { return bool(row_is(s, kUpperMode, true)); })) << row_is(s, kUpperMode, true);
    EXPECT_TRUE(s.wait_until([&] { return bool(row_is(s, kLowerMode, false)); })) << row_is(s, kLowerMode, false);
    const std::string upper = s.row_text(kUpperMode);
    s.send(kCtlXN);
    EXPECT_TRUE(s.wait_until([&] { return bool(row_is(s, kLowerMode, true)); })) << row_is(s, kLowerMode, true);
    EXPECT_TRUE(s.wait_until([&] { return bool(row_is(s, kUpperMode, false)); })) << row_is(s, kUpperMode, false);
    EXPECT_EQ(s.row_text(kUpperMode), upper) << "the text does not change";
    session_.reset();
  }
}

}  // namespace
}  // namespace zimb_e2e
