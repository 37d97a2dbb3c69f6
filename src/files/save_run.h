// Running a save that plan_save has decided: nothing is asked here but what
// only the writing can raise (a backup that could not be made).
#pragma once
#include "defs.h"

namespace zimb {

struct Editor;
struct SavePlan;

// Runs the plan of a buffer's write (plan_save with a buffer, answered
// TRUE). Writes the buffer from its first byte to the file at offset
// plan.start, at most end - start bytes; the list buffer is written as text
// lines of 54 characters. The whole-file range writes every byte: its end
// limits what a whole-file read takes, and a save must never cut a buffer
// that has grown past it. In order: in place, the backup copy is made and
// buffers that read the file let go of it; the file is opened (and checked
// to be the one planned); the bytes are written; the file is finished, the
// backup linked and the new file renamed over the name. A write that fails
// or is stopped keeps the file as it was (unless it had to be written in
// place), leaves b_filesize alone and says so ("VERB failed, NAME
// unchanged"). TRUE, FALSE, or ABORT when the question after a failed
// backup was aborted.
Result run_save(Editor& ed, const SavePlan& plan);

}  // namespace zimb
