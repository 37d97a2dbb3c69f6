// The built-in formats, each with a test of the first bytes strict enough
// that the description it names can map them, and the user's entries read
// from comment lines of their description files. A test looks only at the
// bytes it needs, so a file of any size is told in a few small reads.
#include "structure/format_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace zimb {

namespace {

uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The ELF identification: magic, the class asked for, and a byte order the
// header names (the description reads the rest in that order).
bool elf_of(const uint8_t* h, size_t n, uint8_t elf_class, uint8_t data) {
  return n >= 6 && h[0] == 0x7F && h[1] == 'E' && h[2] == 'L' && h[3] == 'F' && h[4] == elf_class && h[5] == data;
}
bool elf32_lsb(const uint8_t* h, size_t n) { return elf_of(h, n, 1, 1); }
bool elf32_msb(const uint8_t* h, size_t n) { return elf_of(h, n, 1, 2); }
bool elf64_lsb(const uint8_t* h, size_t n) { return elf_of(h, n, 2, 1); }
bool elf64_msb(const uint8_t* h, size_t n) { return elf_of(h, n, 2, 2); }
bool any_elf(const uint8_t* h, size_t n) { return n >= 4 && h[0] == 0x7F && h[1] == 'E' && h[2] == 'L' && h[3] == 'F'; }

// 55h AAh closes the sector, and the four partition entries look like
// entries: each boot indicator 00h or 80h, and at least one entry used.
// Many boot sectors end in 55h AAh; the entries tell an MBR from them.
bool mbr(const uint8_t* h, size_t n) {
  constexpr size_t TABLE = 446, ENTRY = 16;
  if (n < 512 || h[510] != 0x55 || h[511] != 0xAA || any_elf(h, n)) return false;
  bool used = false;
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t* e = h + TABLE + i * ENTRY;
    if (e[0] != 0x00 && e[0] != 0x80) return false;
    if (e[4] != 0) used = true;
  }
  return used;
}

// "BM" and the size of an information header that some version of the
// format has. The description's whole-file type takes only the 40-byte
// header; with any other the file header alone is mapped.
uint32_t bmp_info_size(const uint8_t* h, size_t n) {
  if (n < 18 || h[0] != 'B' || h[1] != 'M') return 0;
  const uint32_t size = le32(h + 14);
  for (uint32_t known : {12U, 16U, 40U, 52U, 56U, 64U, 108U, 124U})
    if (size == known) return size;
  return 0;
}
bool bmp_v3(const uint8_t* h, size_t n) { return bmp_info_size(h, n) == 40; }
bool bmp_other(const uint8_t* h, size_t n) {
  const uint32_t size = bmp_info_size(h, n);
  return size != 0 && size != 40;
}

// The POSIX header: "ustar", NUL, version "00" at 257, and a member type the
// description knows. (The older GNU form, "ustar  " and a NUL, has no
// version the description takes.)
bool ustar(const uint8_t* h, size_t n) {
  static constexpr uint8_t MAGIC[] = {'u', 's', 't', 'a', 'r', 0, '0', '0'};
  if (n < 257 + sizeof MAGIC || !std::equal(MAGIC, MAGIC + sizeof MAGIC, h + 257)) return false;
  return h[156] >= '0' && h[156] <= '6';
}

FormatEntry builtin(const char* name, const char* module, const char* type, ByteOrder order,
                    bool (*check)(const uint8_t*, size_t)) {
  FormatEntry e;
  e.name = name;
  e.module = module;
  e.type = type;
  e.order = order;
  e.check = check;
  return e;
}

// An ID3v2 tag is not among them: the system's description of it does not
// compile, so structure-map could not show what the message would promise.
const std::vector<FormatEntry> BUILTIN_FORMATS = {
    builtin("ELF 64-bit", "elf", "Elf64_File", ByteOrder::LITTLE, elf64_lsb),
    builtin("ELF 64-bit", "elf", "Elf64_File", ByteOrder::BIG, elf64_msb),
    builtin("ELF 32-bit", "elf", "Elf32_File", ByteOrder::LITTLE, elf32_lsb),
    builtin("ELF 32-bit", "elf", "Elf32_File", ByteOrder::BIG, elf32_msb),
    builtin("MBR", "mbr", "MBR", ByteOrder::LITTLE, mbr),
    builtin("BMP", "bmp", "BMP", ByteOrder::LITTLE, bmp_v3),
    builtin("BMP", "bmp", "BMP_Header", ByteOrder::LITTLE, bmp_other),
    builtin("ustar", "ustar", "USTAR_Sector", ByteOrder::LITTLE, ustar),
};

bool magic_matches(const FormatEntry& e, const FormatReader& read) {
  uint8_t got[FORMAT_MAGIC_MAX];
  const size_t n = std::min(e.magic.size(), sizeof got);
  return n > 0 && read(e.magic_at, got, n) == n && std::equal(got, got + n, e.magic.begin());
}

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> split_fields(const std::string& s) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t bar = s.find('|'); ; bar = s.find('|', from)) {
    fields.push_back(trimmed(s.substr(from, bar - from)));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  return fields;
}

