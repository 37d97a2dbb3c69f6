// Writes the picture of the editor's screen for the README:
// zimb_screenshot ZIMB_BINARY OUTPUT.svg (scripts/screenshot runs it).
#include <cstdio>
#include <fstream>
#include <string>

#include "e2e/screenshot_scene.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zimb_screenshot ZIMB_BINARY OUTPUT.svg\n");
    return 2;
  }
  std::string why;
  const std::string svg = zimb_e2e::screenshot_scene_svg(argv[1], why);
  if (svg.empty()) {
    std::fprintf(stderr, "zimb_screenshot: %s\n", why.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << svg;
  out.close();
  if (!out) {
    std::fprintf(stderr, "zimb_screenshot: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
