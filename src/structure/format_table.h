// The formats a file's first bytes name (an ELF, an MBR, a BMP, ...): a small
// constant table, the entries the user adds from comment lines of their own
// descriptions, and the test that picks one. Nothing here loads a description:
// telling what a file is costs a few small reads and nothing more.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "structure/structure_engine.h"  // ByteOrder only

namespace zimb {

// Reads at most n bytes from the buffer's byte at (counted from its first
// byte) into out; returns the count (fewer at the end).
using FormatReader = std::function<size_t(uint64_t at, uint8_t* out, size_t n)>;

struct FormatEntry {
  std::string name;    // shown to the user: "ELF 64-bit"
  std::string module;  // the description that declares type, by module name ("elf"); empty for a user's
  std::string file;    // the user's description file that declares type; empty for a built-in one
  std::string type;    // the struct type to map: "Elf64_File"
  uint64_t at = 0;     // where to map it, from the buffer's first byte
  ByteOrder order = ByteOrder::LITTLE;
  // A built-in entry's test of the head bytes (the first FORMAT_HEAD_BYTES
  // or fewer); null for a user's entry, which is recognised by magic at
  // magic_at instead.
  bool (*check)(const uint8_t* head, size_t size) = nullptr;
  uint64_t magic_at = 0;
  std::vector<uint8_t> magic;
};

// What the built-in tests read from a buffer's first byte on.
constexpr size_t FORMAT_HEAD_BYTES = 512;

// The built-in entries, in the order they are tried.
const std::vector<FormatEntry>& builtin_formats();

// The entry that the bytes read through read name: the user's entries first,
// in their order, then the built-in ones; null when none does. Reads only the
// head and each user entry's magic, whatever the size of what is read.
const FormatEntry* format_find(const std::vector<FormatEntry>& user_formats, const FormatReader& read);

// The comment line that adds a user's entry, in a description file:
//   //! zimb-format: NAME | OFFSET | HEXBYTES | TYPE [| big | little] [| at ADDRESS]
constexpr const char* FORMAT_LINE_LEAD = "//! zimb-format:";
// Limits that keep a user's table small whatever the directory holds.
constexpr size_t FORMAT_NAME_MAX = 40;
constexpr size_t FORMAT_MAGIC_MAX = 64;
constexpr size_t USER_FORMATS_MAX = 64;
constexpr size_t FORMAT_FILE_SCAN_BYTES = 64 * 1024;  // of each file, only this much is read
constexpr size_t FORMAT_FILES_MAX = 64;                // .pk files looked at in the directory

// Parses one line of a description file; false (out untouched) when it is
// not such a line or any part of it is malformed.
bool format_line_parse(const std::string& line, const std::string& file, FormatEntry& out);
// The paths of the first `most` files named *.pk that dir lists (of any
// kind: the reader checks), in name order; none when dir is empty or cannot
// be read.
std::vector<std::string> description_files(const std::string& dir, size_t most);
// The entries the .pk files of dir declare, by file name order, at most
// USER_FORMATS_MAX; a file that is not a regular one is skipped, and of each
// only the first FORMAT_FILE_SCAN_BYTES are read.
std::vector<FormatEntry> user_formats_read(const std::string& dir);

}  // namespace zimb
