// A write of a buffer to a file, decided before anything is touched: what
// the name really is, which way it is written, whether the file as it is
// now is kept as the backup, and the user's answer to every question the
// target raises. Running the plan (save_run.h) then only opens, writes and
// commits.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "defs.h"
#include "files/file_range.h"

namespace zimb {

struct Editor;
struct Buffer;

// The ways a file is written.
enum class SaveWay : uint8_t {
  REPLACE,   // a new file beside the name, renamed over it (a name that holds nothing too)
  IN_PLACE,  // an existing regular file a new file could not stand in for (other links, an owner it cannot keep)
  DEVICE,    // a block device: in place, never cut, never backed up
  STREAM,    // a character device, FIFO or socket: written in order from its start
};

// What is asked for. Without a buffer (text the editor makes, a dump) no
// question is asked and no buffer is touched.
struct SaveRequest {
  Buffer* buffer = nullptr;  // what is written
  std::string name;          // as the user gave it
  Addr start = WHOLE_START;  // the range of the file written; the whole-file range writes every byte
  Addr end = WHOLE_END;
  const char* verb = "Write";  // how the outcome names the write ("Save stopped, NAME unchanged")
  bool backup = false;         // keep the file as it is now under its backup name
};

struct SavePlan {
  Buffer* buffer = nullptr;
  std::string name;  // as the user gave it, for messages
  const char* verb = "Write";
  Addr start = WHOLE_START;
  Addr end = WHOLE_END;
  std::string path;  // the file written, every symbolic link followed
  // A link on the way that another user planted in a shared directory: not
  // followed, and the write refused. Empty when there is none.
  std::string foreign_link;
  SaveWay way = SaveWay::REPLACE;
  bool existed = false;  // the path holds a file: a failed write leaves it "unchanged", not "not written"
  // That file as planned: the file opened must be this one (device and
  // inode), and a file replacing it takes its owner, group and mode.
  struct stat st {};
  bool keep_rest = false;  // a range: the rest of an existing file keeps its bytes
  bool backup = false;     // the file as it is now becomes the backup (a link at the commit, or a copy first in place)
  // Written in place, the file would lose bytes that chunks still read. When
  // only the buffer's own chunks read it, each where it is written, those
  // pieces are passed over; otherwise every buffer reading it gets its bytes
  // first.
  bool pass_over_own = false;
};

// Where the plan is decided without the user: the name resolved (links
// followed, a link another user planted in a shared directory refused), and
// the way it is written. 0, or the errno that refuses the write.
int plan_target(const std::string& name, bool keep_rest, SavePlan& plan);
// The whole plan: the target as plan_target decides it, then the questions.
// The buffer's own file is written without one unless another program
// changed it since it was read or saved ("File NAME changed on disk since it
// was read; save anyway", whose yes makes what is there the backup); another
// existing file only after "File NAME exists; overwrite"; a block device
// after "Write the changes into device PATH in place, no backup is made".
// TRUE to run the plan; FALSE after the message of a refusal, or after "VERB
// stopped, NAME unchanged" when a question was answered no; ABORT when one
// was aborted (after the same message, unless it was the device's).
Result plan_save(Editor& ed, const SaveRequest& request, SavePlan& plan);

}  // namespace zimb
