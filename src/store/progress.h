// One long operation's progress message and Ctl-G poll, shared by reads,
// writes, yanks, copies, searches, compares, splits and combines: messages
// are held back when they come faster than the eye can read, and the keyboard
// is asked only every so much work, so neither slows the operation down.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "defs.h"

namespace zimb {

struct Editor;

// Work (bytes) between two questions to the keyboard.
constexpr uint64_t PROGRESS_POLL_WORK = 64 * 1024;
// Least time between two progress messages sent to the terminal.
constexpr uint64_t PROGRESS_SEND_MS = 100;

// Where an operation's count has its progress points: at the counts whose
// bits under the mask are all clear. The operation names its cadence once
// and asks it where the points are, so no loop does the bit arithmetic.
class ProgressCadence {
 public:
  explicit constexpr ProgressCadence(Addr mask) : mask_(mask) {}

  // True when count is a progress point.
  constexpr bool at(Addr count) const { return (count & mask_) == 0; }
  // The first point at or after count (count when it is one): the lowest
  // number above count - 1 with no bit under the mask. The bits of count - 1
  // below its highest one under the mask are all set first, so that adding
  // one carries past it.
  constexpr Addr next_from(Addr count) const {
    Addr below = count - 1;
    const Addr over = below & mask_;
    if (over != 0) below |= (std::bit_floor(over) << 1) - 1;
    return ((below | mask_) + 1) & ~mask_;
  }
  // The last point at or below count: count's bits under the mask cleared;
  // when that drops one of them above a bit the mask leaves free, the free
  // bits below it set instead.
  constexpr Addr last_to(Addr count) const {
    const Addr over = count & mask_;
    if (over == 0) return count;
    const Addr top = std::bit_floor(over);
    return (count & ~(top | (top - 1))) | (~mask_ & (top - 1));
  }
  // The last point in [lo, hi), if any.
  constexpr bool last_in(Addr lo, Addr hi, Addr& point) const {
    if (hi <= lo || last_to(hi - 1) < lo) return false;
    point = last_to(hi - 1);
    return true;
  }
  // True when a point lies in (before, after]: the count passed one.
  constexpr bool passed(Addr before, Addr after) const { return after > before && last_to(after) > before; }
  // The most counts from just after one point up to and including the next.
  constexpr Addr longest_stretch() const {
    Addr period = 1;  // the points repeat past the mask's highest bit
    while (period <= mask_) period <<= 1;
    Addr longest = 0;
    for (Addr p = 0; p < period;) {
      const Addr q = next_from(p + 1);
      longest = std::max(longest, q - p);
      p = q;
    }
    return longest;
  }

 private:
  Addr mask_;
};

// Byte-by-byte work: twice in every 1024 counts (0, 256, 1024, 1280 ...).
constexpr ProgressCadence BYTE_CADENCE{0x2FF};
// A buffer copied a chunk at a time: every 2048 bytes.
constexpr ProgressCadence CHUNK_CADENCE{0x7FF};
// Files read and written: every 32768 bytes.
constexpr ProgressCadence FILE_CADENCE{0x7FFF};
// Operations that show progress at every step they take.
constexpr ProgressCadence EVERY_STEP{0};

class Progress {
 public:
  // poll_at_first: whether the first poll asks the keyboard at once. A search
  // says no: it is often quick and followed by a question (the query of a
  // replace), whose answer typed ahead must not be taken for an interruption.
  explicit Progress(Editor& ed, bool poll_at_first = true);
  // The same for an operation that shows its count at the points of a cadence.
  Progress(Editor& ed, ProgressCadence cadence, bool poll_at_first = true);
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
  // Where the operation's progress points are.
  const ProgressCadence& cadence() const { return cadence_; }
  // Sends a message held back now. An operation that ends with a message of
  // its own calls this first, so the last progress value is not lost.
  void finish();

 private:
  bool due();

  Editor& ed_;
  ProgressCadence cadence_;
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
