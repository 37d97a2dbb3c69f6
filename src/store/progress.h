// One long operation's progress message and Ctl-G poll, shared by reads,
// writes, yanks, copies, searches, compares, splits and combines: messages
// are held back when they come faster than the eye can read, and the keyboard
// is asked only every so much work, so neither slows the operation down.
#pragma once
#include <cstdint>
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;

// Work (bytes) between two questions to the keyboard.
constexpr uint64_t PROGRESS_POLL_WORK = 64 * 1024;
// Least time between two progress messages sent to the terminal.
constexpr uint64_t PROGRESS_SEND_MS = 100;

class Progress {
 public:
  // poll_at_first: whether the first poll asks the keyboard at once. A search
  // says no: it is often quick and followed by a question (the query of a
  // replace), whose answer typed ahead must not be taken for an interruption.
  explicit Progress(Editor& ed, bool poll_at_first = true);
  // A message held back is sent, so the last value shown is the last one set.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Puts the text on the echo line now, or, when the last message went out
  // less than PROGRESS_SEND_MS ago, keeps it until the next one goes out or
  // the operation ends (finish).
  void show(const char* text);
  // The same for a message template holding one number in a radix ("%s" and
  // the print format, as radix_message takes them); a message held back is
  // not even formatted, so showing one per chunk costs nothing.
  void show(const char* tmpl, const char* number_format, Addr value);
  // Counts work done; the keyboard is asked at the first call (unless the
  // operation said otherwise) and then each time PROGRESS_POLL_WORK more has
  // been done. True when Ctl-G was typed.
  bool poll(uint64_t work);
  // Asks the keyboard now: when a key waits, every window is reframed and the
  // key read; true for Ctl-G, any other key is dropped whole.
  bool poll_now();
  // The same for a wait on a file (a FIFO without a writer or a reader, a
  // slow device): a new size of the terminal is taken first, the screen and
  // the message drawn again on it.
  bool poll_waiting();
  // Sends a message held back now. An operation that ends with a message of
  // its own calls this first, so the last progress value is not lost.
  void finish();

 private:
  bool due();

  Editor& ed_;
  bool held_ = false;
  std::string held_text_;        // the message held back, when given as text
  const char* held_tmpl_ = nullptr;  // or its template, format and number
  const char* held_format_ = nullptr;
  Addr held_value_ = 0;
  std::string shown_text_;       // the last message sent, shown again after a resize
  bool sent_ = false;
  bool polled_ = false;
  uint64_t last_send_ = 0;
  uint64_t work_since_poll_ = 0;
};

}  // namespace zimb
