// A buffer's file as last read or saved. The watch only says that something
// happened to a file or its name; whether the file changed is decided by
// comparing what the name holds with what was read or saved, so the editor's
// own saves (a backup linked, a new file renamed over the name) never count.
#include "files/on_disk.h"

#include <algorithm>
#include <string>

#include "display/redisplay.h"
#include "editor.h"
#include "files/save_target.h"
#include "platform/machine.h"
#include "store/file_chunks.h"
#include "term/echo.h"

namespace zimb {

namespace {

int64_t mtime_ns(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// What the name holds now, links followed: true with st filled, or false.
bool stat_name(const std::string& name, struct stat& st) {
  int error = 0;
  const std::string path = follow_links(name, error);
  return error == 0 && ::stat(path.c_str(), &st) == 0;
}

void unwatch(Editor& ed, Buffer* b) {
  if (b->b_disk.watch >= 0) ed.machine->unwatch_file(b->b_disk.watch);
  b->b_disk.watch = -1;
}

void watch(Editor& ed, Buffer* b) {
  unwatch(ed, b);
  int error = 0;
  const std::string path = follow_links(b->b_fname, error);
  if (error == 0 && (!b->b_disk.exists || b->b_disk.regular)) b->b_disk.watch = ed.machine->watch_file(path);
}

void flag_mode_lines(Editor& ed, const Buffer* b) {
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer == b) w->w_flags |= WF_MODE;
  }
}

}  // namespace

void disk_note(Editor& ed, Buffer* b, const struct stat* st) {
  OnDisk& d = b->b_disk;
  const int old_watch = d.watch;
  d = OnDisk{};
  d.watch = old_watch;
  flag_mode_lines(ed, b);
  if (b->b_fname.empty()) {
    unwatch(ed, b);
    return;
  }
  d.known = true;
  if (st != nullptr) {
    d.exists = true;
    d.regular = S_ISREG(st->st_mode);
    d.device = static_cast<uint64_t>(st->st_dev);
    d.inode = static_cast<uint64_t>(st->st_ino);
    d.size = static_cast<int64_t>(st->st_size);
    d.mtime_ns = mtime_ns(*st);
  }
  watch(ed, b);
}

void disk_note_name(Editor& ed, Buffer* b) {
  struct stat st {};
  disk_note(ed, b, stat_name(b->b_fname, st) ? &st : nullptr);
}

bool disk_differs(const Buffer* b, const struct stat* st) {
  const OnDisk& d = b->b_disk;
  if (!d.known) return false;
  if (st == nullptr) return d.exists;
  if (!d.exists) return true;
  if (static_cast<uint64_t>(st->st_dev) != d.device || static_cast<uint64_t>(st->st_ino) != d.inode) return true;
  return d.regular && (static_cast<int64_t>(st->st_size) != d.size || mtime_ns(*st) != d.mtime_ns);
}

bool disk_untrusted(const Buffer* b, const struct stat* st) {
  return b->b_disk.changed || disk_differs(b, st) || !mappings_intact(b);
}

void files_changed(Editor& ed, const std::vector<int>& watches) {
  bool told = false;
  for (Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if (b->b_disk.watch < 0 || std::find(watches.begin(), watches.end(), b->b_disk.watch) == watches.end()) continue;
    struct stat st {};
    const bool exists = stat_name(b->b_fname, st);
    const bool other_file = disk_differs(b, exists ? &st : nullptr);
    if (b->b_disk.changed || (!other_file && mappings_intact(b))) continue;
    b->b_disk.changed = true;
    flag_mode_lines(ed, b);
    // The name holds another file now: its changes are the ones to watch.
    if (other_file) watch(ed, b);
    if (!ed.echo.reply_active && !told) echo_message(ed, (b->b_fname + " changed on disk").c_str());
    told = true;
  }
  if (!told) return;
  redisplay(ed);
  echo_show_reply(ed);
}

}  // namespace zimb
