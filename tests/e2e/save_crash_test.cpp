// The name of a file being saved always holds a whole file: the editor is
// killed outright (SIGKILL, which it cannot catch) at random moments of saves
// of a large file, and each time the file under the name holds either the
// bytes it had before that save or the bytes the save was writing.
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <thread>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

namespace fs = std::filesystem;

constexpr size_t kBigSize = size_t{32} << 20;
constexpr int kKills = 24;

std::string read_whole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the file differs from what it held before the save, for the report.
std::string describe_difference(const std::string& now, const std::string& before) {
  size_t first = 0;
  while (first < now.size() && first < before.size() && now[first] == before[first]) ++first;
  size_t differ = 0;
  for (size_t i = 0; i < std::min(now.size(), before.size()); ++i) differ += now[i] != before[i] ? 1 : 0;
  return "; first difference at " + std::to_string(first) + " (" + std::to_string(static_cast<unsigned char>(now[first])) + " for " + std::to_string(static_cast<unsigned char>(before[first])) + ")" + ", " + std::to_string(differ) + " bytes differ";
}

TEST_F(ZimbTest, AKilledSaveLeavesTheOldFileOrTheNewOneUnderItsName) {
  const fs::path name = dir_ / "big.bin";
  std::string bytes(kBigSize, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 7);
  {
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::mt19937 random(20261214);
  int saved_whole = 0;
  std::chrono::milliseconds save_time{0};
  for (int round = 0; round <= kKills; ++round) {
    PtySession& s = start(with_files({"big.bin"}));
    ASSERT_TRUE(ready(s)) << "round " << round;
    // Each round types another value over the first byte.
    const char* typed = round % 2 == 0 ? "7a" : "5b";
    std::string changed = bytes;
    changed[0] = static_cast<char>(round % 2 == 0 ? 0x7A : 0x5B);
    s.send(typed);
    ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB *")) << report(s);
    const auto began = std::chrono::steady_clock::now();
    s.send(kCtlXCtlS);
    if (round == 0) {  // the first save runs to its end and says how long a save takes
      // (The mode line, not the count: the last progress count comes before the rename.)
      ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB  ", 20000)) << report(s);
      save_time = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    } else {
      const auto span = std::max<long>(2, static_cast<long>(save_time.count()) * 3 / 2);
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % static_cast<unsigned long>(span)));
      s.signal(SIGKILL);
      ASSERT_TRUE(s.wait_exit(4000).has_value()) << "round " << round;
    }
    const std::string now = read_whole(name);
    ASSERT_TRUE(now == bytes || now == changed)
        << "round " << round << ": " << now.size() << " bytes under the name, a mixture or nothing"
        << describe_difference(now, bytes);
    saved_whole += now == changed ? 1 : 0;
    bytes = now;
  }
  // Both outcomes should have been seen; a machine too fast or too slow for
  // either says so rather than failing.
  if (saved_whole <= 1 || saved_whole >= kKills)
    std::cerr << "note: " << saved_whole - 1 << " of " << kKills << " killed saves had finished\n";
}

}  // namespace
}  // namespace zimb_e2e
