// The services of the old console world that the editor is written against:
// DOS console I/O, BIOS video and model byte, the Wang ROM, configuration block,
// screen memory and control port. term/ reaches the console only through this.
#pragma once
#include <poll.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bracketed_paste.h"

namespace zimb {

// Where interrupt 88h (AL = 1) leaves the Wang configuration block: ES:BX.
struct FarPointer {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

class Machine {
 public:
  virtual ~Machine() = default;

  // DOS interrupt 21h.
  virtual void dos_direct_output(uint8_t byte) = 0;  // 06h, DL = byte (never 0FFh)
  virtual uint8_t dos_direct_input() = 0;            // 06h, DL = 0FFh: waiting byte or 0
  virtual uint8_t dos_input_no_echo() = 0;           // 07h: waits for a byte
  // 0Bh: true when a byte is waiting, the 00h lead of a PC key included (which
  // 06h cannot tell from "nothing waiting").
  virtual bool dos_input_status() = 0;
  virtual void dos_set_break_check(bool on) = 0;     // 33h/01h
  // 44h/02h on handle 0, one byte: false when the call fails (byte untouched).
  virtual bool dos_ioctl_receive(uint8_t& byte) = 0;

  // BIOS interrupt 10h, page 0.
  virtual void bios_set_cursor(uint8_t row, uint8_t col) = 0;        // 02h
  virtual void bios_read_cursor(uint8_t& row, uint8_t& col) = 0;     // 03h
  virtual void bios_write_char_attr(uint8_t ch, uint8_t attr) = 0;   // 09h, CX = 1
  virtual void bios_teletype(uint8_t ch) = 0;                        // 0Eh

  // Memory reads: the BIOS model byte at F000:FFFE, the Wang ROM at FC00:3FC2,
  // and the Wang configuration block wherever interrupt 88h points.
  virtual uint8_t peek(uint16_t segment, uint16_t offset) = 0;
  virtual FarPointer wang_config_block() = 0;  // interrupt 88h, AL = 1

  // Wang screen memory (segment F000h; byte offset (r * 80 + c) * 2) and ports.
  virtual void screen_memory_write(uint16_t offset, uint16_t cell) = 0;
  virtual void port_write(uint16_t port, uint8_t value) = 0;

  // Host service with no DOS counterpart: send buffered output to the screen.
  virtual void flush() = 0;

  // Host service: the size of the console's screen. A console on a terminal
  // takes the terminal's size (never less than 80x25); the Wang consoles keep
  // their 80x25 screen memory.
  virtual void screen_size(int& rows, int& cols) {
    rows = 25;
    cols = 80;
  }

  // Host service: whether the console shows colours (the terminal has them
  // and the user has not turned them off). None unless the host says so.
  virtual bool has_colors() { return false; }

  // Host service beside function 07h: waits until a key is ready (true) or
  // the screen changed its size (false, once per change; screen_size then
  // tells the new size and the screen is blank until the editor redraws),
  // or a watched file changed (false, with take_file_changes not empty).
  virtual bool await_input() { return true; }

  // Host service: watches the file at path (its bytes and attributes, and
  // its name in its directory: replaced, moved or removed, or made when it
  // was not there) for another program's changes. An id, or -1 when the
  // file cannot be watched.
  virtual int watch_file(const std::string& path) {
    (void)path;
    return -1;
  }
  virtual void unwatch_file(int id) { (void)id; }
  // The watches that saw something since the key wait last said so, each
  // once; empty when the key wait returned for any other reason.
  virtual std::vector<int> take_file_changes() { return {}; }
  // Host service for the waits that are not key waits (a FIFO, a slow
  // device, a long operation): true once when the screen took the terminal's
  // new size meanwhile, as await_input's false (screen_size tells the size;
  // the screen is blank until the editor redraws). Keys stay where they are.
  virtual bool take_new_size() { return false; }
  // Host service for those waits on a stream: sleeps until fd is ready for
  // `events` (poll's), a key comes, or the terminal changed size or was taken
  // back after a stop; the caller then looks at each. Typed keys are kept.
  // By default the sleep ends after a tenth of a second at most.
  virtual void await_ready(int fd, short events) {
    struct pollfd ready {fd, events, 0};
    (void)::poll(&ready, 1, 100);
  }

  // Host service: gives the terminal back to the shell that started the
  // editor (its own modes, its own screen) and stops the program as the
  // shell's Ctl-Z would; when the shell continues it, the terminal is taken
  // back and the screen drawn again. False when there is no shell to stop
  // for (nothing stopped); the caller redraws the screen either way.
  virtual bool suspend_job() { return false; }

  // Host service beside the key bytes: the text of the paste whose
  // PASTE_KEY_BYTES were the last bytes read. The terminal's bracketed paste
  // has no DOS counterpart, and its text must not pass as typed keys, which
  // would run commands; pastes are kept in order, one per PASTE_KEY_BYTES.
  virtual Paste take_paste() { return {}; }

  // Host service: a monotonic clock in milliseconds, for throttling progress
  // messages to what the eye can read.
  virtual uint64_t clock_ms() = 0;

  // Synchronous process spawn: runs the program (the command interpreter) at
  // `path` (used as given, never through a shell) with the terminal handed
  // over to it in its normal modes, and waits for it to end. child_env holds
  // "NAME=value" entries that the child gets in place of (or beside) the
  // editor's own; the editor's environment is never changed. Returns the exit
  // status (128 + the signal number when a signal ended it), or -1 when the
  // program could not be started. The caller redraws the screen.
  virtual int run_program(const char* path, const std::vector<std::string>& child_env = {}) {
    (void)path;
    (void)child_env;
    return -1;
  }
};

}  // namespace zimb
