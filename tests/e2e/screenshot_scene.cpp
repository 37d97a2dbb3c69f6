// The README's picture, made the way a user would see it: a sample file of a
// made-up record format opened on the default console, the window split, the
// lower window turned to ASCII, and the cursor moved into the data.
#include "e2e/screenshot_scene.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "e2e/file_screen.h"
#include "e2e/pty_session.h"
#include "e2e/screen_svg.h"

namespace zimb_e2e {

namespace {

constexpr int kModeRowTop = 11;     // the upper window's mode line after the split
constexpr int kModeRowBottom = 23;  // the lower window's
constexpr const char* kEscCtlA = "\x1b\x01";  // display-ascii
constexpr const char* kDownArrow = "\x1b[B";
constexpr const char* kRightArrow = "\x1b[C";

// 512 bytes that look like a small file of records: a header with a magic
// number and a title, then records of a name and counting values.
std::string sample_bytes() {
  std::string bytes = std::string("\x89ZDF\r\n\x1a\n", 8) + std::string("\x01\x00\x00\x02", 4) +
                      std::string("\x00\x00\x01\x00", 4) + "Sample records for the README.";
  bytes.resize(64, '\0');
  const char* names[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
                         "india", "juliett", "kilo", "lima", "mike", "november"};
  unsigned value = 0x1234;
  for (const char* name : names) {
    std::string record(name);
    record.resize(12, '\0');
    for (int i = 0; i < 10; ++i, value = value * 7 + 0x35) record += static_cast<char>(value & 0xFF);
    record.resize(32, '\xff');
    bytes += record;
  }
  bytes.resize(512, '\0');
  return bytes;
}

// A scratch directory removed when the scene ends.
struct ScratchDir {
  std::filesystem::path path;
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zimb-screenshot-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

// Each step waits for what it must show, so the picture is never taken of a
// half-drawn screen.
std::string screenshot_scene_svg(const std::string& binary, std::string& why) {
  ScratchDir dir;
  if (dir.path.empty()) {
    why = "cannot make a scratch directory";
    return {};
  }
  write_file(dir.path / "sample.dat", sample_bytes());
  PtyOptions options = with_files({"sample.dat"});
  options.cwd = dir.path.string();
  options.rows = kSceneRows;
  options.cols = kSceneCols;
  // The editor starts in the scratch directory, so a relative path would miss.
  PtySession s(std::filesystem::absolute(binary).string(), options);
  auto failed = [&](const std::string& step) {
    why = step + ":\n" + s.screen_dump() + "stderr: " + s.stderr_text();
    return std::string();
  };
  if (!s.started()) return failed("cannot start " + binary);
  if (!s.wait_for_text(kModeRowBottom, "CURSOR=") || !s.wait_quiet(150)) return failed("no first screen");
  s.send(kCtlX2);
  if (!s.wait_for_text(kModeRowTop, "CURSOR=")) return failed("the window did not split");
  s.send(kCtlXN);
  s.send(kEscCtlA);
  if (!s.wait_for_text(kModeRowBottom, "ASCII")) return failed("the lower window is not in ASCII");
  s.send(kCtlXN);
  for (int i = 0; i < 2; ++i) s.send(kDownArrow);
  for (int i = 0; i < 5; ++i) s.send(kRightArrow);
  if (!s.wait_for_text(kModeRowTop, "CURSOR=00000022") || !s.wait_quiet(200))
    return failed("the cursor did not move");
  std::string svg = screen_svg(s, kSceneRows, kSceneCols);
  s.send("\x18\x03");  // quit-no-save: nothing was changed
  s.wait_exit(2000);
  return svg;
}

}  // namespace zimb_e2e
