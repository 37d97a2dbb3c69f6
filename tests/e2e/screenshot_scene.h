// The scene of the README's picture: the built editor on the PC console, a
// sample file in two windows (hexadecimal bytes above, ASCII below), drawn as
// SVG from the terminal emulator's cells.
#pragma once
#include <string>

namespace zimb_e2e {

// The rows and columns of the picture: the editor's own screen.
inline constexpr int kSceneRows = 25;
inline constexpr int kSceneCols = 80;

// Runs the editor at `binary` in a scratch directory (also its HOME, so no
// personal bindings apply), types the scene's keys, and returns the screen as
// SVG. Empty, with why set, when a step does not show what it should.
std::string screenshot_scene_svg(const std::string& binary, std::string& why);

}  // namespace zimb_e2e
