// Running a save plan, top to bottom: prepare the file, open it, write,
// commit, say how it went. Chunks go out gathered into large writes; chunks that lie side by
// side in a file's mapping go out as one run, copied by the kernel from that
// file.
#include "files/save_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "editor.h"
#include "files/backup.h"
#include "files/file_io.h"
#include "files/file_range.h"
#include "files/save_plan.h"
#include "platform/file_mapping.h"
#include "store/buffer.h"
#include "store/buffer_list.h"
#include "store/byte_cursor.h"
#include "store/file_chunks.h"
#include "store/history.h"
#include "store/line.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* MSG_WROTE_PROGRESS = "Wrote %s bytes, Hit Ctl-G to quit.";
// A save gathers chunks into writes of at most this many pieces and bytes.
constexpr size_t WRITE_PIECES = 1024;
constexpr Addr WRITE_BYTES = Addr{8} << 20;
constexpr uint16_t LIST_ROW_TEXT = 54;  // a listing row written as a text line

enum class BackupBy : uint8_t { LINK, COPY };

// Makes the backup of path, saying so; when it cannot be made, says why and
// asks whether to go on without it. TRUE to go on, else the answer.
Result backup_or_ask(Editor& ed, const std::string& path, BackupBy by) {
  const std::string backup = backup_name(path);
  echo_message(ed, ("Back-up of " + path + " to " + backup).c_str());
  const int error = make_backup(path, backup, by == BackupBy::COPY);
  if (error == 0) return TRUE;
  echo_pause(ed, ("ERROR: Back-up of " + path + " to " + backup + " FAILED: " + std::strerror(error)).c_str());
  return echo_yesno(ed, "ERROR: Backup error, save anyway");
}

// A write stopped before its file was opened: nothing was touched.
Result stopped_unchanged(Editor& ed, const SavePlan& plan, Result answer) {
  if (answer != ABORT) echo_message(ed, (std::string(plan.verb) + " stopped, " + plan.name + " unchanged").c_str());
  return answer == ABORT ? ABORT : FALSE;
}

// Before a file is written in place: chunks that read it would see the new
// bytes. Where only the buffer's own chunks read it, each where it is
// written, they stay (the write passes over them) and only the history lets
// go; otherwise every buffer reading the file gets its bytes first. False
// when that could not be done.
bool release_file(Editor& ed, const SavePlan& plan) {
  const auto device = static_cast<uint64_t>(plan.st.st_dev);
  const auto inode = static_cast<uint64_t>(plan.st.st_ino);
  if (plan.pass_over_own) {
    history_detach(ed, device, inode);
    return true;
  }
  return detach_from_file(ed, device, inode) == TRUE;
}

// Writes the buffer's bytes, at most limit of them, and counts them. False
// after a failed write (its message shown) or a stop (f.stopped).
bool write_chunks(Editor& ed, FileHandle& f, const Buffer* b, Addr limit, Addr& count) {
  const bool listing = is_listing(ed, b);
  Progress progress(ed, FILE_CADENCE);
  Addr polled = 0;  // the count at the last poll
  std::vector<WritePiece> pieces;
  Addr gathered = 0;
  auto send = [&]() {
    if (pieces.empty()) return true;
    const bool sent = writepieces(ed, f, pieces) == IO_DONE;
    pieces.clear();
    gathered = 0;
    return sent;
  };
  bool ok = true;
  std::vector<uint8_t> rows;  // the list buffer's lines as text
  // A run at a time, each a chunk's bytes or a gap's span of its file (a
  // listing's chunk is one row).
  each_run(b->b_header, [&](const Line* c, const uint8_t* bytes, Addr run) {
    if (!ok || count >= limit) return false;
    const Addr room = limit - count;
    const uint8_t* src = bytes;
    Addr n = run;
    if (listing) {
      const auto text = static_cast<uint32_t>(std::min<Addr>(run, LIST_ROW_TEXT));
      rows.resize(LIST_ROW_TEXT + 1);
      std::memset(rows.data(), ' ', rows.size());
      std::memcpy(rows.data(), src, text);
      rows[LIST_ROW_TEXT] = '\n';
      src = rows.data();
      n = rows.size();
    }
    if (n > room) n = room;
    WritePiece piece{src, static_cast<size_t>(n)};
    if (reads_mapping(c) && !listing) {
      piece.from_fd = c->l_map->fd;
      piece.from_off = static_cast<uint64_t>(src - c->l_map->base);
      piece.map = c->l_map;
    }
    WritePiece* last = pieces.empty() ? nullptr : &pieces.back();
    if (last != nullptr && last->data + last->len == src && last->from_fd == piece.from_fd) {
      last->len += piece.len;
    } else {
      pieces.push_back(piece);
    }
    gathered += n;
    const Addr before = count;
    count += n;
    if (listing || pieces.size() >= WRITE_PIECES || gathered >= WRITE_BYTES) ok = send();
    // Every time the count passes a point, whatever the chunk sizes.
    if (ok && progress.cadence().passed(before, count)) {
      const bool stop = progress_point(ed, progress, MSG_WROTE_PROGRESS, count, count - polled);
      polled = count;
      f.stopped = stop;
      ok = !stop;
    }
    return true;
  });
  if (ok) ok = send();
  progress.finish();
  return ok;
}

