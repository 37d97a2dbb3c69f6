// The pattern being typed as an editing target: the data-entry and movement
// commands edit the pattern's bytes (or, on the second pass of a key, its
// don't-care mask) at the pattern's own cursor, on the one row the echo line
// shows. A pattern never grows past its record's room and never reaches the
// save buffer or a buffer's history.
#pragma once
#include <cstdint>

#include "store/edit_target.h"

namespace zimb {

struct Editor;
struct Line;
struct PatternState;

class PatternTarget final : public EditTarget {
 public:
  explicit PatternTarget(Editor& ed);

  // Which record of the pair being typed the keys edit.
  enum class Record : uint8_t { PATTERN, MASK };
  void edit(Record record) { record_ = record; }

  Window* window() const override { return nullptr; }
  const RowFormat* format() const override;
  void set_format(const RowFormat* format) override;
  uint8_t swap() const override;
  void set_swap(uint8_t swap) override;
  int8_t shift() const override { return 0; }
  void set_shift(int8_t) override {}  // the pattern's units start at its first byte
  int8_t& unitpos() override;
  Addr cursor() const override;
  Addr base() const override { return 0; }
  Addr end() const override;
  bool move(int64_t n, Move how, Fit fit) override;
  void move_top(int64_t n, Move how, Fit fit) override;
  void reframe() override;
  // The prompt line is drawn anew after every key.
  void redraw(uint8_t) override {}
  void changed(uint8_t) override {}
  int read(uint8_t* out, int n) const override;
  void put(Addr at, const uint8_t* bytes, int n) override;
  Result insert(Addr n, uint8_t byte) override;
  Result remove(Addr n, bool save) override;
  void overwrite(Addr n, uint8_t byte) override;
  void kill_start() override {}
  bool size_locked() const override { return false; }
  bool switch_pair() override;

 private:
  Line* record() const;
  Editor& ed_;
  PatternState& ps_;
  Record record_ = Record::PATTERN;
};

}  // namespace zimb
