// The text of a window's mode line, made from the window and its buffer; the
// screen update draws it in inverse video below the window's text rows.
#pragma once
#include <string>

namespace zimb {

struct Editor;
struct Window;

// The mode line of w for a screen `cols` columns wide, as typed (a control
// byte in a name stays one byte; the screen shows it as a caret pair) and
// not padded. An impossible format is reported on the echo line.
std::string mode_line_text(Editor& ed, const Window* w, int cols);

}  // namespace zimb
