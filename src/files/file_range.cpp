// Reading a file or a range of it into the current buffer, the grammar of a
// file-name reply and buffer names made from file names. Long transfers show
// their progress every 32768 bytes and stop on Ctl-G.
#include "files/file_range.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editor.h"
#include "files/file_io.h"
#include "files/on_disk.h"
#include "platform/file_mapping.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/buffer_cmds.h"
#include "store/buffer_list.h"
#include "store/file_chunks.h"
#include "store/line.h"
#include "store/progress.h"
#include "store/ring.h"
#include "structure/format_recognise.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* MSG_READ_PROGRESS = "Read %s bytes, Hit Ctl-G to quit.";
constexpr const char* MSG_RANGE_ORDER = "ERROR: Starting address (%s) must preceede ending address (%s)";
constexpr const char* MSG_NEGATIVE = "ERROR: Addresses cannot be negative";
constexpr const char* MSG_NO_MEMORY = "ERROR: Insufficient memory, buffer set to read only";
constexpr const char* MSG_TOO_LONG = "ERROR: File longer than %s bytes, buffer has no file name";
constexpr const char* MSG_READ_ONLY = "File is read only: ";  // REASON
constexpr const char* MSG_BAD_NUMBER = "ERROR: Bad number";
constexpr const char* MSG_OPEN_QUOTE = "ERROR: No closing quote";
constexpr const char* MSG_NAME_TOO_LONG = "ERROR: File name too long";
constexpr const char* MSG_REPLY_TOO_LONG = "ERROR: Reply too long";
// The longest name a path can be (its terminating NUL not counted).
constexpr size_t NAME_MAX_CHARS = PATH_MAX - 1;


bool macro_playing(const Editor& ed) { return ed.macro.macro_play != MACRO_NONE; }

// Reads one number of a range the way a formatted scan does: a minus sign
// negates modulo 2^64, so a negative address reads as 2^63 or more.
bool scan_number(const std::string& s, size_t& p, unsigned radix, Addr& out) {
  Addr magnitude = 0;
  bool negative = false;
  if (!scan_addr(s, p, radix, magnitude, negative)) return false;
  out = negative ? Addr{0} - magnitude : magnitude;
  return true;
}

bool is_blank_char(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads the name at the head of a reply from p on. A name in double quotes
// runs to the closing quote, a backslash there keeping the quote or
// backslash after it; any other name runs to the first blank that no
// backslash stands before, every other character (a backslash too) as
// typed, so names without blanks and quotes read as they always did. False
// when a quote is left open.
bool scan_name(const std::string& reply, size_t& p, std::string& name) {
  if (p < reply.size() && reply[p] == '"') {
    for (++p; p < reply.size(); ++p) {
      if (reply[p] == '"') {
        ++p;
        return true;
      }
      if (reply[p] == '\\' && p + 1 < reply.size() && (reply[p + 1] == '"' || reply[p + 1] == '\\')) ++p;
      name += reply[p];
    }
    return false;
  }
  for (; p < reply.size() && !is_blank_char(reply[p]); ++p) {
    if (reply[p] == '\\' && p + 1 < reply.size() && is_blank_char(reply[p + 1])) ++p;
    name += reply[p];
  }
  return true;
}

// One address of the range: a number that fills its word (a '+' may follow
// the start at once: "100+20"). False for anything else.
bool scan_range_number(const std::string& reply, size_t& p, unsigned radix, Addr& out, bool plus_may_follow) {
  if (!scan_number(reply, p, radix, out)) return false;
  return p == reply.size() || is_blank_char(reply[p]) || (plus_may_follow && reply[p] == '+');
}

bool only_blanks_from(const std::string& reply, size_t p) {
  for (; p < reply.size(); ++p)
    if (!is_blank_char(reply[p])) return false;
  return true;
}

}  // namespace

const char* longfmt(const Editor& ed) {
  const Window* w = ed.store.current_window;
  return w != nullptr && w->w_format != nullptr ? w->w_format->r_longfmt : "%lX";
}

void show_count(Editor& ed, const char* tmpl, Addr count) {
  if (!macro_playing(ed)) echo_message(ed, radix_message(tmpl, longfmt(ed), count).c_str());
}

bool progress_point(Editor& ed, Progress& progress, const char* tmpl, Addr count, uint64_t work) {
  if (!macro_playing(ed)) progress.show(tmpl, longfmt(ed), count);
  return progress.poll(work);
}

