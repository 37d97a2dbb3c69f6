// Windows and the buffer list on a real terminal: two files split over two
// windows, each with its own mode line and buffer, a change seen in the buffer
// list shown in the other window, and a save started from a row of that list.
#include <cstdio>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

namespace fs = std::filesystem;

// The rows of a 23-row window split in two: the upper window has rows 0 to 10
// and its mode line on row 11, the lower one rows 12 to 22 and row 23.
constexpr int kUpperMode = 11, kLowerTop = 12, kLowerMode = 23;

// The first file's name is cut to 12 characters after its directory for the
// buffer name; both files are shown in hexadecimal bytes.
const std::string kLeftPath = "data/left-side-file.bin";
const std::string kLeftName = "left-side-fi";
const std::string kRightName = "right.bin";

std::string left_bytes() { return "0123456789abcdefghijklmnopqr"; }  // 1Ch bytes

std::string right_bytes() {  // 12Ch bytes, each the low byte of its address
  std::string bytes(300, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}

std::string padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// One row of the buffer list: the changed/read-only flag, the size in
// lower-case hexadecimal right-aligned in columns 4 to 11, the name from
// column 13, then the file name (if any) after at least two blanks.
::testing::AssertionResult list_row_is(const std::string& row, char flag, unsigned size,
                                       const std::string& name, const std::string& fname) {
  char head[64];
  std::snprintf(head, sizeof head, "%c   %8x %s", flag, size, name.c_str());
  std::string want = head;
  if (row.compare(0, want.size(), want) != 0)
    return ::testing::AssertionFailure() << "row \"" << row << "\" does not start \"" << want << "\"";
  std::string rest = row.substr(want.size());
  size_t text = rest.find_first_not_of(' ');
  if (fname.empty()) {
    if (text == std::string::npos) return ::testing::AssertionSuccess();
  } else if (text != std::string::npos && text >= 2 && rest.compare(text, fname.size(), fname) == 0 &&
             rest.find_first_not_of(' ', text + fname.size()) == std::string::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "row \"" << row << "\" lacks file \"" << fname << "\"";
}

::testing::AssertionResult list_shows(PtySession& s, int row, char flag, unsigned size,
                                      const std::string& name, const std::string& fname) {
  if (s.wait_until([&] { return bool(list_row_is(s.row_text(row), flag, size, name, fname)); }))
    return ::testing::AssertionSuccess();
  return list_row_is(s.row_text(row), flag, size, name, fname) << "\n" << report(s);
}

class WindowsTest : public ZimbTest {
 protected:
  void SetUp() override {
    ZimbTest::SetUp();
    fs::create_directory(dir_ / "data");
    write_file(dir_ / kLeftPath, left_bytes());
    write_file(dir_ / kRightName, right_bytes());
  }

  // The window from screen row `top` shows `bytes` from address 0 in its
  // `rows` rows, blank below their end.
  static ::testing::AssertionResult window_shows(PtySession& s, int top, int rows,
                                                 const std::string& bytes) {
    for (int i = 0; i < rows; ++i) {
      size_t at = static_cast<size_t>(i) * 16;
      std::string want =
          at < bytes.size() ? hex_row(static_cast<uint32_t>(at), bytes.substr(at, 16)) : padded("");
      if (!s.wait_for_row(top + i, want))
        return ::testing::AssertionFailure() << "row " << top + i << " differs; " << report(s);
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(WindowsTest, SplitSwitchListAndSaveFromTheList) {
  PtySession& s = start(with_files({kLeftPath, kRightName}));
  ASSERT_TRUE(ready(s));
  // The first file named is shown; its name is too long for the mode line,
  // which keeps its end after a '$' and shows the cursor address whole.
  const std::string left_mode = "ZIMB  I " + kLeftName + " File: $side-file.bin [RW]    CURSOR=";
  ASSERT_TRUE(row_starts_with(s, kModeRow, left_mode)) << report(s);

  // Split: both windows on the first file, each with its inverse mode line;
  // the upper window keeps the cursor.
  s.send(kCtlX2);
  ASSERT_TRUE(wait_for_prefix(s, kUpperMode, left_mode)) << report(s);
  EXPECT_TRUE(row_starts_with(s, kLowerMode, left_mode)) << report(s);
  EXPECT_TRUE(s.row_all_reverse(kUpperMode));
  EXPECT_TRUE(s.row_all_reverse(kLowerMode));
  EXPECT_TRUE(window_shows(s, 0, 11, left_bytes()));
  EXPECT_TRUE(window_shows(s, kLowerTop, 11, left_bytes()));
  EXPECT_TRUE(s.wait_for_cursor(0, 13)) << report(s);

  // The lower window takes the other file's buffer by name.
  s.send(kCtlXN);
  ASSERT_TRUE(s.wait_for_cursor(kLowerTop, 13)) << report(s);
  s.send(kCtlXB);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Enter name of buffer to goto: ")) << report(s);
  s.send(kRightName + kReturn);
  ASSERT_TRUE(s.wait_for_row(kLowerMode, hex_mode_line(kRightName, kRightName, false, 0, 1)))
      << report(s);
  EXPECT_TRUE(window_shows(s, kLowerTop, 11, right_bytes()));
  EXPECT_TRUE(window_shows(s, 0, 11, left_bytes()));

  // A change in the lower window marks only its buffer.
  std::string right = right_bytes();
  right[0] = '\x5A';
  s.send("5A");
  ASSERT_TRUE(s.wait_for_row(kLowerMode, hex_mode_line(kRightName, kRightName, true, 1, 1)))
      << report(s);
  EXPECT_TRUE(window_shows(s, kLowerTop, 1, right));
  EXPECT_TRUE(row_starts_with(s, kUpperMode, left_mode)) << report(s);

  // The buffer list goes into the other (upper) window and takes the cursor:
  // the files in the order their buffers were made, newest first, then the
  // save buffer, which is read-only.
  s.send(kCtlXCtlB);
  ASSERT_TRUE(s.wait_for_row(kUpperMode, padded("ZIMB  I Buffer List"))) << report(s);
  EXPECT_TRUE(s.row_all_reverse(kUpperMode));
  EXPECT_TRUE(s.wait_for_row(0, "S T    Size  Buffer           File")) << report(s);
  EXPECT_TRUE(s.wait_for_row(1, "- -   ------ ------           ----")) << report(s);
  EXPECT_TRUE(list_shows(s, 2, ' ', 0x1c, kLeftName, kLeftPath));
  EXPECT_TRUE(list_shows(s, 3, '*', 0x12c, kRightName, kRightName));
  EXPECT_TRUE(list_shows(s, 4, 'R', 0, "save-buffer", ""));
  for (int row = 5; row < kUpperMode; ++row) EXPECT_EQ(s.row_text(row), padded("")) << row;
  EXPECT_TRUE(s.wait_for_cursor(0, 0)) << report(s);
  EXPECT_TRUE(row_starts_with(s, kLowerMode, "ZIMB *I " + kRightName)) << report(s);

  // A byte deleted in the lower window: the list shows the new size at once.
  s.send(kCtlXN);
  ASSERT_TRUE(s.wait_for_cursor(kLowerTop, 16)) << report(s);
  s.send(kCtlD);
  right.erase(1, 1);
  ASSERT_TRUE(list_shows(s, 3, '*', 0x12b, kRightName, kRightName));
  EXPECT_TRUE(window_shows(s, kLowerTop, 1, right));

  // Save from the list: mark-set on the changed buffer's row asks what to do,
  // S saves it, and the list comes back without its '*'.
  s.send(kCtlXN);
  ASSERT_TRUE(s.wait_for_cursor(0, 0)) << report(s);
  s.send(std::string(kCtlN) + kCtlN + kCtlN);
  ASSERT_TRUE(s.wait_for_cursor(3, 0)) << report(s);
  s.send(kEscDot);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, kRightName + ": G(oto) or K(ill) S(ave) ")) << report(s);
  s.send(std::string("S") + kReturn);
  ASSERT_TRUE(list_shows(s, 3, ' ', 0x12b, kRightName, kRightName));
  EXPECT_TRUE(list_shows(s, 2, ' ', 0x1c, kLeftName, kLeftPath));
  EXPECT_TRUE(s.wait_for_row(kUpperMode, padded("ZIMB  I Buffer List"))) << report(s);
  EXPECT_TRUE(wait_for_prefix(s, kLowerMode, "ZIMB  I " + kRightName)) << report(s);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "")) << report(s);
  EXPECT_EQ(read_file(dir_ / kRightName), right);
  EXPECT_EQ(read_file(dir_ / "right.bin.bak"), right_bytes());
  EXPECT_EQ(read_file(dir_ / kLeftPath), left_bytes());
  EXPECT_EQ(s.stderr_text(), "");
}

}  // namespace
}  // namespace zimb_e2e
