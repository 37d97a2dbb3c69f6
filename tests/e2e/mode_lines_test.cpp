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

}  // namespace
}  // namespace zimb_e2e
