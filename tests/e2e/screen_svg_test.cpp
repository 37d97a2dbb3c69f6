// The SVG picture of the screen read back: every row's text and every light
// cell (inverse video, the cursor) in the picture is the emulator's; and the
// README's scene draws two windows, the lower one in ASCII.
#include "e2e/screen_svg.h"

#include <regex>
#include <string>
#include <vector>

#include "e2e/file_screen.h"
#include "e2e/screenshot_scene.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

// A picture read back into cells.
struct Picture {
  std::vector<std::string> rows;
  std::vector<std::vector<bool>> light;
};

std::string unescaped(const std::string& text) {
  static const std::regex entity("&(amp|lt|gt|#x([0-9A-F]+));");
  std::string out;
  auto at = text.cbegin();
  for (std::sregex_iterator m(text.begin(), text.end(), entity), end; m != end; ++m) {
    out.append(at, text.cbegin() + m->position());
    const std::string name = (*m)[1];
    out += name == "amp" ? '&' : name == "lt" ? '<' : name == "gt" ? '>' : static_cast<char>(std::stoi((*m)[2], nullptr, 16));
    at = text.cbegin() + m->position() + m->length();
  }
  out.append(at, text.cend());
  return out;
}

// Places each <text> at the cell of its x and y and marks the cells of each
// light <rect>; the background rectangle has no x and is passed over.
Picture read_back(const std::string& svg, int rows, int cols) {
  Picture p{std::vector<std::string>(rows, std::string(cols, ' ')),
            std::vector<std::vector<bool>>(rows, std::vector<bool>(cols))};
  static const std::regex text(R"re(<text x="(\d+)" y="(\d+)"[^>]*>([^<]*)</text>)re");
  for (std::sregex_iterator m(svg.begin(), svg.end(), text), end; m != end; ++m) {
    const int col = std::stoi((*m)[1]) / kSvgCellWidth;
    const int row = std::stoi((*m)[2]) / kSvgCellHeight;
    const std::string chars = unescaped((*m)[3]);
    EXPECT_LE(col + static_cast<int>(chars.size()), cols);
    p.rows.at(row).replace(col, chars.size(), chars);
  }
  static const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)")re");
  for (std::sregex_iterator m(svg.begin(), svg.end(), rect), end; m != end; ++m) {
    const int col = std::stoi((*m)[1]) / kSvgCellWidth;
    const int row = std::stoi((*m)[2]) / kSvgCellHeight;
    EXPECT_EQ(std::stoi((*m)[4]), kSvgCellHeight);
    for (int c = col; c < col + std::stoi((*m)[3]) / kSvgCellWidth; ++c) p.light.at(row).at(c) = true;
  }
  return p;
}

TEST_F(ZimbTest, SvgHoldsEveryCellOfTheScreen) {
  // Markup characters in the data reach the picture as text.
  write_file(dir_ / "marks.bin", "<tag a=\"1\" & b>\x01\xe9");
  PtySession& s = start(with_files({"marks.bin"}));
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(s.wait_for_cursor(0, 13)) << report(s);
  const std::string svg = screen_svg(s, 25, 80);
  ASSERT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"450\"", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");

  const Picture p = read_back(svg, 25, 80);
  const auto [cursor_row, cursor_col] = s.cursor();
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(p.rows[row], s.row_text(row)) << "row " << row;
    for (int col = 0; col < 80; ++col)
      EXPECT_EQ(p.light[row][col], s.is_reverse(row, col) != (row == cursor_row && col == cursor_col))
          << "row " << row << " col " << col;
  }
  EXPECT_TRUE(p.light[kModeRow][0] && p.light[kModeRow][79]);
}

TEST(ScreenshotScene, TwoWindowsTheLowerInAscii) {
  std::string why;
  const std::string svg = screenshot_scene_svg(ZIMB_BINARY, why);
  ASSERT_FALSE(svg.empty()) << why;
  // Both mode lines are full-width light bars, and the lower window says ASCII.
  for (int row : {11, 23}) {
    const std::string bar = "<rect x=\"0\" y=\"" + std::to_string(row * kSvgCellHeight) + "\" width=\"" +
                            std::to_string(80 * kSvgCellWidth) + "\"";
    EXPECT_NE(svg.find(bar), std::string::npos) << "row " << row;
  }
  EXPECT_NE(svg.find("ASCII"), std::string::npos);
  EXPECT_NE(svg.find("Sample records for the README"), std::string::npos);
}

}  // namespace
}  // namespace zimb_e2e
