// What a buffer's file was when it was last read or saved, and the watch on
// it: a save, and the watch's notice while the editor waits for a key, tell
// from it that another program has changed the file since.
#pragma once
#include <sys/stat.h>

#include <vector>

namespace zimb {

struct Editor;
struct Buffer;

// Takes st (null: the name holds nothing) as what b's file is now that b was
// read from it or saved to it, clears the changed mark and watches the file.
// A buffer without a file name keeps nothing and watches nothing.
void disk_note(Editor& ed, Buffer* b, const struct stat* st);
// The same with what the name (links followed) holds now.
void disk_note_name(Editor& ed, Buffer* b);
// True when st (null: nothing) is not the file b was last read from or saved
// to: another file, another size or another modification time.
bool disk_differs(const Buffer* b, const struct stat* st);
// True when b's bytes or its file may no longer be what was read or saved:
// the watch saw a change, the name holds another file (st, as in
// disk_differs), or a mapping b's chunks read was changed in place.
bool disk_untrusted(const Buffer* b, const struct stat* st);
// The machine's watches that saw something (the key wait's notice): each
// buffer whose file did change is marked, named on the echo line ("NAME
// changed on disk") and shown with "!" on its mode line, at once.
void files_changed(Editor& ed, const std::vector<int>& watches);

}  // namespace zimb
