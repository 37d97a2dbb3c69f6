// Saving work aside when the program must end at once (its terminal hung up,
// or it was told to terminate): every changed buffer goes to a new file of
// its own, never over the file itself or its backup, and somewhere it can
// land even when the file's own directory takes nothing.
#pragma once
#include <string>
#include <vector>

namespace zimb {

struct Editor;

// Writes each changed buffer with a file name to "<file name>.save", and one
// without to "zimb.save" in the current directory; when that name is taken,
// ".1", ".2", ... are added. Where that cannot be written (a directory the
// user may not write, a full disk), the buffer goes to the state directory's
// "saved" folder, then to /var/tmp, then to /tmp, under its file's whole path
// with each '/' written '%' ("%home%u%t.bin.save"). Every file is new
// (created exclusively, mode 0600) and flushed. Returns the lines for
// standard error: "saved <buffer> to <file>" beside it, "saved <buffer>
// (<whole path>) to <file>" elsewhere, each place that failed before as
// "cannot write <file>: <why>", and "could not save <buffer>" when none took it.
std::vector<std::string> emergency_save(Editor& ed);

}  // namespace zimb