// name [start [end | +length]]: a name (see scan_name), then at most two
// numbers in the current display's radix, each a whole word. An end typed
// with a '+' is a length. A '+' inside the name itself does not count: POSIX
// names may hold one. Anything else after the name refuses the reply, so
// that a name cut at a blank never writes a file it does not name.
Result parserange(Editor& ed, std::string& reply, Addr& start, Addr& end) {
  start = WHOLE_START;
  end = WHOLE_END;
  size_t p = 0;
  while (p < reply.size() && is_blank_char(reply[p])) ++p;
  std::string name;
  if (!scan_name(reply, p, name)) {
    echo_message(ed, MSG_OPEN_QUOTE);
    return FALSE;
  }
  if (name.size() > NAME_MAX_CHARS) {
    echo_message(ed, MSG_NAME_TOO_LONG);
    return FALSE;
  }
  const size_t name_end = p;
  const unsigned radix = format_radix(longfmt(ed));
  bool end_typed = false;
  if (!only_blanks_from(reply, p)) {
    // A blank first: a number glued to a closing quote is no word of its own.
    const bool start_typed = is_blank_char(reply[p]) && scan_range_number(reply, p, radix, start, true);
    if (start_typed && !only_blanks_from(reply, p)) end_typed = scan_range_number(reply, p, radix, end, false);
    if (!start_typed || !only_blanks_from(reply, p)) {
      echo_message(ed, MSG_BAD_NUMBER);
      return FALSE;
    }
  }

  if (end != WHOLE_END && reply.find('+', name_end) != std::string::npos) end = start + end;
  // A start past the whole-file end with no end typed takes as much from
  // there as a whole-file read would: refusing it would leave no way to name
  // a base address up there without typing an end that is not used.
  if (!end_typed && start > WHOLE_END && start <= Addr{INT64_MAX})
    end = start + std::min<Addr>(WHOLE_END, Addr{INT64_MAX} - start);
  if (start > end) {
    echo_message(ed, radix_message(MSG_RANGE_ORDER, longfmt(ed), {start, end}).c_str());
    return FALSE;
  }
  if (static_cast<int64_t>(end) < 0) {
    echo_message(ed, MSG_NEGATIVE);
    return FALSE;
  }
  reply = name;
  return TRUE;
}

Result ask_file_reply(Editor& ed, const char* prompt, std::string& reply) {
  std::vector<char> field(static_cast<size_t>(FILE_REPLY_MAX) + 2);  // one over, to tell a reply too long
  const Result answer = echo_reply(ed, prompt, field.data(), static_cast<int>(field.size()));
  reply = field.data();
  if (answer != TRUE) return answer;
  if (reply.size() > static_cast<size_t>(FILE_REPLY_MAX)) {
    echo_message(ed, MSG_REPLY_TOO_LONG);
    return FALSE;
  }
  return TRUE;
}

std::string namefromfile(const std::string& fname) {
  const size_t sep = fname.find_last_of(":/");
  const std::string base = sep == std::string::npos ? fname : fname.substr(sep + 1);
  return base.substr(0, BUFFER_NAME_CHARS);
}

namespace {

// Puts every window on the buffer at its first byte, without a mark.
void reset_windows(Editor& ed, Buffer* b) {
  Line* first = b->b_header->l_next;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer != b) continue;
    w->w_topline = w->w_curline = first;
    w->w_topoff = w->w_curoff = 0;
    w->w_unitpos = 0;
    w->w_markline = nullptr;
    w->w_markoff = 0;
    w->w_flags |= WF_MODE | WF_HARD;
  }
}

// The chunks of an open file from start up to end, linked at the end of the
// buffer's ring. Returns how the reading ended: IO_END at the end of the
// file, IO_FAIL after a read error or Ctl-G, IO_DONE at the end of the range
// or when memory ran out (then out_of_memory is set).
int16_t read_chunks(Editor& ed, Buffer* b, FileHandle& f, Addr start, Addr end,
                    Addr& count, bool& out_of_memory) {
  const uint16_t capacity = ed.store.read_chunk_size;
  Addr pos = start;
  auto next_size = [&]() {
    const Addr left = end - pos;
    return static_cast<uint16_t>(left < capacity ? left : capacity);
  };
  count = 0;
  out_of_memory = false;
  if (pos >= end) return IO_END;  // an empty range reads nothing
  Progress progress(ed, FILE_CADENCE);
  Addr polled = 0;  // the count at the last poll
  Line* chunk = line_alloc(ed, b, next_size());
  int16_t io = IO_DONE;
  while (chunk != nullptr) {
    uint16_t got = 0;
    io = readchunk(ed, f, chunk->l_data, chunk->l_size, got);
    if (got > 0) {  // kept even when a stop or an error came after them
      chunk->l_used = got;
      save_chunk(b, chunk);  // numbered after the bytes read before it
      chunk = nullptr;
      count += got;
      pos += got;
    }
    if (io != IO_DONE || pos >= end) break;
    chunk = line_alloc(ed, b, next_size());
    if (chunk == nullptr) break;
    if (progress.cadence().at(count)) {
      const bool stop = progress_point(ed, progress, MSG_READ_PROGRESS, count, count - polled);
      polled = count;
      if (stop) {
        io = IO_FAIL;
        break;
      }
    }
  }
  if (chunk != nullptr) {
    line_release(chunk);  // allocated but never linked
  } else if (io == IO_DONE && pos < end) {
    out_of_memory = true;
  }
  return io;
}

