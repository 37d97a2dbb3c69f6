// Reading a file or a range of it into the current buffer, writing the buffer
// back, the grammar of a file-name reply and buffer names made from file
// names. Long transfers show their progress every 32768 bytes and stop on Ctl-G.
#include "files/file_range.h"

#include <cctype>
#include <cstring>

#include "display/row_format.h"
#include "editor.h"
#include "files/file_io.h"
#include "store/buffer.h"
#include "store/line.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* MSG_READ_PROGRESS = "Read %s bytes, Hit Ctl-G to quit.";
constexpr const char* MSG_WROTE_PROGRESS = "Wrote %s bytes, Hit Ctl-G to quit.";
constexpr const char* MSG_PAST_END = "ERROR: Cannot access past end of file. (file size = %s)";
constexpr const char* MSG_RANGE_ORDER = "ERROR: Starting address (%s) must preceede ending address (%s)";
constexpr const char* MSG_NEGATIVE = "ERROR: Addresses cannot be negative";
constexpr const char* MSG_NO_MEMORY = "ERROR: Insufficient memory, buffer set to read only";
constexpr const char* MSG_TOO_LONG = "ERROR: File longer than %s bytes, buffer has no file name";

constexpr uint32_t PROGRESS_MASK = 0x7FFF;  // progress every 32768 bytes
constexpr size_t BUFFER_NAME_MAX = 12;
constexpr uint16_t LIST_ROW_TEXT = 54;      // a listing row written as a text line

// The 32-bit number format of the current window: the radix of every address
// typed in a reply or shown in a message.
const char* longfmt(const Editor& ed) {
  const Window* w = ed.store.current_window;
  return w != nullptr && w->w_format != nullptr ? w->w_format->r_longfmt : "%lX";
}

unsigned radix_of(const char* fmt) {
  const char conv = fmt[std::strlen(fmt) - 1];
  if (conv == 'o') return 8;
  if (conv == 'u' || conv == 'd') return 10;
  return 16;
}

bool macro_playing(const Editor& ed) { return ed.macro.macro_play != MACRO_NONE; }

void show_count(Editor& ed, const char* tmpl, uint32_t count) {
  if (!macro_playing(ed)) echo_message(ed, radix_message(tmpl, longfmt(ed), count).c_str());
}

// A count shown while the transfer goes on, then the keyboard asked (at the
// first point and then every so many bytes). True when Ctl-G was typed.
bool progress_point(Editor& ed, Progress& progress, const char* tmpl, uint32_t count, uint64_t work) {
  if (!macro_playing(ed)) progress.show(tmpl, longfmt(ed), count);
  return progress.poll(work);
}

// Keeps the buffer list current when it is on screen.
void refresh_list(Editor& ed) {
  const Buffer* list = ed.store.list_buffer;
  if (list != nullptr && list->b_windows != 0 && list->b_type == BT_LIST && ed.hooks.buffers_display) {
    ed.hooks.buffers_display(ed, 0, 1, KEY_NONE);
  }
}

// Reads one number the way a formatted scan does: blanks, an optional sign,
// digits of the radix (a "0x" before hexadecimal digits is allowed). A value
// beyond 32 bits is held at 0xFFFFFFFF; a minus sign negates modulo 2^32.
bool scan_number(const std::string& s, size_t& p, unsigned radix, uint32_t& out) {
  size_t q = p;
  while (q < s.size() && std::isspace(static_cast<unsigned char>(s[q]))) ++q;
  bool negative = false;
  if (q < s.size() && (s[q] == '+' || s[q] == '-')) negative = s[q++] == '-';
  if (radix == 16 && q + 2 < s.size() && s[q] == '0' && (s[q + 1] == 'x' || s[q + 1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(s[q + 2]))) {
    q += 2;
  }
  uint64_t value = 0;
  size_t digits = 0;
  for (; q < s.size(); ++q, ++digits) {
    const unsigned char c = static_cast<unsigned char>(s[q]);
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10u;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10u;
    } else {
      break;
    }
    if (d >= radix) break;
    value = value * radix + d;
    if (value > 0xFFFFFFFFu) value = 0x100000000u;  // saturated, stays above 32 bits
  }
  if (digits == 0) return false;
  uint32_t v = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
  out = negative ? static_cast<uint32_t>(0u - v) : v;
  p = q;
  return true;
}

}  // namespace

