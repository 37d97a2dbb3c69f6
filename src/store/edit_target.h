// What the data-entry and movement commands edit: a cursor with its digit in
// a row format over bytes that can be read, overwritten, inserted and
// deleted. The current window's buffer is one target; a pattern being typed
// on the echo line is the other, and sets itself in ed.store.edit_target
// while it is typed.
#pragma once
#include <cstdint>

#include "defs.h"
#include "store/position.h"

namespace zimb {

struct Editor;
struct RowFormat;
struct Window;

class EditTarget {
 public:
  virtual ~EditTarget() = default;

  // The window whose buffer is edited; null for a pattern.
  virtual Window* window() const = 0;
  virtual const RowFormat* format() const = 0;
  virtual void set_format(const RowFormat* format) = 0;
  virtual uint8_t swap() const = 0;  // byte order of words and double words
  virtual void set_swap(uint8_t swap) = 0;
  virtual int8_t shift() const = 0;  // the byte shift of the unit grid
  virtual void set_shift(int8_t shift) = 0;
  virtual int8_t& unitpos() = 0;     // the digit of the unit the cursor is on

  virtual Addr cursor() const = 0;
  virtual Addr base() const = 0;     // the first byte's address
  virtual Addr end() const = 0;
  // Moves the cursor as movepos does; the same result.
  virtual bool move(int64_t n, Move how, Fit fit) = 0;
  // Moves the top of what is shown the same way (on the row grid).
  virtual void move_top(int64_t n, Move how, Fit fit) = 0;
  // Keeps the cursor in view.
  virtual void reframe() = 0;
  // Asks for a redraw (WF_*): of the window's rows as they are, or after a
  // change of the bytes (the buffer is marked changed as well).
  virtual void redraw(uint8_t flags) = 0;
  virtual void changed(uint8_t flags) = 0;

  // Reads up to n bytes from the cursor on, zeroing the rest; the count read.
  virtual int read(uint8_t* out, int n) const = 0;
  // Stores n bytes at an address, short of the end; the cursor stays.
  virtual void put(Addr at, const uint8_t* bytes, int n) = 0;
  // The line editing primitives at the cursor (line_edit.h).
  virtual Result insert(Addr n, uint8_t byte) = 0;
  virtual Result remove(Addr n, bool save) = 0;
  virtual void overwrite(Addr n, uint8_t byte) = 0;
  // A deleting command starts (or goes on with) the save buffer's kill.
  virtual void kill_start() = 0;
  // The size may not change: typed data overwrites.
  virtual bool size_locked() const = 0;
  // The row and page keys move between the two patterns of a replace being
  // typed: true when they did, false for a target that has one.
  virtual bool switch_pair() = 0;
};

// The current window's buffer as a target.
class WindowTarget final : public EditTarget {
 public:
  explicit WindowTarget(Editor& ed) : ed_(ed) {}

  Window* window() const override;
  const RowFormat* format() const override;
  void set_format(const RowFormat* format) override;
  uint8_t swap() const override;
  void set_swap(uint8_t swap) override;
  int8_t shift() const override;
  void set_shift(int8_t shift) override;
  int8_t& unitpos() override;
  Addr cursor() const override;
  Addr base() const override;
  Addr end() const override;
  bool move(int64_t n, Move how, Fit fit) override;
  void move_top(int64_t n, Move how, Fit fit) override;
  void reframe() override;
  void redraw(uint8_t flags) override;
  void changed(uint8_t flags) override;
  int read(uint8_t* out, int n) const override;
  void put(Addr at, const uint8_t* bytes, int n) override;
  Result insert(Addr n, uint8_t byte) override;
  Result remove(Addr n, bool save) override;
  void overwrite(Addr n, uint8_t byte) override;
  void kill_start() override;
  bool size_locked() const override;
  bool switch_pair() override { return false; }

 private:
  Window* w() const;
  Editor& ed_;
};

// The target of the command being run: the one set in ed.store.edit_target,
// else the current window. Made where a command starts.
class CurrentTarget {
 public:
  explicit CurrentTarget(Editor& ed);
  CurrentTarget(const CurrentTarget&) = delete;
  CurrentTarget& operator=(const CurrentTarget&) = delete;
  EditTarget& operator*() const { return target_; }
  EditTarget* operator->() const { return &target_; }

 private:
  WindowTarget window_;
  EditTarget& target_;
};

}  // namespace zimb
