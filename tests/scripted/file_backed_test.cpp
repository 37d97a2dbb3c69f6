// Buffers read from regular files hold chunks over the file's mapping: edits
// copy only what they change, a save writes through the temporary and the
// backup as before, killed bytes outlive their buffer, a file written in
// place is read before it is overwritten, and a file another program cuts
// short while it is shown neither crashes the editor nor gets saved silently.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "file_commands_fixture.h"
#include "store/invariants.h"
#include "store/line.h"
#include "store/position.h"

namespace zimb::test {
namespace {

int mapped_chunks(const Buffer* b) {
  int n = 0;
  for (const Line* c = b->b_header->l_next; c != b->b_header; c = c->l_next) n += c->l_kind == LK_MAPPED;
  return n;
}

class FileBacked : public FileCommands {
 protected:
  std::string name;
  FileBacked() {
    s.ed.store.mapped_chunk_size = 1000;  // several chunks for 5000 bytes
    name = dir.file("data.bin");
    write_file(name, data);
  }
};

TEST_F(FileBacked, EditsCopyOnlyTheChunksTheyChangeAndSaveWithTheBackup) {
  command("Ctl-X,Ctl-V", name).run();
  EXPECT_EQ(mapped_chunks(cur()), 5);
  std::vector<uint8_t> want = data;

  s.keys("A B").run();  // digits overwrite: byte 0 becomes AB
  want[0] = 0xAB;
  command("Ctl-X,G", "800").run();  // two units inserted at 0x800, the first two filled
  s.keys("Ctl-U 2 Ctl-X,I 1 2 3 4").run();
  want.insert(want.begin() + 0x800, {0x12, 0x34});
  command("Ctl-X,G", "1000").run();
  s.keys("Ctl-U 8 Ctl-D").run();
  want.erase(want.begin() + 0x1000, want.begin() + 0x1008);
  EXPECT_EQ(contents(cur()), want);
  EXPECT_EQ(mapped_chunks(cur()), 2) << "only the chunks holding 0, 0x800 and 0x1000 are copied";
  EXPECT_EQ(check_invariants(s.ed), "");

  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(read_file(name), want);
  EXPECT_EQ(read_file(dir.file("data.bin.bak")), data);
  EXPECT_EQ(contents(cur()), want) << "the chunks still read the old file, now the backup";
  EXPECT_EQ(s.echo(), "Wrote 1382 bytes, Hit Ctl-G to quit.");
}

// A file with a second link is written in place: the chunks that read it
// (in this buffer, another one and the save buffer) get bytes of their own
// first, so nothing is overwritten before it is read.
TEST_F(FileBacked, AFileWrittenInPlaceIsReadBeforeItIsOverwritten) {
  ASSERT_EQ(::link(name.c_str(), dir.file("other").c_str()), 0);
  command("Ctl-X,Ctl-V", dir.file("other")).run();
  s.keys("Esc,. Esc,> Ctl-W").run();  // its chunks killed into the save buffer
  command("Ctl-X,B", "second").run();  // (a visit would find the buffer of its other name)
  command("Ctl-X,Ctl-R", name).run();
  command("Ctl-X,G", "10").run();
  s.keys("5 5").run();
  std::vector<uint8_t> want = data;
  want[0x10] = 0x55;
  command("Ctl-X,Ctl-W", name).run();
  EXPECT_EQ(read_file(name), want);
  EXPECT_EQ(read_file(dir.file("other")), want) << "written in place";
  EXPECT_EQ(contents(cur()), want);
  EXPECT_EQ(mapped_chunks(cur()), 0);
  EXPECT_EQ(contents(s.ed.store.save_buffer), data);
  EXPECT_EQ(mapped_chunks(s.ed.store.save_buffer), 0);
}

// Bytes killed into the save buffer keep reading their file after the buffer
// they came from is gone and the file replaced.
TEST_F(FileBacked, KilledBytesOutliveTheirBufferAndFile) {
  command("Ctl-X,Ctl-V", name).run();
  Buffer* first = cur();
  command("Ctl-X,G", "100").run();
  s.keys("Esc,.").run();
  command("Ctl-X,G", "1100").run();
  s.keys("Ctl-W").run();
  EXPECT_GT(mapped_chunks(s.ed.store.save_buffer), 0);

  write_file(dir.file("empty.bin"), {});
  command("Ctl-X,Ctl-V", dir.file("empty.bin")).run();
  ASSERT_NE(cur(), first);
  command("Ctl-X,K", "data.bin").keys("y Return").run();
  ASSERT_EQ(::unlink(name.c_str()), 0);
  write_file(name, pattern_bytes(5000, 9));

  s.keys("Ctl-Y").run();
  EXPECT_EQ(contents(cur()), slice(data, 0x100, 0x1100));
  EXPECT_EQ(check_invariants(s.ed), "");
}

// Another program cuts the file short while it is shown: the lost bytes read
// as 0 with a message, and a save asks first; no leaves the file alone and
// the buffer changed.
TEST_F(FileBacked, AFileCutShortWhileShownIsNotSavedSilently) {
  command("Ctl-X,Ctl-V", name).run();
  ASSERT_EQ(::truncate(name.c_str(), 0), 0);
  s.keys("Esc,>").run();
  EXPECT_EQ(s.echo(), "ERROR: File shrank on disk, its lost bytes read as 0");
  s.keys("7 7").run();  // at the end: a byte more
  s.machine.clear_output();
  s.keys("Ctl-X,Ctl-S n Return").run();
  EXPECT_NE(s.machine.output().find("File " + name + " changed on disk since it was read"),
            std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_FALSE(file_exists(dir.file("data.bin.bak")));
  EXPECT_NE(cur()->b_flags & BF_CHANGED, 0);

  s.keys("Ctl-X,Ctl-S y Return").run();
  EXPECT_EQ(read_file(name), contents(cur()));
  EXPECT_EQ(read_file(name).size(), data.size() + 1);
  EXPECT_EQ(cur()->b_flags & BF_CHANGED, 0);
}

// Running out of memory while chunks are made leaves the buffer flagged as
// cut short, with what was made; while a chunk is copied, the edit fails.
// Without room for the one record that stands for the file the read is cut
// short; with it, the file is read whole even when the screen cannot have
// the records it shows: that is said, and nothing is lost.
TEST_F(FileBacked, RunningOutOfMemoryIsReported) {
  s.ed.store.alloc_budget = 2;
  command("Ctl-X,Ctl-V", name).keys("Ctl-G Ctl-G").run();
  EXPECT_EQ(buffer_end(cur()), 0u);
  EXPECT_NE(cur()->b_flags & BF_TRUNCATED, 0);
  EXPECT_EQ(check_invariants(s.ed), "");

  write_file(dir.file("again.bin"), data);
  s.ed.store.alloc_budget = 3;
  command("Ctl-X,Ctl-V", dir.file("again.bin")).keys("Ctl-G Ctl-G").run();  // the screen's records: refused
  EXPECT_EQ(buffer_end(cur()), data.size());
  EXPECT_EQ(cur()->b_flags & BF_TRUNCATED, 0);
  EXPECT_EQ(mapped_chunks(cur()), 0);
  EXPECT_EQ(contents(cur()), data);
  EXPECT_EQ(check_invariants(s.ed), "");
  s.ed.store.alloc_budget = -1;
  s.keys("Ctl-L Esc,>").run();
  EXPECT_EQ(cursor_addr(win()), data.size());
  EXPECT_GT(mapped_chunks(cur()), 0);  // the screen has its records now
  EXPECT_EQ(check_invariants(s.ed), "");

  s.ed.store.alloc_budget = -1;
  write_file(dir.file("copy.bin"), data);
  command("Ctl-X,Ctl-V", dir.file("copy.bin")).run();
  EXPECT_EQ(contents(cur()), data);
  s.ed.store.alloc_budget = 0;
  s.keys("4 2 Ctl-G").run();
  EXPECT_EQ(contents(cur()), data);
  s.ed.store.alloc_budget = -1;
  EXPECT_EQ(check_invariants(s.ed), "");
}

// A save writes the runs whose records were never made straight from the
// file, without making them: after a change at the start of a large file and
// a save, the file is right and the records are still only the shown ones.
TEST_F(FileBacked, ASaveMakesNoRecordsForWhatWasNeverShown) {
  std::vector<uint8_t> big(1 << 20);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  const std::string large = dir.file("large.bin");
  write_file(large, big);
  command("Ctl-X,Ctl-V", large).run();
  s.keys("Ctl-X,Ctl-A F F Ctl-X,Ctl-S").run();
  big[0] = 0xFF;
  EXPECT_EQ(read_file(large), big);
  int records = 0;
  bool gap = false;
  for (const Line* c = cur()->b_header->l_next; c != cur()->b_header; c = c->l_next) {
    records += is_gap(c) ? 0 : 1;
    gap = gap || is_gap(c);
  }
  EXPECT_TRUE(gap);
  EXPECT_LE(records, 2 * s.ed.store.gap_build_records);
  EXPECT_EQ(check_invariants(s.ed), "");
}

// A search reads the runs it passes through the file without making their
// records: only where it finds the pattern (here across two pieces of the
// file, near the end) are records made; a search that finds nothing more
// makes none.
TEST_F(FileBacked, ASearchMakesRecordsOnlyWhereItFindsThePattern) {
  std::vector<uint8_t> big(1 << 20, 0x11);
  const std::vector<uint8_t> marker = {0xFA, 0xCE, 0xB0, 0x0C};
  const size_t at = 900 * 1000 - 2;
  std::copy(marker.begin(), marker.end(), big.begin() + static_cast<long>(at));
  const std::string large = dir.file("large.bin");
  write_file(large, big);
  command("Ctl-X,Ctl-V", large).run();
  auto records = [&] {
    int n = 0;
    for (const Line* c = cur()->b_header->l_next; c != cur()->b_header; c = c->l_next) n += is_gap(c) ? 0 : 1;
    return n;
  };
  s.keys("Esc,S").type("FACEB00C").keys("Return").run();
  EXPECT_EQ(cursor_addr(win()), at) << s.echo();
  EXPECT_LE(records(), 3 * s.ed.store.gap_build_records);
  const int made = records();
  s.keys("Ctl-F Ctl-F Esc,S Return").run();  // again, from past the match: no other
  EXPECT_EQ(cursor_addr(win()), at + 1) << s.echo();
  EXPECT_EQ(records(), made);

  // Backwards from the end the same: a hit makes records only there.
  write_file(dir.file("again.bin"), big);
  command("Ctl-X,Ctl-V", dir.file("again.bin")).run();
  s.keys("Esc,>").run();
  const int at_end = records();
  s.keys("Esc,R").type("FACEB00C").keys("Return").run();
  EXPECT_EQ(cursor_addr(win()), at) << s.echo();
  EXPECT_LE(records(), at_end + 2 * s.ed.store.gap_build_records);
  s.keys("Esc,R Return").run();  // again: nothing before it
  EXPECT_EQ(cursor_addr(win()), at) << s.echo();
  EXPECT_LE(records(), at_end + 2 * s.ed.store.gap_build_records);
  EXPECT_EQ(check_invariants(s.ed), "");
}

TEST_F(FileBacked, AnEmptyFileAndAFileVisitedTwice) {
  write_file(dir.file("empty.bin"), {});
  command("Ctl-X,Ctl-V", dir.file("empty.bin")).run();
  EXPECT_TRUE(contents(cur()).empty());

  command("Ctl-X,Ctl-V", name).run();
  Buffer* a = cur();
  command("Ctl-X,Ctl-R", name).run();  // the same file again, into the same buffer
  EXPECT_EQ(contents(a), data);
  s.keys("F F Ctl-X,Ctl-S").run();
  std::vector<uint8_t> want = data;
  want[0] = 0xFF;
  EXPECT_EQ(read_file(name), want);
  EXPECT_EQ(check_invariants(s.ed), "");
}


// A search reads file-backed chunks through the file: a match across a chunk
// end is found forward and backward, and after the file was cut short the
// scan reads what the mapping shows.
TEST_F(FileBacked, SearchFindsAMatchAcrossChunksOfTheFile) {
  std::vector<uint8_t> bytes = data;
  const std::vector<uint8_t> marker = {0xFA, 0xCE, 0xB0, 0x0C};
  std::copy(marker.begin(), marker.end(), bytes.begin() + 998);  // across the chunk end at 1000
  write_file(name, bytes);
  command("Ctl-X,Ctl-V", name).run();
  s.keys("Esc,S").type("FACEB00C").keys("Return").run();
  EXPECT_EQ(cursor_addr(win()), 998u) << s.echo();
  s.keys("Esc,>").keys("Esc,R").type("FACEB00C").keys("Return").run();
  EXPECT_EQ(cursor_addr(win()), 998u) << s.echo();

  ASSERT_EQ(::truncate(name.c_str(), 0), 0);
  s.keys("Esc,<").keys("Esc,S").type("FACEB00C").keys("Return").run();
  EXPECT_EQ(cursor_addr(win()), 0u);
  EXPECT_EQ(s.echo(), "ERROR: File shrank on disk, its lost bytes read as 0");
}

}  // namespace
}  // namespace zimb::test
