// Deciding a save. The name is resolved once, here, and compared with what
// the buffer was read from or last saved to; every question is asked before
// a byte is written, so a no leaves everything as it was.
#include "files/save_plan.h"

#include <string>

#include "editor.h"
#include "files/file_io.h"
#include "files/on_disk.h"
#include "files/save_target.h"
#include "store/file_chunks.h"
#include "term/echo.h"

namespace zimb {

namespace {

SaveWay way_of(const SaveTarget& t) {
  switch (t.kind) {
    case TargetKind::REGULAR:
      return t.in_place ? SaveWay::IN_PLACE : SaveWay::REPLACE;
    case TargetKind::BLOCK:
      return SaveWay::DEVICE;
    case TargetKind::STREAM:
      return SaveWay::STREAM;
    case TargetKind::NEW:
    case TargetKind::DIRECTORY:
      break;
  }
  return SaveWay::REPLACE;
}

// The question before a write over a file another program may have changed.
// TRUE (yes), FALSE or ABORT.
Result ask_changed(Editor& ed, const Buffer* b) {
  return echo_yesno(ed, ("File " + b->b_fname + " changed on disk since it was read; save anyway").c_str());
}

// Whether st (the resolved target of a write) is the buffer's own file: the
// file it was read from or last saved to, or whatever its own name holds now.
bool own_file(const Buffer* b, const std::string& name, const struct stat* st) {
  if (b->b_fname.empty()) return false;
  int error = 0;
  if (follow_links(name, error) == follow_links(b->b_fname, error)) return true;
  return st != nullptr && b->b_disk.exists && static_cast<uint64_t>(st->st_dev) == b->b_disk.device &&
         static_cast<uint64_t>(st->st_ino) == b->b_disk.inode;
}

// The questions about what the name holds (st, null for nothing). The
// buffer's own file is written without one unless another program changed it
// since it was read or saved; then what is there is theirs, and it becomes
// the backup. Another existing file is replaced only after a question. Bytes
// the buffer reads from a file changed in place are not written without one
// either. TRUE, or the answer that stops the write.
Result ask_about_target(Editor& ed, const Buffer* b, const std::string& name, const struct stat* st,
                        bool& backup) {
  if (own_file(b, name, st)) {
    if (!disk_untrusted(b, st)) return TRUE;
    const Result answer = ask_changed(ed, b);
    if (answer == TRUE && st != nullptr && S_ISREG(st->st_mode)) backup = true;
    return answer;
  }
  if (st != nullptr && S_ISREG(st->st_mode)) {
    const Result answer = echo_yesno(ed, ("File " + name + " exists; overwrite").c_str());
    if (answer != TRUE) return answer;
  }
  if (!b->b_disk.changed && mappings_intact(b)) return TRUE;
  return ask_changed(ed, b);
}

}  // namespace

int plan_target(const std::string& name, bool keep_rest, SavePlan& plan) {
  const SaveTarget t = resolve_target(name);
  plan.foreign_link = t.foreign_link;
  plan.name = name;
  plan.path = t.path;
  plan.st = t.st;
  plan.way = way_of(t);
  plan.existed = t.kind != TargetKind::NEW;
  switch (plan.way) {
    case SaveWay::REPLACE:
    case SaveWay::IN_PLACE:
      plan.keep_rest = keep_rest && plan.existed;
      break;
    case SaveWay::DEVICE:
      plan.keep_rest = true;  // a device is never cut
      break;
    case SaveWay::STREAM:
      plan.keep_rest = false;
      break;
  }
  return t.refusal;
}

Result plan_save(Editor& ed, const SaveRequest& request, SavePlan& plan) {
  plan = SavePlan{};
  plan.buffer = request.buffer;
  plan.verb = request.verb;
  plan.start = request.start;
  plan.end = request.end;
  const bool whole = request.start == WHOLE_START && request.end == WHOLE_END;
  const int refusal = plan_target(request.name, !whole, plan);
  if (!plan.foreign_link.empty()) {
    echo_pause(ed, ("ERROR: Not followed, another user's link in a shared directory: " + plan.foreign_link).c_str());
    return FALSE;
  }
  if (refusal != 0) {
    tell_cannot_write(ed, refusal);
    return FALSE;
  }
  Buffer* b = request.buffer;
  if (b == nullptr) return TRUE;

  // A no or an abort to a question about the target says what was left;
  // an abort of the device's question ends without a word.
  const std::string stopped = std::string(plan.verb) + " stopped, " + plan.name + " unchanged";
  bool backup = request.backup;
  Result answer = ask_about_target(ed, b, plan.name, plan.existed ? &plan.st : nullptr, backup);
  if (answer != TRUE) {
    echo_message(ed, stopped.c_str());
    return answer;
  }
  if (plan.way == SaveWay::DEVICE) {
    answer = echo_yesno(ed, ("Write the changes into device " + plan.path + " in place, no backup is made").c_str());
    if (answer == FALSE) echo_message(ed, stopped.c_str());
    if (answer != TRUE) return answer;
  }
  plan.backup = backup && plan.existed && (plan.way == SaveWay::REPLACE || plan.way == SaveWay::IN_PLACE);
  if (plan.way == SaveWay::IN_PLACE || plan.way == SaveWay::DEVICE) {
    plan.pass_over_own = reads_only_in_place(ed, b, plan.start, static_cast<uint64_t>(plan.st.st_dev),
                                             static_cast<uint64_t>(plan.st.st_ino));
  }
  return TRUE;
}

}  // namespace zimb
