// The file commands over a whole editor, on files in a scratch directory:
// reading whole files and ranges in each radix, visiting and viewing, the
// buffer-name clash, writing, saving with a backup and base addresses.
#include <climits>
#include <filesystem>

#include "file_commands_fixture.h"
#include "files/file_range.h"
#include "store/line.h"
#include "store/position.h"

namespace zimb::test {
namespace {

// Drives the file commands through typed keys on a scripted editor, then checks the buffer's bytes
// and flags, the files in the scratch directory and the echo line. The fixture's 5000 bytes make
// one full chunk and a second of 904, so whole reads cross a chunk border. Steps within a test
// build on each other: the buffer, its flags and the window's radix carry over from one command to
// the next. Edits are mostly made by poke and append, which set BF_CHANGED themselves, because
// several save checks depend on that flag.
TEST_F(FileCommands, FileReadWholeFileTakesTheNameAsTyped) {
  const std::string name = dir.file("Data.BIN");
  write_file(name, data);
  command("Ctl-X,Ctl-R", name).run();
  EXPECT_EQ(contents(cur()), data);
  EXPECT_EQ(cur()->b_header->l_next->l_used, 4096);
  EXPECT_EQ(line_addr(cur()->b_header->l_next->l_next), 4096u);
  EXPECT_EQ(cur()->b_fname, name);
  EXPECT_EQ(cur()->b_bname, "main");
  EXPECT_EQ(cur()->b_filesize, 5000u);
  EXPECT_EQ(cur()->b_flags, BF_BACKUP);
  EXPECT_EQ(s.echo(), "Read 1388 bytes, Hit Ctl-G to quit.");
  EXPECT_EQ(win()->w_curline, cur()->b_header->l_next);
  EXPECT_EQ(cursor_addr(win()), 0u);
}

// Addresses are typed in the window's radix; a range gives no file name, and
// only a range that reaches the end of the file reports the count read.
TEST(FileRanges, ReadsInEachRadix) {
  TempDir dir;
  const std::string name = dir.file("data.bin");
  const auto data = pattern_bytes(5000);
  write_file(name, data);
  const struct {
    uint8_t mode;
    const char* range;
    size_t from, to;
    const char* message;  // null: the read stops inside the file, "reading <name>" stays
  } cases[] = {
      {RT_HEX, " 100 +20", 0x100, 0x120, nullptr},
      {RT_HEX, " 100+20", 0x100, 0x120, nullptr},
      {RT_OCTAL, " 400 440", 256, 288, nullptr},
      {RT_DECIMAL, " 256 +32", 256, 288, nullptr},
      {RT_HEX, " 1000 100000", 4096, 5000, "Read 388 bytes, Hit Ctl-G to quit."},
      {RT_OCTAL, " 10000", 4096, 5000, "Read 1610 bytes, Hit Ctl-G to quit."},
      {RT_DECIMAL, " 4096 999999", 4096, 5000, "Read 904 bytes, Hit Ctl-G to quit."},
      {RT_HEX, " 10 10", 0, 0, "Read 0 bytes, Hit Ctl-G to quit."},
      {RT_HEX, " 2000", 0, 0, "ERROR: Cannot access past end of file. (file size = 1388)"},
  };
  for (const auto& c : cases) {
    ScriptedEditor s;
    s.ed.store.current_window->w_format = format_for(c.mode, RS_BYTE);
    s.keys("Ctl-X,Ctl-R").type(name + c.range).keys("Return").run();
    const Buffer* b = s.ed.store.current_buffer;
    EXPECT_EQ(contents(b), slice(data, c.from, c.to)) << c.range;
    EXPECT_EQ(b->b_fname, "") << c.range;
    EXPECT_EQ(b->b_filesize, 5000u) << c.range;
    EXPECT_EQ(s.echo(), c.message ? c.message : "reading <" + name + ">") << c.range;
  }
}

// A range leaves the buffer without a file name, so saving 16 bytes (hex 10) cannot replace the
// 5000-byte file they came from.
TEST_F(FileCommands, ARangeBufferCannotBeSaved) {
  write_file(dir.file("d"), data);
  command("Ctl-X,Ctl-R", dir.file("d") + " 0 10").run();
  // Marks the buffer changed; a save of an unchanged buffer writes nothing, so the file would
  // survive without the missing name mattering.
  poke(0, 0xFF);
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(s.echo(), "ERROR: No file name");
  EXPECT_EQ(read_file(dir.file("d")), data);
}

TEST_F(FileCommands, RefusedRangeLeavesTheBufferAlone) {
  write_file(dir.file("d"), data);
  command("Ctl-X,Ctl-R", dir.file("d")).run();
  set_mode(RT_DECIMAL);
  command("Ctl-X,Ctl-R", dir.file("d") + " 200 100").run();
  EXPECT_EQ(s.echo(), "ERROR: Starting address (200) must preceede ending address (100)");
  // The old bytes and name are still there, so the range is refused before the buffer is emptied
  // for the new read.
  EXPECT_EQ(contents(cur()), data);
  EXPECT_EQ(cur()->b_fname, dir.file("d"));
}

// A name that does not exist gives an empty buffer bearing it (a new file);
// a read-only buffer can be read into and stays read-only.
TEST_F(FileCommands, MissingFileAndReadOnlyBuffer) {
  command("Ctl-X,Ctl-V", dir.file("new.bin")).run();
  EXPECT_EQ(cur()->b_bname, "new.bin");
  EXPECT_EQ(cur()->b_fname, dir.file("new.bin"));
  EXPECT_TRUE(contents(cur()).empty());
  // There is no file on disk yet, so the first save owes no backup.
  EXPECT_EQ(cur()->b_flags & BF_BACKUP, 0);

  write_file(dir.file("d"), data);
  EXPECT_EQ(readrange(s.ed, dir.file("d"), 0x10, 0x10), TRUE);  // an empty range reads nothing
  // With a range, a missing file is a failure, unlike the visit above, which turned a missing name
  // into a new empty buffer.
  EXPECT_EQ(readrange(s.ed, dir.file("absent"), 0, 0x10), FALSE);
  s.run();
  EXPECT_TRUE(contents(cur()).empty());
  // Read-only bars edits, not reading a file into the buffer; the flag must also outlive the read.
  cur()->b_flags |= BF_READONLY;
  command("Ctl-X,Ctl-R", dir.file("d")).run();
  EXPECT_EQ(contents(cur()), data);
  EXPECT_NE(cur()->b_flags & BF_READONLY, 0);
}

TEST_F(FileCommands, VisitMakesABufferPerFileAndReturnsToAnOldOne) {
  write_file(dir.file("a.bin"), data);
  write_file(dir.file("b.bin"), pattern_bytes(10, 1));
  command("Ctl-X,Ctl-V", dir.file("a.bin")).run();
  Buffer* a = cur();
  EXPECT_EQ(a->b_bname, "a.bin");
  EXPECT_EQ(contents(a), data);
  EXPECT_EQ(s.ed.store.buffer_list, a);
  // Moves the window's cursor directly; the first chunk starts at address 0, so offset 5 is also
  // address 5.
  win()->w_curoff = 5;

  command("Ctl-X,Ctl-V", dir.file("b.bin")).run();
  EXPECT_EQ(cur()->b_bname, "b.bin");
  // Leaving a.bin drops its window count to 0 and stores the window's cursor offset in the buffer,
  // from where the next visit restores it.
  EXPECT_EQ(a->b_windows, 0);
  EXPECT_EQ(a->b_curoff, 5);

  command("Ctl-X,Ctl-V", dir.file("a.bin")).run();
  EXPECT_EQ(cur(), a);
  EXPECT_EQ(s.echo(), "ERROR: Old buffer");
  EXPECT_EQ(cursor_addr(win()), 5u);
  EXPECT_EQ(buffer_count(), 4);  // a.bin, b.bin, main, save-buffer
}

TEST_F(FileCommands, ViewIsReadOnlyAndRefusesAFileWithABuffer) {
  write_file(dir.file("a.bin"), data);
  command("Ctl-X,V", dir.file("a.bin")).run();
  EXPECT_EQ(cur()->b_bname, "a.bin");
  EXPECT_NE(cur()->b_flags & BF_READONLY, 0);
  s.keys("Ctl-D").run();
  EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified");

  // Goes back to main while a.bin keeps its buffer, so the second view meets an existing one.
  // Visiting would switch to it; viewing must refuse and leave main current and writable.
  ASSERT_EQ(use_buffer(s.ed, "main"), TRUE);
  command("Ctl-X,V", dir.file("a.bin")).run();
  EXPECT_EQ(s.echo(), "ERROR: Buffer exists");
  EXPECT_EQ(cur()->b_bname, "main");
  EXPECT_EQ(cur()->b_flags & BF_READONLY, 0);
}

// A second file of the same base name asks for another buffer name; an empty
// answer hands the old buffer over to the new file; Ctl-G changes nothing.
TEST_F(FileCommands, BufferNameClashAsks) {
  // Separate directories let three files share the base name data.bin, from which the buffer name
  // is taken.
  for (const char* d : {"d1", "d2", "d3"}) std::filesystem::create_directory(dir.file(d));
  write_file(dir.file("d1/data.bin"), pattern_bytes(10, 1));
  write_file(dir.file("d2/data.bin"), pattern_bytes(10, 2));
  write_file(dir.file("d3/data.bin"), pattern_bytes(10, 3));
  command("Ctl-X,Ctl-V", dir.file("d1/data.bin")).run();
  Buffer* first = cur();

  // Drops the earlier output, so the prompt found below must come from this visit.
  s.machine.clear_output();
  command("Ctl-X,Ctl-V", dir.file("d2/data.bin")).type("other").keys("Return").run();
  EXPECT_NE(s.machine.output().find("Buffer name: "), std::string::npos);
  EXPECT_EQ(cur()->b_bname, "other");
  EXPECT_EQ(contents(cur()), pattern_bytes(10, 2));

  command("Ctl-X,Ctl-V", dir.file("d3/data.bin")).keys("Ctl-G").run();
  EXPECT_EQ(cur()->b_bname, "other");
  EXPECT_EQ(first->b_fname, dir.file("d1/data.bin"));

  command("Ctl-X,Ctl-V", dir.file("d3/data.bin")).keys("Return").run();
  EXPECT_EQ(cur(), first);
  EXPECT_EQ(first->b_fname, dir.file("d3/data.bin"));
  EXPECT_EQ(contents(first), pattern_bytes(10, 3));
  // The four are data.bin, other, main and save-buffer: neither the cancelled visit nor the
  // takeover added one.
  EXPECT_EQ(buffer_count(), 4);
}

TEST_F(FileCommands, WriteNamesTheBufferAndWritesRangesAtTheirOffset) {
  write_file(dir.file("in.bin"), data);
  command("Ctl-X,Ctl-R", dir.file("in.bin")).run();
  // Sets BF_CHANGED, so the flag check below shows that the write clears it, and makes the buffer
  // differ from in.bin, which must stay as it was.
  poke(1, 0xEE);
  command("Ctl-X,Ctl-W", dir.file("out.bin")).run();
  EXPECT_EQ(read_file(dir.file("out.bin")), contents(cur()));
  EXPECT_EQ(s.echo(), "Wrote 1388 bytes, Hit Ctl-G to quit.");
  EXPECT_EQ(cur()->b_fname, dir.file("out.bin"));
  EXPECT_EQ(cur()->b_flags & (BF_CHANGED | BF_BACKUP), 0);
  EXPECT_EQ(read_file(dir.file("in.bin")), data);

  // In octal, 20 is offset 16 and +10 is 8 bytes. The new file is therefore 24 bytes long: 16
  // zeros ahead of the buffer's first 8 bytes.
  set_mode(RT_OCTAL);
  command("Ctl-X,Ctl-W", dir.file("part.bin") + " 20 +10").run();
  std::vector<uint8_t> expected(16, 0);
  const auto head = slice(contents(cur()), 0, 8);
  expected.insert(expected.end(), head.begin(), head.end());
  EXPECT_EQ(read_file(dir.file("part.bin")), expected);
  EXPECT_EQ(s.echo(), "Wrote 10 bytes, Hit Ctl-G to quit.");
  // The buffer's file size becomes the 8 bytes written, not the 24 the file now holds.
  EXPECT_EQ(cur()->b_filesize, 8u);
}

// A name is taken whole: past 79 characters, with blanks in quotes or behind
// a backslash; a reply whose rest is no range is refused and writes nothing,
// nor does one longer than a path can be.
TEST_F(FileCommands, FileNamesAreTakenWholeAndARangeMustBeNumbers) {
  write_file(dir.file("in.bin"), data);
  write_file(dir.file("my"), {1, 2, 3});
  command("Ctl-X,Ctl-R", dir.file("in.bin")).run();
  command("Ctl-X,Ctl-W", dir.file("my") + " backup.bin").run();
  EXPECT_EQ(s.echo(), "ERROR: Bad number");
  EXPECT_EQ(read_file(dir.file("my")), (std::vector<uint8_t>{1, 2, 3})) << "no write at offset BAC";
  EXPECT_EQ(cur()->b_fname, dir.file("in.bin"));

  command("Ctl-X,Ctl-W", "\"" + dir.file("my backup.bin") + "\" 0 +10").run();
  EXPECT_EQ(read_file(dir.file("my backup.bin")), slice(data, 0, 16));
  EXPECT_EQ(read_file(dir.file("my")), (std::vector<uint8_t>{1, 2, 3}));
  command("Ctl-X,Ctl-W", dir.file("my\\ copy.bin")).run();
  EXPECT_EQ(read_file(dir.file("my copy.bin")), data);
  EXPECT_EQ(cur()->b_fname, dir.file("my copy.bin"));

  const std::string long_name = dir.file(std::string(200, 'l') + ".bin");
  write_file(long_name, {9, 8, 7});
  command("Ctl-X,Ctl-V", long_name).run();
  EXPECT_EQ(cur()->b_fname, long_name);
  EXPECT_EQ(contents(cur()), (std::vector<uint8_t>{9, 8, 7}));

  command("Ctl-X,Ctl-W", dir.file(std::string(PATH_MAX + 100, 'x'))).run();
  EXPECT_EQ(s.echo(), "ERROR: Reply too long");
  EXPECT_EQ(cur()->b_fname, long_name);
}

// A range that starts past the end of the file says how long the file is,
// in the window's radix; a range that starts at its end reads nothing.
TEST_F(FileCommands, ARangePastTheEndGivesTheFilesSize) {
  write_file(dir.file("big.bin"), pattern_bytes(1 << 20));
  command("Ctl-X,Ctl-R", dir.file("big.bin") + " 200000").run();
  EXPECT_EQ(s.echo(), "ERROR: Cannot access past end of file. (file size = 100000)");
  EXPECT_EQ(buffer_end(cur()), 0u);
  set_mode(RT_OCTAL);
  command("Ctl-X,Ctl-R", dir.file("big.bin") + " 4000001 +10").run();
  EXPECT_EQ(s.echo(), "ERROR: Cannot access past end of file. (file size = 4000000)");
  command("Ctl-X,Ctl-R", dir.file("big.bin") + " 4000000").run();
  EXPECT_EQ(s.echo(), "Read 0 bytes, Hit Ctl-G to quit.");
}

TEST_F(FileCommands, TheFirstSaveAfterAReadMakesTheOnlyBackup) {
  const std::string name = dir.file("data.bin");
  write_file(name, data);
  command("Ctl-X,Ctl-R", name).run();
  s.keys("Ctl-X,Ctl-S").run();  // unchanged: nothing happens
  EXPECT_FALSE(file_exists(dir.file("data.bin.bak")));

  poke(0, 0x11);
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(read_file(dir.file("data.bin.bak")), data);
  const auto first_save = contents(cur());
  EXPECT_EQ(read_file(name), first_save);
  // The first save uses up BF_BACKUP, which the read had set; this is why the next save leaves the
  // backup alone.
  EXPECT_EQ(cur()->b_flags & (BF_CHANGED | BF_BACKUP), 0);

  poke(1, 0x22);
  s.keys("Ctl-X,Ctl-S").run();
  // The backup still holds the bytes as first read. A second backup would have put first_save here
  // instead.
  EXPECT_EQ(read_file(dir.file("data.bin.bak")), data);
  EXPECT_EQ(read_file(name), contents(cur()));
  EXPECT_NE(read_file(name), first_save);
}

TEST_F(FileCommands, SaveWithoutAFileName) {
  append(10, 0);
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(s.echo(), "ERROR: No file name");
  // A failed save must leave the buffer marked changed, or its unsaved bytes would pass for saved.
  EXPECT_NE(cur()->b_flags & BF_CHANGED, 0);

  cur()->b_type = BT_SAVE;
  s.keys("Ctl-X,Ctl-S").run();  // the key clears the message; a save buffer adds none
  EXPECT_EQ(s.echo(), "");
}

// A backup that cannot be made asks whether to save anyway: no leaves the
// file and the buffer as they were, yes writes the file.
TEST_F(FileCommands, BackupErrorAsksSaveAnyway) {
  const std::string name = dir.file("data.bin");
  write_file(name, data);
  // A directory with a file in it occupies the backup's name, so the backup cannot be moved there,
  // nor the directory removed as an empty one.
  std::filesystem::create_directory(dir.file("data.bin.bak"));
  write_file(dir.file("data.bin.bak/keep"), {1});
  command("Ctl-X,Ctl-R", name).run();
  poke(0, 0x33);
  s.machine.clear_output();
  // The Ctl-G does not cancel the save: the letter after it still answers the question, as the run
  // with y below shows by writing the file.
  s.keys("Ctl-X,Ctl-S Ctl-G n Return").run();
  EXPECT_NE(s.machine.output().find("ERROR: Backup error, save anyway [y/n]? "), std::string::npos);
  EXPECT_EQ(read_file(name), data);
  // Both flags survive a no, so the next save tries the backup again.
  EXPECT_EQ(cur()->b_flags & (BF_CHANGED | BF_BACKUP), BF_CHANGED | BF_BACKUP);

  s.keys("Ctl-X,Ctl-S Ctl-G y Return").run();
  EXPECT_EQ(read_file(name), contents(cur()));
  EXPECT_EQ(cur()->b_flags & (BF_CHANGED | BF_BACKUP), 0);
}

TEST_F(FileCommands, SetFileNameGivesABaseAddress) {
  command("Ctl-X,Ctl-F", "empty 1000").run();
  EXPECT_EQ(cursor_addr(win()), 0x1000u);
  EXPECT_EQ(cur()->b_fname, "empty");
  // Naming the buffer counts as a change although it holds no bytes.
  EXPECT_EQ(cur()->b_flags, BF_CHANGED);

  write_file(dir.file("d"), data);
  // The extra y and Return answer the question about discarding changes, which comes up because
  // naming the buffer marked it changed. The read then puts the base address back to 0.
  s.keys("Ctl-X,Ctl-R").type(dir.file("d")).keys("Return y Return").run();
  EXPECT_EQ(line_addr(cur()->b_header->l_next), 0u);
  command("Ctl-X,Ctl-F", "named 1000").run();
  EXPECT_EQ(cur()->b_fname, "named");
  EXPECT_EQ(line_addr(cur()->b_header->l_next), 0x1000u);
  // The base shifts the later chunks too: 0x1000 plus the first chunk's 0x1000 bytes gives 0x2000.
  EXPECT_EQ(line_addr(cur()->b_header->l_next->l_next), 0x2000u);
  // The new name also clears the BF_BACKUP set by the read.
  EXPECT_EQ(cur()->b_flags & (BF_CHANGED | BF_BACKUP), BF_CHANGED);
  EXPECT_EQ(s.row(0).substr(0, 12), "       1000:");

  // An empty answer removes both the name and the base address.
  command("Ctl-X,Ctl-F", "").run();
  EXPECT_EQ(cur()->b_fname, "");
  EXPECT_EQ(line_addr(cur()->b_header->l_next), 0u);

  cur()->b_flags |= BF_READONLY;
  // No reply is typed, because a read-only buffer is refused before the prompt.
  s.keys("Ctl-X,Ctl-F").run();
  EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified");
}

// The list buffer is written as text lines: 54 characters and a line feed.
TEST_F(FileCommands, ListBufferIsWrittenAsTextLines) {
  // Both texts run past 54 characters, so the fixed row width is put to the test.
  ASSERT_EQ(list_addrow(s.ed, "#  Function name                Key binding        Key code"), TRUE);
  ASSERT_EQ(list_addrow(s.ed, "#  file-save                    Ctl-X,Ctl-S         553 and more text"), TRUE);
  ASSERT_EQ(use_buffer(s.ed, LIST_BUFFER_NAME), TRUE);
  command("Ctl-X,Ctl-W", dir.file("help.txt")).run();
  std::string text;
  for (uint8_t c : read_file(dir.file("help.txt"))) text += static_cast<char>(c);
  const Line* first = s.ed.store.list_buffer->b_header->l_next;
  const std::string row0(reinterpret_cast<const char*>(first->l_data), 54);
  // An empty file would pass the length and line feed checks below, so it is ruled out first.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(0, 55), row0 + "\n");
  EXPECT_EQ(text.size() % 55, 0u);
  for (size_t i = 54; i < text.size(); i += 55) EXPECT_EQ(text[i], '\n');
}

// Read chunk by chunk, as pipes and devices are.
TEST_F(FileCommands, OutOfMemoryKeepsWhatWasReadReadOnly) {
  s.ed.store.map_files = false;
  write_file(dir.file("d"), data);
  // One allocation pays for the first 4096-byte chunk; the one for the remaining 904 bytes fails.
  s.ed.store.alloc_budget = 1;
  command("Ctl-X,Ctl-R", dir.file("d")).keys("Ctl-G Ctl-G").run();
  // Lifts the limit again once the read has ended, so that the checks run without it.
  s.ed.store.alloc_budget = -1;
  EXPECT_EQ(contents(cur()), slice(data, 0, 4096));
  // The two flags mark the contents as incomplete: the buffer refuses edits and is known to be cut
  // short.
  EXPECT_NE(cur()->b_flags & BF_READONLY, 0);
  EXPECT_NE(cur()->b_flags & BF_TRUNCATED, 0);
  EXPECT_EQ(s.echo(), "ERROR: Insufficient memory, buffer set to read only  Hit Ctl-G to continue");
}

}  // namespace
}  // namespace zimb::test
