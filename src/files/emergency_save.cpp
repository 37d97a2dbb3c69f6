// Emergency save: each changed buffer into a file that did not exist before
// (created exclusively), written from its chunks and flushed. Bytes a chunk
// reads from a file are read from that file, never passed to write() from its
// mapping: a file cut short since would make the write fail, where a read
// past its end gives zeros, as the screen shows them.
#include "files/emergency_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "editor.h"
#include "files/file_copy.h"
#include "files/state_dir.h"
#include "platform/file_mapping.h"
#include "store/byte_cursor.h"

namespace zimb {

namespace {

constexpr int MAX_TRIES = 1000;
// Room left in a file name for ".save.999".
constexpr size_t NAME_ROOM = NAME_MAX - 9;
constexpr const char* SHARED_DIRS[] = {"/var/tmp", "/tmp"};

// Opens a new file named base, or base.1, base.2, ...; -1 with errno when
// none can be made.
int create_new(const std::string& base, std::string& name) {
  for (int i = 0; i < MAX_TRIES; ++i) {
    name = i == 0 ? base : base + "." + std::to_string(i);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  name = base;
  return -1;
}

// Chunks that lie side by side in one mapping go as one run, copied by the
// kernel from the file (holes kept). 0 or the errno of the failure.
int write_buffer(int fd, const Buffer* b) {
  const FileMapping* map = nullptr;
  uint64_t run_from = 0, run_len = 0, run_to = 0;
  auto send_run = [&]() {
    const int error = run_len == 0 ? 0 : copy_range(map->fd, run_from, fd, run_to, run_len, true);
    run_len = 0;
    return error;
  };
  uint64_t at = 0;
  int failed = 0;
  each_run(b->b_header, [&](const Line* line, const uint8_t* bytes, Addr n) {
    if (reads_mapping(line)) {
      const auto from = static_cast<uint64_t>(bytes - line->l_map->base);
      if (run_len == 0 || map != line->l_map || run_from + run_len != from) {
        if ((failed = send_run()) != 0) return false;
        map = line->l_map;
        run_from = from;
        run_to = at;
      }
      run_len += n;
    } else {
      if ((failed = send_run()) != 0) return false;
      if ((failed = write_all_at(fd, bytes, static_cast<size_t>(n), at)) != 0) return false;
    }
    at += n;
    return true;
  });
  if (failed != 0) return failed;
  if (const int error = send_run(); error != 0) return error;
  if (::ftruncate(fd, static_cast<off_t>(at)) != 0) return errno;  // a hole at the end
  return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// The path from the root: a relative name is taken from the current directory.
std::string whole_path(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  char cwd[PATH_MAX];
  return ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + name : name;
}

// The name a file's save has away from its directory: the file's whole path
// with each '/' as '%', cut from the front when too long for a file name.
std::string name_away(const std::string& whole) {
  std::string name = whole;
  for (char& c : name) c = c == '/' ? '%' : c;
  if (name.size() > NAME_ROOM) name.erase(0, name.size() - NAME_ROOM);
  return name + ".save";
}

// Tries to save b under base (numbered when taken); 0 and the name used,
// or the errno, the partial file removed.
int save_as(const Buffer* b, const std::string& base, std::string& name) {
  const int fd = create_new(base, name);
  if (fd < 0) return errno;
  int error = write_buffer(fd, b);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(name.c_str());  // a partial file is no save
  return error;
}

std::string why(int error) { return std::strerror(error); }

// One buffer: beside its file, then the state directory, then the shared
// temporary directories.
void save_buffer(const Buffer* b, std::vector<std::string>& report) {
  const std::string file = b->b_fname.empty() ? "zimb" : b->b_fname;
  std::string name;
  int error = save_as(b, file + ".save", name);
  if (error == 0) {
    report.push_back("saved " + b->b_bname + " to " + name);
    return;
  }
  report.push_back("cannot write " + name + ": " + why(error));
  const std::string whole = whole_path(file);
  const std::string away = name_away(whole);
  // Away from its directory the report also says which file it was.
  const std::string which = b->b_fname.empty() ? "" : " (" + whole + ")";
  std::vector<std::string> dirs;
  const std::string state = state_dir();
  if (!state.empty()) dirs.push_back(state + "/saved");
  dirs.insert(dirs.end(), std::begin(SHARED_DIRS), std::end(SHARED_DIRS));
  for (size_t i = 0; i < dirs.size(); ++i) {
    error = i == 0 && !state.empty() ? make_private_dir(dirs[i]) : 0;
    if (error != 0) {
      report.push_back("cannot write " + dirs[i] + ": " + why(error));
      continue;
    }
    error = save_as(b, dirs[i] + "/" + away, name);
    if (error == 0) {
      report.push_back("saved " + b->b_bname + which + " to " + name);
      return;
    }
    report.push_back("cannot write " + name + ": " + why(error));
  }
  report.push_back("could not save " + b->b_bname);
}

}  // namespace

std::vector<std::string> emergency_save(Editor& ed) {
  std::vector<std::string> report;
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if ((b->b_flags & BF_CHANGED) == 0 || b->b_type != BT_FILE) continue;
    save_buffer(b, report);
  }
  return report;
}

}  // namespace zimb