// name [start [end]]: a run of characters without blanks, then two numbers in
// the current display's radix. An end typed with a '+' after the name is a
// length. A '+' inside the name itself does not count: POSIX names may hold one.
Result parserange(Editor& ed, std::string& reply, uint32_t& start, uint32_t& end) {
  start = WHOLE_START;
  end = WHOLE_END;
  size_t p = 0;
  while (p < reply.size() && std::isspace(static_cast<unsigned char>(reply[p]))) ++p;
  const size_t name_begin = p;
  while (p < reply.size() && !std::isspace(static_cast<unsigned char>(reply[p]))) ++p;
  const std::string name = reply.substr(name_begin, p - name_begin);
  const size_t name_end = p;
  const unsigned radix = radix_of(longfmt(ed));
  if (!name.empty() && scan_number(reply, p, radix, start)) scan_number(reply, p, radix, end);

  if (end != WHOLE_END && reply.find('+', name_end) != std::string::npos) end = start + end;
  if (start > end) {
    echo_message(ed, radix_message(MSG_RANGE_ORDER, longfmt(ed), {start, end}).c_str());
    return FALSE;
  }
  if (static_cast<int32_t>(end) < 0) {
    echo_message(ed, MSG_NEGATIVE);
    return FALSE;
  }
  reply = name;
  return TRUE;
}