// The limits of a buffer that holds a whole file: a block device keeps its
// size, and a file the user may not write is read-only, so that no edit is
// made that cannot be saved.
void limit_changes(Editor& ed, Buffer* b, FileKind kind, const std::string& name) {
  if (kind == FileKind::Device) b->b_flags |= BF_SIZELOCK;
  const int denied = write_denied(name);
  if (denied == 0 || denied == ENOENT) return;  // (gone since: a save makes it again)
  b->b_flags |= BF_READONLY;
  echo_message(ed, (std::string(MSG_READ_ONLY) + std::strerror(denied)).c_str());
}

// Seeks the file being read to a range's start. False when the start lies
// past the end of a file or device (where a seek itself would go, or on a
// device fail), or when the file cannot seek there at all.
bool reach_start(FileHandle& f, Addr start) {
  if (f.kind != FileKind::Stream && start > filesize(f)) return false;
  return seekfile(f, start) == start;
}

}  // namespace

Result readrange(Editor& ed, const std::string& name, Addr start, Addr end) {
  FileHandle f;
  if (openread(ed, f, name) == IO_FAIL) return FALSE;  // it said why; nothing is touched
  const Result read = readopened(ed, f, start, end);
  if (read == TRUE) read_tell_format(ed, name);
  return read;
}

void read_tell_format(Editor& ed, const std::string& name) {
  if (macro_playing(ed)) return;  // as the read's count is not shown
  const Buffer* b = ed.store.current_buffer;
  const Addr count = buffer_end(b) - line_addr(b->b_header);
  const std::string& shown = ed.echo.message;
  if (shown != radix_message(MSG_READ_PROGRESS, longfmt(ed), count) && shown != "reading <" + name + ">") return;
  if (const FormatEntry* format = format_recognise(ed, b)) echo_message(ed, format_notice(*format).c_str());
}

// Reads the file, or its bytes from start up to end, into the current buffer
// at address 0. Only a read of the whole file gives the buffer the file's
// name. A read of the whole file that stops short (an error or Ctl-G) leaves
// the buffer read-only, and a file longer than the whole-file range leaves
// it without a name, so that no save can cut the file down to what was read.
// A whole file the user may not write is read-only too, and a block device
// is size-locked.
Result readopened(Editor& ed, FileHandle& f, Addr start, Addr end) {
  const std::string name = f.name;
  Buffer* b = ed.store.current_buffer;
  const Result cleared = buffer_clear(ed, b);
  if (cleared != TRUE) return cleared;
  b->b_header->l_addr = 0;  // what is read starts at address 0
  b->b_flags &= static_cast<uint8_t>(~(BF_CHANGED | BF_BACKUP));
  const bool whole = start == WHOLE_START && end == WHOLE_END;
  b->b_fname = whole ? name : std::string();
  b->b_filesize = 0;
  struct stat read_st {};  // the file read: what a save compares the name with
  const bool read_known = f.fd >= 0 && ::fstat(f.fd, &read_st) == 0;

  Result result = FALSE;
  if (f.fd >= 0) {
    const Addr size = filesize(f);
    b->b_filesize = size;
    // A regular file or a block device is read through a mapping: chunks
    // over the file's own bytes, made in moments whatever its size, and no
    // whole-file limit.
    FileMapping* map = ed.store.map_files && size > start ? file_mapping_make(f.fd, size) : nullptr;
    const bool too_long = whole && size > WHOLE_END && map == nullptr;
    if (too_long) b->b_fname.clear();
    echo_message(ed, ("reading <" + name + ">").c_str());
    if (!reach_start(f, start)) {
      closefile(ed, f);
      echo_message(ed, radix_message(MSG_PAST_END, longfmt(ed), size).c_str());
    } else {
      Addr count = 0;
      bool out_of_memory = false;
      int16_t io = IO_END;
      if (map != nullptr) {
        file_mapping_ref(map);  // held while its chunks are made
        const Addr stop = whole ? size : std::min(end, size);
        out_of_memory = append_gap(ed, b, map, start, stop) != TRUE;
        if (whole) set_source(b, map);
        file_mapping_unref(map);
        count = buffer_end(b);
        if (stop > start && stop < size) io = IO_DONE;  // the range ends inside the file
      } else {
        io = read_chunks(ed, b, f, start, end, count, out_of_memory);
      }
      closefile(ed, f);
      // A read stopped short shows how far it came (an error was acknowledged).
      if (io != IO_DONE) show_count(ed, MSG_READ_PROGRESS, count);
      if (out_of_memory) {
        b->b_flags |= BF_READONLY;
        if (!macro_playing(ed)) echo_pause(ed, MSG_NO_MEMORY);
      }
      if (io == IO_FAIL && whole) b->b_flags |= BF_READONLY;
      if (whole) limit_changes(ed, b, f.kind, name);
      if (too_long) echo_message(ed, radix_message(MSG_TOO_LONG, longfmt(ed), WHOLE_END).c_str());
      b->b_flags |= BF_BACKUP;
      result = io == IO_FAIL ? FALSE : TRUE;
    }
  }
  disk_note(ed, b, read_known ? &read_st : nullptr);
  reset_windows(ed, b);
  list_refresh(ed);
  return result;
}

}  // namespace zimb
