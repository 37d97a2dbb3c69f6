// Finding and reading the bindings file. A line is split at white space; the
// first field names a command and the last holds the key code in hexadecimal,
// so a key name with a blank in it ("Ctl- ") cannot shift the code. A line
// that is a comment, too long, short of fields or out of range binds nothing.
#include "core/bindings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/command_table.h"
#include "editor.h"
#include "files/file_io.h"
#include "platform/path_search.h"
#include "store/progress.h"

namespace zimb {

const char* const BINDINGS_FILE_NAME = "zimbrc";

namespace {

constexpr size_t LINE_LIMIT = 127;   // characters of a line, its CR and LF not counted
constexpr size_t FIELD_LIMIT = 63;   // characters of one field (a command name reply holds 63)
constexpr size_t READ_BLOCK = 4096;

// Opens path for reading when it is a regular file; never waits on a FIFO.
bool open_regular(const std::string& path, FileHandle& f) {
  discardfile(f);
  if (path.empty()) return false;
  f.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (f.fd < 0) return false;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    discardfile(f);
    return false;
  }
  return true;
}

// dir joined with name by one '/'.
std::string join(const std::string& dir, const std::string& name) {
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// The value of a field of hexadecimal digits, or -1 when it is not one (or
// is beyond any key code).
long hex_field(std::string_view field) {
  long value = 0;
  for (char c : field) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return -1;
    }
    value = value * 16 + d;
    if (value > 0xFFFF) return -1;
  }
  return value;
}

// Applies one line (CR and LF removed) when it names a command and a key.
void apply_line(Editor& ed, std::string_view line) {
  if (line.empty() || line[0] == '#' || line.size() > LINE_LIMIT) return;
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  if (fields.size() < 2) return;
  for (std::string_view field : fields)
    if (field.size() > FIELD_LIMIT) return;
  const std::string name(fields.front());
  if (name.find('\0') != std::string::npos) return;
  const long code = hex_field(fields.back());
  if (code < 1 || code >= KEY_MAP_SIZE) return;
  CommandEntry* entry = command_lookup(ed, name.c_str());
  if (entry == nullptr) return;
  rebind_key(ed, static_cast<KeyCode>(code), entry);
}

}  // namespace

void rebind_key(Editor& ed, KeyCode key, CommandEntry* entry) {
  CommandEntry*& slot = ed.keys.key_map[key];
  if (slot != nullptr) --slot->c_keys;
  slot = entry;
  ++entry->c_keys;
  entry->c_flags |= CF_USER;
}

std::string find_file(const std::string& name, bool use_home, FileHandle& f) {
  if (name.empty()) return {};
  // A name holding '/' is opened as given: path_search tries only it.
  if (name.find('/') == std::string::npos) {
    const char* home = use_home ? std::getenv("HOME") : nullptr;
    if (home != nullptr && *home != '\0') {
      const std::string path = join(home, name);
      if (open_regular(path, f)) return path;
    }
    if (open_regular(name, f)) return name;
  }
  return path_search(std::getenv("PATH"), name, [&f](const std::string& path) { return open_regular(path, f); });
}

// Reads the file block by block and applies each line at its line feed. A
// line too long to hold is remembered as overlong and skipped whole, so its
// tail is never read as a line of its own; a last line without a line feed
// is not used. Ctl-G stops the reading of a file far larger than any
// bindings file (a disk image named by mistake); a file of ordinary size is
// read without asking the keyboard, so no key typed ahead is taken.
Result read_bindings(Editor& ed, const std::string& name) {
  FileHandle f;
  if (find_file(name.empty() ? BINDINGS_FILE_NAME : name, true, f).empty()) return FALSE;
  Progress progress(ed, false);
  std::string line;
  bool overlong = false;
  char block[READ_BLOCK];
  for (;;) {
    const ssize_t got = ::read(f.fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FALSE;
    if (got == 0) return TRUE;
    if (progress.poll(static_cast<uint64_t>(got))) return ABORT;
    for (ssize_t k = 0; k < got; ++k) {
      const char c = block[k];
      if (c != '\n') {
        // Room for the line, a CR and one more to see that it is too long.
        if (line.size() <= LINE_LIMIT + 1) {
          line += c;
        } else {
          overlong = true;
        }
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!overlong) apply_line(ed, line);
      line.clear();
      overlong = false;
    }
  }
}

}  // namespace zimb