// Where a write ended that did not finish, in the words of its outcome.
std::string left_as(const SavePlan& plan) {
  if (plan.way != SaveWay::REPLACE) return plan.name + " partly written";
  return plan.name + (plan.existed ? " unchanged" : " not written");
}

}  // namespace

Result run_save(Editor& ed, const SavePlan& plan) {
  Buffer* b = plan.buffer;
  const bool in_place = plan.way != SaveWay::REPLACE;

  // Before a byte is written in place: the backup is a copy, and nothing
  // may read the file's old bytes from it any more.
  if (plan.way == SaveWay::IN_PLACE && plan.backup) {
    const Result answer = backup_or_ask(ed, plan.path, BackupBy::COPY);
    if (answer != TRUE) return stopped_unchanged(ed, plan, answer);
  }
  if ((plan.way == SaveWay::IN_PLACE || plan.way == SaveWay::DEVICE) && !release_file(ed, plan)) return FALSE;

  FileHandle f;
  if (open_planned(ed, f, plan) != IO_DONE) return f.stopped ? stopped_unchanged(ed, plan, FALSE) : FALSE;
  if (seekfile(f, plan.start) != plan.start) {  // a stream is only written from its start
    const Addr size = filesize(f);
    discardfile(f);
    echo_message(ed, radix_message(MSG_PAST_END, longfmt(ed), size).c_str());
    return FALSE;
  }
  echo_message(ed, ("writing <" + plan.name + ">").c_str());
  if (b == ed.store.list_buffer) (void)ed.hooks.help(ed, 0, 1, KEY_NONE);  // rebuilds the listing; it always can

  const bool whole = plan.start == WHOLE_START && plan.end == WHOLE_END;
  const Addr limit = whole ? ~Addr{0} : plan.end >= plan.start ? plan.end - plan.start : 0;
  Addr count = 0;
  bool ok = write_chunks(ed, f, b, limit, count);

  // The commit: the file finished and on the disk, the old file linked as
  // the backup, the new one renamed over the name.
  Result answer = TRUE;
  if (ok) ok = finish_write(ed, f, plan) == IO_DONE;
  if (ok && plan.way == SaveWay::REPLACE && plan.backup) {
    answer = backup_or_ask(ed, plan.path, BackupBy::LINK);
    ok = answer == TRUE;
    f.stopped = !ok;
  }
  if (ok) ok = install_write(ed, f, plan) == IO_DONE;
  if (!ok) discardfile(f);  // an unfinished temporary goes

  if (ok) {
    show_count(ed, MSG_WROTE_PROGRESS, count);
    if (plan.pass_over_own) {
      note_written_in_place(b, static_cast<uint64_t>(plan.st.st_dev), static_cast<uint64_t>(plan.st.st_ino));
    }
  } else if (answer != ABORT) {
    const std::string outcome = std::string(plan.verb) + (f.stopped ? " stopped, " : " failed, ") + left_as(plan);
    echo_message(ed, ((f.stopped ? "" : "ERROR: ") + outcome).c_str());
  }
  if (ok || in_place) b->b_filesize = count;
  list_refresh(ed);
  if (answer == ABORT) return ABORT;
  return ok ? TRUE : FALSE;
}

}  // namespace zimb
