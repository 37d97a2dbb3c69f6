// Watching files for another program's changes, with inotify: each watch
// follows a file's bytes and attributes and its name in its directory (a
// file renamed over it, the name removed or made). The kernel gives one
// descriptor for all of them, which the key wait polls beside the terminal.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace zimb {

class FileWatch {
 public:
  FileWatch() = default;
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch();

  // An id for the file at path, or -1 when it cannot be watched (no
  // directory, no more watches). A path that holds nothing yet is watched
  // through its directory.
  int add(const std::string& path);
  void remove(int id);
  // The descriptor to poll for notices, -1 while nothing is watched.
  int fd() const { return fd_; }
  // Reads the notices waiting (without blocking) into the pending set; true
  // when some watch saw something.
  bool gather();
  // The ids that saw something, each once, and forgets them.
  std::vector<int> take();

 private:
  struct Watch {
    int id;
    int file_wd;       // the file's own watch, -1 when there was no file
    int dir_wd;        // its directory's
    std::string base;  // its name in the directory
  };
  bool in_use(int wd) const;
  void drop_wd(int wd);

  int fd_ = -1;
  int next_id_ = 0;
  std::vector<Watch> watches_;
  std::set<int> pending_;
};

}  // namespace zimb
