// Addresses past 4 GiB over a whole editor: a range read from a sparse file
// of a little over 5 GiB, a buffer given a base address there, the mode line,
// the row addresses, move-to-byte and move-to-end, show-position, search and
// typing there, and a range write back into the file at that address.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_commands_fixture.h"
#include "display/screen.h"
#include "store/line.h"
#include "store/position.h"

namespace zimb::test {
namespace {

constexpr Addr kStart = 0x140000000;  // 5 GiB: the part read starts here
constexpr Addr kLength = 0x40;
constexpr Addr kFileSize = kStart + kLength;
const std::vector<uint8_t> kKnown = {0xDE, 0xAD, 0xBE, 0xEF};  // at kStart + 0x21

// Makes a file of kFileSize bytes that takes no disk space but for the one
// block holding the known bytes.
void make_sparse_file(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kFileSize)), 0);
  ASSERT_EQ(::pwrite(fd, kKnown.data(), kKnown.size(), static_cast<off_t>(kStart + 0x21)),
            static_cast<ssize_t>(kKnown.size()));
  ::close(fd);
}

// n bytes of the file from offset at, read with pread.
std::vector<uint8_t> file_bytes(const std::string& name, Addr at, size_t n) {
  std::vector<uint8_t> out(n);
  const int fd = ::open(name.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  const ssize_t got = ::pread(fd, out.data(), n, static_cast<off_t>(at));
  EXPECT_EQ(got, static_cast<ssize_t>(n));
  ::close(fd);
  return out;
}

Addr file_size(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::stat(name.c_str(), &st), 0);
  return static_cast<Addr>(st.st_size);
}

using LargeAddress = FileCommands;

TEST_F(LargeAddress, ARangePastFourGiBIsReadShownSearchedAndWrittenBack) {
  const std::string name = dir.file("big.bin");
  make_sparse_file(name);
  std::vector<uint8_t> part(kLength, 0);
  std::copy(kKnown.begin(), kKnown.end(), part.begin() + 0x21);

  // The range reads the bytes; the file size is reported past 32 bits.
  command("Ctl-X,Ctl-R", name + " 140000000 +40").run();
  EXPECT_EQ(contents(cur()), part);
  EXPECT_EQ(cur()->b_filesize, kFileSize);

  // The buffer takes the range's address as its base (under a short name, so
  // that the mode line has room for the address).
  command("Ctl-X,Ctl-F", "part 140000000").run();
  EXPECT_EQ(cursor_addr(win()), kStart);
  EXPECT_EQ(s.row(0).substr(0, 13), "  140000000: ");
  EXPECT_EQ(s.row(2).substr(0, 16), "  140000020: 00 ");
  const int mode_row = win()->w_toprow + win()->w_rows;
  EXPECT_NE(s.row(mode_row).find("CURSOR=140000000, 1   HEX"), std::string::npos) << s.row(mode_row);

  // move-to-byte and show-position take and give the full address.
  command("Ctl-X,G", "140000022").run();
  EXPECT_EQ(cursor_addr(win()), kStart + 0x22);
  EXPECT_NE(s.row(mode_row).find("CURSOR=140000022, 1   HEX"), std::string::npos) << s.row(mode_row);
  s.keys("Ctl-X,=").run();
  EXPECT_EQ(s.echo().substr(0, 72), "Cursor: 140000022, No Mark, Buffer Size: 140000040, File Size: 140000040");

  // move-to-end lands on the end position; move-to-begining on the base.
  s.keys("Esc,>").run();
  EXPECT_EQ(cursor_addr(win()), kFileSize);

  // A search from the first byte finds the known bytes.
  s.keys("Esc,<").run();
  EXPECT_EQ(cursor_addr(win()), kStart);
  s.keys("Esc,S").type("adbeef").keys("Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 140000022");
  EXPECT_EQ(cursor_addr(win()), kStart + 0x22);

  // In decimal an address is typed and shown in decimal.
  set_mode(RT_DECIMAL);
  command("Ctl-X,G", "5368709153").run();
  EXPECT_EQ(cursor_addr(win()), kStart + 0x21);
  EXPECT_NE(s.row(mode_row).find("CURSOR=5368709153, 2   DEC"), std::string::npos) << s.row(mode_row);
  set_mode(RT_HEX);

  // Typing over a byte there, then writing the range back into the file:
  // exactly that byte changes, the file keeps its size.
  if (s.ed.store.insert_mode) s.keys("Ctl-X,Ctl-A").run();
  s.keys("1 2").run();
  part[0x21] = 0x12;
  EXPECT_EQ(contents(cur()), part);
  command("Ctl-X,Ctl-W", name + " 140000000 +40").keys("y Return").run();  // into the existing file
  EXPECT_EQ(s.echo(), "Wrote 40 bytes, Hit Ctl-G to quit.");
  EXPECT_EQ(file_size(name), kFileSize);
  EXPECT_EQ(file_bytes(name, kStart, kLength), part);
  EXPECT_EQ(file_bytes(name, kStart - 0x10, 0x10), std::vector<uint8_t>(0x10, 0));
  EXPECT_EQ(file_bytes(name, 0, 0x10), std::vector<uint8_t>(0x10, 0));
}


// The whole sparse file opens at once over its mapping: the end is past
// 5 GiB, a byte near it is shown and changed, and only its chunk is copied.
TEST_F(LargeAddress, AWholeFilePastFourGiBOpensMovesToItsEndAndTakesAChange) {
  const std::string name = dir.file("big.bin");
  make_sparse_file(name);
  s.ed.store.mapped_chunk_size = 0xE000;
  command("Ctl-X,Ctl-V", name).run();
  EXPECT_EQ(cur()->b_fname, name);
  EXPECT_EQ(buffer_end(cur()), kFileSize);
  EXPECT_EQ(s.echo(), "Read 140000040 bytes, Hit Ctl-G to quit.");

  const int mode_row = win()->w_toprow + win()->w_rows;
  s.keys("Esc,> Ctl-X,=").run();
  EXPECT_EQ(s.echo().substr(0, 72), "Cursor: 140000040, No Mark, Buffer Size: 140000040, File Size: 140000040");
  EXPECT_EQ(s.row(cursor_row(s.ed, win()) - 1).substr(0, 13), "  140000030: ");
  command("Ctl-X,G", "140000021").run();
  const int row = cursor_row(s.ed, win());
  EXPECT_EQ(s.row(row).substr(0, 25), "  140000020: 00 DE AD BE ") << s.row(row);
  s.keys("1 1").run();
  EXPECT_EQ(s.row(row).substr(0, 25), "  140000020: 00 11 AD BE ") << s.row(row);
  EXPECT_NE(s.row(mode_row).find("ZIMB *"), std::string::npos) << s.row(mode_row);

  // Records were made only where the buffer was shown, and only one has bytes of its own.
  int copied = 0;
  int records = 0;
  for (const Line* c = cur()->b_header->l_next; c != cur()->b_header; c = c->l_next) {
    records += is_gap(c) ? 0 : 1;
    copied += c->l_kind != LK_MAPPED && !is_gap(c);
  }
  EXPECT_EQ(copied, 1);
  EXPECT_LE(records, 3 * s.ed.store.gap_build_records);
}

}  // namespace
}  // namespace zimb::test