std::string namefromfile(const std::string& fname) {
  const size_t sep = fname.find_last_of(":/");
  const std::string base = sep == std::string::npos ? fname : fname.substr(sep + 1);
  return base.substr(0, BUFFER_NAME_MAX);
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
int16_t read_chunks(Editor& ed, Buffer* b, FileHandle& f, uint32_t start, uint32_t end,
                    uint32_t& count, bool& out_of_memory) {
  const uint16_t capacity = ed.store.read_chunk_size;
  uint64_t pos = start;
  auto next_size = [&]() {
    const uint64_t left = end - pos;
    return static_cast<uint16_t>(left < capacity ? left : capacity);
  };
  count = 0;
  out_of_memory = false;
  if (pos >= end) return IO_END;  // an empty range reads nothing
  Progress progress(ed);
  uint32_t polled = 0;  // the count at the last poll
  Line* chunk = line_alloc(ed, next_size());
  int16_t io = IO_DONE;
  while (chunk != nullptr) {
    uint16_t got = 0;
    io = readchunk(ed, f, chunk->l_data, chunk->l_size, got);
    if (io != IO_DONE) break;
    chunk->l_used = got;
    save_chunk(b, chunk);  // numbered after the bytes read before it
    chunk = nullptr;
    count += got;
    pos += got;
    if (pos >= end) break;
    chunk = line_alloc(ed, next_size());
    if (chunk == nullptr) break;
    if ((count & PROGRESS_MASK) == 0) {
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

}  // namespace

// Reads the file, or its bytes from start up to end, into the current buffer
// at address 0. Only a read of the whole file gives the buffer the file's
// name. A read of the whole file that stops short (an error or Ctl-G) leaves
// the buffer read-only, and a file longer than the whole-file range leaves
// it without a name, so that no save can cut the file down to what was read.
Result readrange(Editor& ed, const std::string& name, uint32_t start, uint32_t end) {
  Buffer* b = ed.store.current_buffer;
  const Result cleared = buffer_clear(ed, b);
  if (cleared != TRUE) return cleared;
  b->b_header->l_addr = 0;  // what is read starts at address 0
  b->b_flags &= static_cast<uint8_t>(~(BF_CHANGED | BF_BACKUP));
  const bool whole = start == WHOLE_START && end == WHOLE_END;
  b->b_fname = whole ? name : std::string();
  b->b_filesize = 0;

  Result result = FALSE;
  FileHandle f;
  if (openread(ed, f, name) == IO_DONE) {
    const uint64_t size = filesize(f);
    b->b_filesize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    const bool too_long = whole && size > WHOLE_END;
    if (too_long) b->b_fname.clear();
    echo_message(ed, ("reading <" + name + ">").c_str());
    const uint64_t reached = seekfile(f, start);
    if (reached != start) {
      closefile(ed, f);
      echo_message(ed, radix_message(MSG_PAST_END, longfmt(ed), static_cast<uint32_t>(reached)).c_str());
    } else {
      uint32_t count = 0;
      bool out_of_memory = false;
      const int16_t io = read_chunks(ed, b, f, start, end, count, out_of_memory);
      closefile(ed, f);
      if (io == IO_END) show_count(ed, MSG_READ_PROGRESS, count);
      if (out_of_memory) {
        b->b_flags |= BF_READONLY;
        if (!macro_playing(ed)) echo_pause(ed, MSG_NO_MEMORY);
      }
      if (io == IO_FAIL && whole) b->b_flags |= BF_READONLY;
      if (too_long) echo_message(ed, radix_message(MSG_TOO_LONG, longfmt(ed), WHOLE_END).c_str());
      b->b_flags |= BF_BACKUP;
      result = io == IO_FAIL ? FALSE : TRUE;
    }
  }
  reset_windows(ed, b);
  refresh_list(ed);
  return result;
}

// Writes the current buffer from its first byte to offset start of a new
// file, at most end - start bytes; the list buffer is written as text lines
// of 54 characters. A write that fails or is stopped keeps the file as it
// was (unless it had to be written in place) and leaves b_filesize alone.
Result writerange(Editor& ed, const std::string& name, uint32_t start, uint32_t end,
                  const std::string& mode_from) {
  Buffer* b = ed.store.current_buffer;
  FileHandle f;
  if (openwrite(ed, f, name, mode_from) != IO_DONE) return FALSE;
  const uint64_t reached = seekfile(f, start);
  if (reached != start) {
    discardfile(f);
    echo_message(ed, radix_message(MSG_PAST_END, longfmt(ed), static_cast<uint32_t>(reached)).c_str());
    return FALSE;
  }
  echo_message(ed, ("writing <" + name + ">").c_str());
  const bool listing = b == ed.store.list_buffer;
  if (listing && ed.hooks.help) ed.hooks.help(ed, 0, 1, KEY_NONE);

  const uint32_t limit = end >= start ? end - start : 0;
  uint32_t count = 0;
  bool ok = true;
  Progress progress(ed);
  uint32_t polled = 0;  // the count at the last poll
  for (const Line* c = b->b_header->l_next; c != b->b_header && count < limit; c = c->l_next) {
    const uint32_t room = limit - count;
    uint8_t row[LIST_ROW_TEXT + 1];
    const uint8_t* src = c->l_data;
    uint32_t n = c->l_used;
    if (listing) {
      const uint16_t text = c->l_used < LIST_ROW_TEXT ? c->l_used : LIST_ROW_TEXT;
      std::memset(row, ' ', sizeof row);
      std::memcpy(row, c->l_data, text);
      row[LIST_ROW_TEXT] = '\n';
      src = row;
      n = sizeof row;
    }
    if (n > room) n = room;
    if (writebytes(ed, f, src, static_cast<uint16_t>(n)) != IO_DONE) {
      ok = false;
      break;
    }
    const uint32_t before = count;
    count += n;
    // Every time the count passes a multiple of 32768, whatever the chunk sizes.
    if ((count & ~PROGRESS_MASK) != (before & ~PROGRESS_MASK)) {
      const bool stop = progress_point(ed, progress, MSG_WROTE_PROGRESS, count, count - polled);
      polled = count;
      if (stop) {
        ok = false;
        break;
      }
    }
  }
  progress.finish();
  const bool in_place = writes_in_place(f);
  if (ok) {
    ok = closefile(ed, f) == IO_DONE;
  } else {
    discardfile(f);
  }
  if (ok) show_count(ed, MSG_WROTE_PROGRESS, count);
  if (ok || in_place) b->b_filesize = count;
  refresh_list(ed);
  return ok ? TRUE : FALSE;
}

}  // namespace zimb
