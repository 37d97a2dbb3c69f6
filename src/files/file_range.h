// Reading the current buffer by address range, what reads and writes show
// of their progress, the grammar of a file-name reply ("name [start [end | +length]]" in the display's radix) and
// the buffer name made from a file name.
#pragma once
#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;
struct FileHandle;
class Progress;

// The range that means the whole file. Its end is also the limit of a
// whole-file read: a longer file is read that far and loses its name.
constexpr Addr WHOLE_START = 0;
constexpr Addr WHOLE_END = 0x7FFFFFFF;

// The longest reply a prompt for a file name takes: a whole path (PATH_MAX
// less its NUL), the two quotes it may need, and a range after it (two
// addresses of 64 bits in octal, their signs and blanks).
constexpr int FILE_REPLY_MAX = PATH_MAX - 1 + 2 + 2 * 24;

// Splits a reply into name, start and end (defaults 0 and 0x7FFFFFFF; with a
// start past 0x7FFFFFFF and no end, the end is start + 0x7FFFFFFF); on
// success the reply holds the name alone. A name holding blanks is written
// in double quotes ("my backup.bin" 0 +10, a backslash before a quote or a
// backslash inside them) or with a backslash before each blank. FALSE after
// a message when a quote is left open, the name is longer than a path can
// be, what follows the name is not one or two numbers, start is above end
// or end is negative (2^63 or more).
Result parserange(Editor& ed, std::string& reply, Addr& start, Addr& end);
// Asks for a reply naming a file, of at most FILE_REPLY_MAX characters. The
// reply's result (TRUE, FALSE when empty, ABORT), or FALSE after a message
// when it is longer.
Result ask_file_reply(Editor& ed, const char* prompt, std::string& reply);
// Clears the current buffer and reads the file, or the range of it, into it.
// TRUE, FALSE (not opened, or the read failed or was stopped), or the answer
// to "Discard changes" when that was not yes. A file that exists but cannot
// be read leaves the buffer as it was (FALSE after the message).
Result readrange(Editor& ed, const std::string& name, Addr start, Addr end);
// The same from a file openread has opened, or found missing (f closed: the
// buffer becomes the empty new file f.name, and the result is FALSE).
Result readopened(Editor& ed, FileHandle& f, Addr start, Addr end);
// After the user's visit or read of the file name into the current buffer:
// when the echo line shows only the read's own progress, it names the format
// the buffer's first bytes are instead ("ELF 64-bit: structure-map shows its
// structure"). A warning or an error the read showed stays.
void read_tell_format(Editor& ed, const std::string& name);
// The long number format of the current window: the radix of every address
// typed in a reply or shown in a message.
const char* longfmt(const Editor& ed);
// A transfer's count on the echo line, unless a macro is playing.
void show_count(Editor& ed, const char* tmpl, Addr count);
// A count shown while the transfer goes on, then the keyboard asked (at the
// first point and then every so many bytes). True when Ctl-G was typed.
bool progress_point(Editor& ed, Progress& progress, const char* tmpl, Addr count, uint64_t work);
// "ERROR: Cannot access past end of file. (file size = SIZE)".
constexpr const char* MSG_PAST_END = "ERROR: Cannot access past end of file. (file size = %s)";
// The part of the path after its last ':' or '/', at most 12 characters.
std::string namefromfile(const std::string& fname);

}  // namespace zimb