// The value of a hexadecimal digit, or -1.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A whole field of decimal digits, or 0x and hexadecimal ones, that fits 64 bits.
bool parse_number(const std::string& s, uint64_t& out) {
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const std::string digits = hex ? s.substr(2) : s;
  const uint64_t radix = hex ? 16 : 10;
  if (digits.empty() || digits.size() > 20) return false;
  uint64_t value = 0;
  for (char c : digits) {
    const int d = hex ? hex_digit(c) : c >= '0' && c <= '9' ? c - '0' : -1;
    if (d < 0 || value > (UINT64_MAX - static_cast<uint64_t>(d)) / radix) return false;
    value = value * radix + static_cast<uint64_t>(d);
  }
  out = value;
  return true;
}

// Pairs of hexadecimal digits, blanks allowed between the pairs.
bool parse_magic(const std::string& s, std::vector<uint8_t>& out) {
  std::vector<int> digits;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (digits.size() % 2 != 0) return false;  // a blank inside a pair
      continue;
    }
    if (hex_digit(c) < 0) return false;
    digits.push_back(hex_digit(c));
  }
  if (digits.empty() || digits.size() % 2 != 0 || digits.size() / 2 > FORMAT_MAGIC_MAX) return false;
  out.clear();
  for (size_t i = 0; i < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(digits[i] * 16 + digits[i + 1]));
  return true;
}

bool is_type_name(const std::string& s) {
  if (s.empty() || s.size() > 128 || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool is_shown_name(const std::string& s) {
  if (s.empty() || s.size() > FORMAT_NAME_MAX) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The first bytes of the regular file path (at most FORMAT_FILE_SCAN_BYTES);
// false when it cannot be opened or is not a regular file. Opened without
// waiting, so a FIFO put there never holds the editor up.
bool read_head_of(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  text.assign(ok ? FORMAT_FILE_SCAN_BYTES : 0, '\0');
  size_t got = 0;
  while (ok && got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return ok;
}

}  // namespace

const std::vector<FormatEntry>& builtin_formats() { return BUILTIN_FORMATS; }

const FormatEntry* format_find(const std::vector<FormatEntry>& user_formats, const FormatReader& read) {
  for (const FormatEntry& e : user_formats)
    if (magic_matches(e, read)) return &e;
  uint8_t head[FORMAT_HEAD_BYTES];
  const size_t n = read(0, head, sizeof head);
  for (const FormatEntry& e : BUILTIN_FORMATS)
    if (e.check(head, n)) return &e;
  return nullptr;
}

bool format_line_parse(const std::string& line, const std::string& file, FormatEntry& out) {
  const std::string text = trimmed(line);
  const std::string lead = FORMAT_LINE_LEAD;
  if (text.compare(0, lead.size(), lead) != 0) return false;
  const std::vector<std::string> fields = split_fields(text.substr(lead.size()));
  if (fields.size() < 4 || fields.size() > 6) return false;
  FormatEntry e;
  e.name = fields[0];
  e.type = fields[3];
  e.file = file;
  if (!is_shown_name(e.name) || !parse_number(fields[1], e.magic_at) || !parse_magic(fields[2], e.magic) ||
      !is_type_name(e.type))
    return false;
  bool order_given = false, at_given = false;
  for (size_t i = 4; i < fields.size(); ++i) {
    const std::string& f = fields[i];
    if ((f == "big" || f == "little") && !order_given) {
      e.order = f == "big" ? ByteOrder::BIG : ByteOrder::LITTLE;
      order_given = true;
    } else if (f.compare(0, 3, "at ") == 0 && !at_given && parse_number(trimmed(f.substr(3)), e.at)) {
      at_given = true;
    } else {
      return false;
    }
  }
  out = std::move(e);
  return true;
}

std::vector<std::string> description_files(const std::string& dir, size_t most) {
  std::vector<std::string> names;
  if (DIR* d = dir.empty() || most == 0 ? nullptr : ::opendir(dir.c_str())) {
    while (const dirent* de = ::readdir(d)) {
      const std::string name = de->d_name;
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".pk") == 0) names.push_back(dir + "/" + name);
      if (names.size() == most) break;
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<FormatEntry> user_formats_read(const std::string& dir) {
  std::vector<FormatEntry> entries;
  for (const std::string& path : description_files(dir, FORMAT_FILES_MAX)) {
    std::string text;
    if (!read_head_of(path, text)) continue;
    for (size_t from = 0; from < text.size() && entries.size() < USER_FORMATS_MAX;) {
      size_t eol = text.find('\n', from);
      // A line the scan cut short is not taken: it may not be the whole of it.
      if (eol == std::string::npos && text.size() == FORMAT_FILE_SCAN_BYTES) break;
      if (eol == std::string::npos) eol = text.size();
      FormatEntry e;
      if (format_line_parse(text.substr(from, eol - from), path, e)) entries.push_back(std::move(e));
      from = eol + 1;
    }
    if (entries.size() == USER_FORMATS_MAX) break;
  }
  return entries;
}

}  // namespace zimb
