// What the file and window tests share: the keys of the file, window and
// buffer commands, files written and read back byte for byte, and the text
// of a hexadecimal-bytes row and of a mode line as the editor draws them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/pty_session.h"

namespace zimb_e2e {

inline constexpr const char* kCtlXCtlS = "\x18\x13";  // file-save
inline constexpr const char* kCtlXCtlW = "\x18\x17";  // file-write
inline constexpr const char* kCtlXCtlB = "\x18\x02";  // buffers-display
inline constexpr const char* kCtlX2 = "\x18" "2";     // window-split
inline constexpr const char* kCtlXN = "\x18" "N";     // change-window-forw
inline constexpr const char* kCtlXB = "\x18" "B";     // change-buffer
inline constexpr const char* kEscDot = "\x1b" ".";    // mark-set
inline constexpr const char* kCtlD = "\x04";          // delete-forw-char
inline constexpr const char* kCtlN = "\x0e";          // move-forw-line
inline constexpr const char* kCtlG = "\x07";

// Options that start the editor on the files named.
inline PtyOptions with_files(std::vector<std::string> files) {
  PtyOptions options;
  options.args = std::move(files);
  return options;
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// n bytes counting up from 0 (byte i is i & 0xFF), as file contents.
inline std::string counting_bytes(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i);
  return bytes;
}

// Sends the keys one at a time, each once the screen is quiet, so the PC
// console never takes Esc and a letter for one key.
inline void send_keys_apart(PtySession& s, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    s.send(k);
    s.wait_quiet(60);
  }
}

// The file's bytes, or nothing when there is no such file.
inline std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One row of a window in hexadecimal bytes: the address right-aligned in 11
// columns and a colon, the digit pairs from column 13 with an extra blank
// after the eighth, and the bytes as characters from column 63 ('.' for
// those that do not print). At most 16 bytes.
// A row of hexadecimal bytes on a screen `width` columns wide that holds
// `per_row` bytes: groups of 8, the side characters two blanks after them.
inline std::string hex_row(uint32_t address, std::string_view bytes, size_t per_row = 16, size_t width = 80) {
  std::string row(width, ' ');
  char text[16];
  std::snprintf(text, sizeof text, "%11X:", address);
  row.replace(0, 12, text);
  const size_t side = 13 + 3 * per_row + (per_row / 8 - 1) + 1;
  for (size_t i = 0; i < bytes.size() && i < per_row; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    std::snprintf(text, sizeof text, "%02X", byte);
    row.replace(13 + 3 * i + i / 8, 2, text);
    row[side + i] = byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
  }
  return row;
}

// The mode line of a window in hexadecimal bytes, in insert mode, without
// auto-save, with the cursor at `address` on digit `digit` (1 the left one of
// the byte, 0 the right one).
inline std::string hex_mode_line(const std::string& bname, const std::string& fname,
                                 bool changed, uint32_t address, unsigned digit) {
  char line[160];
  std::snprintf(line, sizeof line, "ZIMB %cI %-12s File: %-12s [RW]    CURSOR=%08X,%2X   HEX 8   0",
                changed ? '*' : ' ', bname.c_str(), fname.c_str(), address, digit);
  std::string text(line);
  text.resize(80, ' ');
  return text;
}

inline bool row_starts_with(const PtySession& s, int row, std::string_view prefix) {
  return s.row_text(row).compare(0, prefix.size(), prefix) == 0;
}

inline bool wait_for_prefix(PtySession& s, int row, std::string_view prefix, int timeout_ms = 4000) {
  return s.wait_until([&] { return row_starts_with(s, row, prefix); }, timeout_ms);
}

}  // namespace zimb_e2e
