// Writes the emulator's cells as SVG. The picture has a dark background; a
// cell in inverse video (the mode lines) or under the cursor is drawn light
// with dark text, the way a terminal shows it.
#include "e2e/screen_svg.h"

#include <cstdio>
#include <vector>

namespace zimb_e2e {

namespace {

constexpr const char* kDark = "#1d1f21";
constexpr const char* kLight = "#d0d0d0";
constexpr int kFontSize = 15;
constexpr int kBaseline = 14;  // from the top of a cell

// A character as XML text: markup characters escaped, bytes from 80h on taken
// as Latin-1, anything XML cannot hold as '?'.
std::string xml_char(char c) {
  const auto byte = static_cast<unsigned char>(c);
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: break;
  }
  if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) return "?";
  if (byte >= 0xA0) {
    char ref[16];
    std::snprintf(ref, sizeof ref, "&#x%X;", byte);
    return ref;
  }
  return std::string(1, c);
}

// Which cells of a row are drawn light (inverse, or the cursor's cell).
std::vector<bool> light_cells(const PtySession& s, int row, int cols) {
  const auto [cursor_row, cursor_col] = s.cursor();
  std::vector<bool> light(static_cast<size_t>(cols));
  for (int col = 0; col < cols; ++col)
    light[static_cast<size_t>(col)] = s.is_reverse(row, col) != (row == cursor_row && col == cursor_col);
  return light;
}

}  // namespace

// Walks each row in runs of cells of one colour: a light run gets its
// rectangle; a run's text, without its trailing blanks, gets one element.
std::string screen_svg(const PtySession& s, int rows, int cols) {
  const int width = cols * kSvgCellWidth;
  const int height = rows * kSvgCellHeight;
  char line[512];
  std::snprintf(line, sizeof line,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n"
                "<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n"
                "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"%d\" "
                "xml:space=\"preserve\">\n",
                width, height, width, height, width, height, kDark, kFontSize);
  std::string svg = line;
  for (int row = 0; row < rows; ++row) {
    const std::string text = s.row_text(row);
    const std::vector<bool> light = light_cells(s, row, cols);
    const int top = row * kSvgCellHeight;
    int start = 0;
    while (start < cols) {
      const bool is_light = light[static_cast<size_t>(start)];
      int end = start;
      while (end < cols && light[static_cast<size_t>(end)] == is_light) ++end;
      if (is_light) {
        std::snprintf(line, sizeof line, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n",
                      start * kSvgCellWidth, top, (end - start) * kSvgCellWidth, kSvgCellHeight, kLight);
        svg += line;
      }
      int last = end;
      while (last > start && text[static_cast<size_t>(last - 1)] == ' ') --last;
      if (last > start) {
        std::snprintf(line, sizeof line,
                      "<text x=\"%d\" y=\"%d\" textLength=\"%d\" lengthAdjust=\"spacingAndGlyphs\" fill=\"%s\">",
                      start * kSvgCellWidth, top + kBaseline, (last - start) * kSvgCellWidth,
                      is_light ? kDark : kLight);
        svg += line;
        for (int col = start; col < last; ++col) svg += xml_char(text[static_cast<size_t>(col)]);
        svg += "</text>\n";
      }
      start = end;
    }
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace zimb_e2e
