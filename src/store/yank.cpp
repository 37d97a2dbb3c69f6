// Yanking. The save buffer goes in by runs between progress points, one
// insert per run; another buffer goes in a chunk at a time. The keyboard is
// asked only every so many bytes (Progress counts them).
#include "store/yank.h"

#include <algorithm>
#include <vector>

#include "editor.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/byte_cursor.h"
#include "store/line.h"
#include "store/line_edit.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr size_t SAVE_RUN = BYTE_CADENCE.longest_stretch();  // most bytes between two progress points

// Inserts the bytes gathered since the last progress point.
bool flush_run(Editor& ed, std::vector<uint8_t>& run) {
  if (run.empty()) return true;
  const bool ok = line_insert_bytes(ed, run.data(), static_cast<uint32_t>(run.size())) == TRUE;
  run.clear();
  return ok;
}

}  // namespace

Result insert_save_buffer(Editor& ed, int64_t copies) {
  if (copies < 0) return FALSE;
  const Buffer* save = ed.store.save_buffer;
  const Addr size = save != nullptr ? buffer_end(save) - line_addr(save->b_header) : 0;
  if (size == 0) copies = std::min<int64_t>(copies, 1);  // one pass inserts nothing, as would any number
  const auto wanted = static_cast<Addr>(copies);
  if (size != 0 && !room_for_bytes(ed, ed.store.current_buffer, wanted > UINT64_MAX / size ? UINT64_MAX : wanted * size)) return FALSE;
  Progress progress(ed, BYTE_CADENCE);
  std::vector<uint8_t> run;
  run.reserve(SAVE_RUN);
  uint64_t unpolled = 0;  // bytes inserted since the last poll
  for (int64_t copy = 0; copy < copies; ++copy) {
    save_rewind(ed);
    Addr count = 0;
    for (int b = save_next(ed); b >= 0; b = save_next(ed), ++count) {
      run.push_back(static_cast<uint8_t>(b));
      if (!progress.cadence().at(count)) continue;
      unpolled += run.size();
      if (!flush_run(ed, run)) return FALSE;
      const char* number_format = ed.store.current_window->w_format->r_longfmt;
      progress.show("Processing at %s, Hit Ctl-G to quit.", number_format, count);
      if (progress.poll(unpolled)) return FALSE;
      unpolled = 0;
    }
    unpolled += run.size();
    if (!flush_run(ed, run)) return FALSE;
  }
  ed.store.current_window->w_flags |= WF_HARD;
  return TRUE;
}

// Progress after every chunk that ends at a point of the chunk cadence (but
// the last); the keyboard is asked at the first chunk that reaches or passes
// one and then every so many bytes.
Result insert_buffer_bytes(Editor& ed, const Buffer* source) {
  const Line* header = source->b_header;
  Progress progress(ed, CHUNK_CADENCE);
  Addr count = 0;
  uint64_t unpolled = 0;  // bytes inserted since the last poll
  for (ConstByteCursor at{header, 0}; at.settle(); at.skip_run()) {
    const uint32_t n = at.run();
    count += n;
    unpolled += n;
    if (line_insert_bytes(ed, at.data(), n) != TRUE) return FALSE;
    // The keyboard is asked once a point was passed, not only met: chunks of
    // other sizes (an edited first chunk, then the pieces of a mapping) may
    // never end on one.
    if (at.line->l_next == header || !progress.cadence().passed(count - n, count)) continue;
    const char* number_format = ed.store.current_window->w_format->r_longfmt;
    if (progress.cadence().at(count)) progress.show("Insert %s bytes, Hit Ctl-G to quit.", number_format, count);
    if (progress.poll(unpolled)) return FALSE;
    unpolled = 0;
  }
  progress.finish();
  echo_message(ed, "ok");
  return TRUE;
}

}  // namespace zimb
