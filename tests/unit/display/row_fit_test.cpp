// Formats laid out for the terminal's width: the constant formats up to 80
// columns, shared laid-out records wider, paired with their entry twins, fixed
// counts taken up to a whole unit, and windows that keep their cursor and an
// aligned top when their rows change.
#include "display/row_fit.h"

#include <gtest/gtest.h>

#include "display/row_layout.h"
#include "screen_fixture.h"

namespace zimb::test {
namespace {

class RowFit : public testing::Test {
 protected:
  ScreenRig rig;
  Editor& ed = rig.ed;
};

TEST_F(RowFit, UpTo80ColumnsEveryFormatIsTheConstantOne) {
  const RowFormat* table = format_table();
  for (int cols : {80, 79}) {
    ed.term.screen_cols = static_cast<int16_t>(cols);
    for (int i = 0; i < format_count(); ++i) {
      const RowFormat* r = &table[i];
      EXPECT_EQ(fitted_format(ed, r), r) << i;
      const RowFormat* twin = r->r_type == RT_TEXT ? format_for(RT_ASCII, RS_BYTE)->r_partner : r->r_partner;
      EXPECT_EQ(entry_format(ed, r), format_is_entry(r) ? r : twin) << i;
    }
  }
  EXPECT_TRUE(ed.screen.laid_out_formats.empty());
}

TEST_F(RowFit, WiderRowsAreSharedRecordsPairedWithTheirTwins) {
  ed.term.screen_cols = 132;
  const RowFormat* hex = format_hex_bytes();
  const RowFormat* wide = fitted_format(ed, hex);
  ASSERT_NE(wide, hex);
  EXPECT_EQ(wide->r_template, hex);
  EXPECT_EQ(wide->r_type, RT_HEX);
  EXPECT_EQ(wide->r_bytes, 24);
  EXPECT_EQ(wide->r_units, 24);
  EXPECT_EQ(wide->r_align, 24);
  EXPECT_EQ(wide->r_side, 24);
  EXPECT_EQ(format_column_count(wide), 48);
  EXPECT_EQ(row_width(wide), 112);
  EXPECT_EQ(fitted_format(ed, hex), wide) << "equal layouts are one record";
  EXPECT_EQ(fitted_format(ed, wide), wide) << "a laid-out format fits as its template does";

  const RowFormat* twin = wide->r_partner;
  EXPECT_TRUE(format_is_entry(twin));
  EXPECT_EQ(twin->r_template, hex->r_partner);
  EXPECT_EQ(twin->r_bytes, 8 + 52 / 3);
  EXPECT_EQ(twin->r_align, 1);
  EXPECT_EQ(twin->r_side, 0);
  EXPECT_EQ(twin->r_partner, wide);
  EXPECT_EQ(entry_format(ed, wide), twin);
  EXPECT_EQ(fitted_format(ed, twin), twin);

  // Another width gives other records; the old one stays as it was, for a
  // window or a remembered pattern format that still points at it.
  ed.term.screen_cols = 240;
  const RowFormat* wider = fitted_format(ed, wide);
  EXPECT_EQ(wider->r_bytes, 48);
  EXPECT_EQ(wide->r_bytes, 24);
  ed.term.screen_cols = 80;
  EXPECT_EQ(fitted_format(ed, wider), hex);
  // The TEXT format of the list and help buffers stays as it is.
  ed.term.screen_cols = 240;
  EXPECT_EQ(fitted_format(ed, format_text()), format_text());
  EXPECT_EQ(entry_format(ed, format_text())->r_template, format_for(RT_ASCII, RS_BYTE)->r_partner);
}

TEST_F(RowFit, AFixedCountIsTakenUpToAWholeUnit) {
  const struct {
    uint8_t type, size;
    int asked, bytes;
  } cases[] = {
      {RT_HEX, RS_BYTE, 20, 20}, {RT_HEX, RS_WORD, 21, 22}, {RT_HEX, RS_DWORD, 21, 24},
      {RT_BINARY, RS_DWORD, 1, 4}, {RT_ASCII, RS_BYTE, 1024, 1024}, {RT_OCTAL, RS_DWORD, 20, 20},
  };
  for (int cols : {80, 240}) {
    ed.term.screen_cols = static_cast<int16_t>(cols);
    for (const auto& c : cases) {
      const RowFormat* r = fitted_format(ed, format_for(c.type, c.size), c.asked);
      EXPECT_EQ(r->r_bytes, c.bytes) << c.asked;
      EXPECT_EQ(r->r_align, c.bytes);
      EXPECT_EQ(r->r_units * r->r_unit, c.bytes);
      EXPECT_EQ(r->r_template, format_for(c.type, c.size));
    }
  }
  // A fixed count equal to the constant format's is that format at 80 columns.
  ed.term.screen_cols = 80;
  EXPECT_EQ(fitted_format(ed, format_hex_bytes(), 16), format_hex_bytes());
}

// After a change of width every window keeps its cursor, its top goes onto the
// new row grid (shift included) and the cursor stays in view.
TEST_F(RowFit, WindowsKeepTheirCursorAndAnAlignedTop) {
  Buffer* b = rig.make_buffer("main", counting(5000), 700);
  Window* top = rig.add_window(b, format_hex_bytes(), 0, 11);
  Window* bottom = rig.add_window(b, format_for(RT_HEX, RS_WORD), 12, 11);
  bottom->w_shift = 1;
  bottom->w_rowbytes = 20;
  ScreenRig::put_cursor(top, 4000);
  ScreenRig::put_cursor(bottom, 2001);
  reframe(top);
  reframe(bottom);
  struct Step {
    int cols;
    int top_bytes, bottom_bytes;
  } steps[] = {{132, 24, 20}, {240, 48, 20}, {80, 16, 20}, {100, 16, 20}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.cols);
    ed.term.screen_cols = static_cast<int16_t>(st.cols);
    fit_window_formats(ed);
    EXPECT_EQ(top->w_format->r_bytes, st.top_bytes);
    EXPECT_EQ(bottom->w_format->r_bytes, st.bottom_bytes);
    EXPECT_EQ(bottom->w_format->r_template, format_for(RT_HEX, RS_WORD));
    for (Window* w : {top, bottom}) {
      const Addr bytes = w->w_format->r_bytes;
      EXPECT_EQ((top_addr(w) - static_cast<Addr>(w->w_shift)) % bytes, 0u);
      EXPECT_GE(cursor_addr(w), top_addr(w));
      EXPECT_LT(cursor_addr(w), top_addr(w) + bytes * static_cast<Addr>(w->w_rows));
    }
    EXPECT_EQ(cursor_addr(top), 4000u);
    EXPECT_EQ(cursor_addr(bottom), 2001u);
  }
}

}  // namespace
}  // namespace zimb::test
