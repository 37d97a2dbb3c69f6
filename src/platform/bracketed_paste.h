// Bracketed paste: the terminal wraps pasted text in ESC [ 200 ~ and
// ESC [ 201 ~ once asked to, so that the text reaches the editor as data and
// never as keys. The console delivers a paste as PASTE_KEY_BYTES in the key
// stream, its text kept aside by the machine until the keyboard takes it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zimb {

inline constexpr char ENABLE_BRACKETED_PASTE[] = "\x1b[?2004h";
inline constexpr char DISABLE_BRACKETED_PASTE[] = "\x1b[?2004l";
inline constexpr std::string_view PASTE_START = "\x1b[200~";
inline constexpr std::string_view PASTE_END = "\x1b[201~";

// A paste in the key stream: the PC lead-in and scan code FEh, which no PC
// key sends. The keyboard reads it as one key and takes the text.
inline constexpr char PASTE_KEY_BYTES[2] = {'\0', '\xFE'};

// The most of a paste that is kept: the rest is read and dropped, so that a
// paste of any size neither hangs the editor nor takes memory without bound.
inline constexpr size_t PASTE_LIMIT = size_t{1} << 20;

// What was pasted, as far as it was kept.
struct Paste {
  std::string text;
  bool cut = false;  // longer than PASTE_LIMIT: the rest was dropped
};

// Gathers the text of one paste from the terminal's bytes as they arrive,
// up to its end sequence.
class PasteCollector {
 public:
  // Takes what belongs to the paste from the start of input: how many bytes
  // were used. `done` once the end sequence was taken. An end sequence cut
  // short at the end of input is left there until more comes.
  size_t take(std::string_view input, bool& done);
  // The paste gathered so far, and a fresh start.
  Paste finish();

 private:
  Paste paste_;
};

}  // namespace zimb
