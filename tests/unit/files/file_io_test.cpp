// The file primitives: chunked reads and their end, write errors, 64-bit
// seeks, and writes that replace a file only when they complete.
#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "files/save_plan.h"
#include "unit/files/files_fixture.h"

namespace zimb::test {
namespace {

class FileIo : public FilesTest {
 protected:
  SavePlan plan;
  // Opens name the way a write that asks nothing does.
  int16_t open_to_write(FileHandle& f, const std::string& name) {
    if (plan_save(ed, {nullptr, name}, plan) != TRUE) return IO_FAIL;
    return open_planned(ed, f, plan);
  }
  int16_t commit(FileHandle& f) {
    if (finish_write(ed, f, plan) != IO_DONE) return IO_FAIL;
    return install_write(ed, f, plan);
  }
};

TEST_F(FileIo, EmptyFileReadsEndAtOnce) {
  write_file(dir.file("empty"), {});
  FileHandle f;
  ASSERT_EQ(openread(ed, f, dir.file("empty")), IO_DONE);
  uint8_t buf[16];
  uint16_t count = 99;
  EXPECT_EQ(readchunk(ed, f, buf, sizeof buf, count), IO_END);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(filesize(f), 0u);
}

TEST_F(FileIo, ExactMultipleOfTheCapacityGivesFullChunksThenEnd) {
  const auto bytes = pattern_bytes(48);
  write_file(dir.file("three"), bytes);
  FileHandle f;
  ASSERT_EQ(openread(ed, f, dir.file("three")), IO_DONE);
  std::vector<uint8_t> got;
  uint8_t buf[16];
  uint16_t count = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(readchunk(ed, f, buf, sizeof buf, count), IO_DONE);
    EXPECT_EQ(count, 16);
    got.insert(got.end(), buf, buf + count);
  }
  EXPECT_EQ(readchunk(ed, f, buf, sizeof buf, count), IO_END);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(got, bytes);
}

// A missing file is a new one: its end at once, without a message. A name
// that exists but cannot be read says why, and nothing stays open.
TEST_F(FileIo, OpenForReadingTellsMissingFromUnreadable) {
  FileHandle f;
  EXPECT_EQ(openread(ed, f, dir.file("absent")), IO_END);
  EXPECT_EQ(echo_line(), "");
  EXPECT_LT(f.fd, 0);

  ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
  write_file(dir.file("plain"), {1});
  const struct {
    std::string name;
    const char* reason;
  } cases[] = {{dir.path(), "Is a directory"},
               {dir.file("loop"), "Too many levels of symbolic links"},
               {dir.file("plain/x"), "Not a directory"}};
  for (const auto& c : cases) {
    EXPECT_EQ(openread(ed, f, c.name), IO_FAIL) << c.name;
    EXPECT_EQ(echo_line(), ("ERROR: Cannot read " + c.name + ": " + c.reason).substr(0, 80));  // the row's width
    EXPECT_LT(f.fd, 0) << c.name;
  }
}

// What is behind the name decides how it is read: a character device is a
// stream, waited on before each read.
TEST_F(FileIo, OpenForReadingKnowsTheKindOfFile) {
  write_file(dir.file("plain"), {1, 2});
  FileHandle f;
  ASSERT_EQ(openread(ed, f, dir.file("plain")), IO_DONE);
  EXPECT_EQ(f.kind, FileKind::Regular);
  ASSERT_EQ(openread(ed, f, "/dev/null"), IO_DONE);
  EXPECT_EQ(f.kind, FileKind::Stream);
  uint8_t buf[4];
  uint16_t count = 9;
  EXPECT_EQ(readchunk(ed, f, buf, sizeof buf, count), IO_END);
  EXPECT_EQ(count, 0);
}

TEST_F(FileIo, FullDeviceReportsWriteError) {
  FileHandle f;
  ASSERT_EQ(open_to_write(f, "/dev/full"), IO_DONE);
  EXPECT_TRUE(writes_in_place(f));
  expect_pauses(1);
  const uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(writebytes(ed, f, data, sizeof data), IO_FAIL);
  EXPECT_EQ(echo_line(), "ERROR: Write I/O error: No space left on device  Hit Ctl-G to continue");
  EXPECT_EQ(machine.keys_left(), 0u);
  EXPECT_EQ(commit(f), IO_FAIL);
}

TEST_F(FileIo, UnwritableNameReportsCannotOpen) {
  FileHandle f;
  expect_pauses(1);
  EXPECT_EQ(open_to_write(f, dir.file("no/such/dir/x")), IO_FAIL);
  EXPECT_EQ(echo_line(), "ERROR: Cannot open file for writing: No such file or directory  Hit Ctl-G to con");
}

TEST_F(FileIo, SeeksAndReadsBeyondFourGigabytes) {
  const std::string name = dir.file("sparse");
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const off_t far = off_t{5} << 30;
  const uint8_t mark[3] = {0xAB, 0xCD, 0xEF};
  ASSERT_EQ(::pwrite(fd, mark, sizeof mark, far), 3);
  ::close(fd);

  FileHandle f;
  ASSERT_EQ(openread(ed, f, name), IO_DONE);
  EXPECT_EQ(filesize(f), static_cast<uint64_t>(far) + 3);
  EXPECT_EQ(seekfile(f, static_cast<uint64_t>(far)), static_cast<uint64_t>(far));
  uint8_t buf[8];
  uint16_t count = 0;
  ASSERT_EQ(readchunk(ed, f, buf, sizeof buf, count), IO_DONE);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(buf[0], 0xAB);
  EXPECT_EQ(buf[2], 0xEF);
}

// A write replaces the file only at a close that follows good writes; the
// file keeps its permission bits and nothing else is left in the directory.
TEST_F(FileIo, AWriteReplacesTheFileOnlyWhenClosed) {
  const std::string name = dir.file("keep.bin");
  write_file(name, {'o', 'l', 'd'});
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  const uint8_t data[3] = {'n', 'e', 'w'};
  {
    FileHandle f;
    ASSERT_EQ(open_to_write(f, name), IO_DONE);
    EXPECT_FALSE(writes_in_place(f));
    ASSERT_EQ(writebytes(ed, f, data, 3), IO_DONE);
    EXPECT_EQ(read_file(name), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }  // abandoned: the temporary goes, the file stays
  EXPECT_EQ(read_file(name), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(entry_count(dir.path()), 1u);

  FileHandle f;
  ASSERT_EQ(open_to_write(f, name), IO_DONE);
  ASSERT_EQ(writebytes(ed, f, data, 3), IO_DONE);
  EXPECT_EQ(commit(f), IO_DONE);
  EXPECT_EQ(read_file(name), (std::vector<uint8_t>{'n', 'e', 'w'}));
  struct stat st {};
  ASSERT_EQ(::stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entry_count(dir.path()), 1u);
}

// Through a symbolic link the file it names is replaced and the link stays;
// a file with a second hard link is written in place so both names see it.
TEST_F(FileIo, LinksAndModesOfWrittenFiles) {
  const uint8_t data[2] = {'x', 'y'};
  write_file(dir.file("target"), {'a'});
  ASSERT_EQ(::symlink("target", dir.file("link").c_str()), 0);
  {
    FileHandle f;
    ASSERT_EQ(open_to_write(f, dir.file("link")), IO_DONE);
    ASSERT_EQ(writebytes(ed, f, data, 2), IO_DONE);
    ASSERT_EQ(commit(f), IO_DONE);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
  EXPECT_EQ(read_file(dir.file("target")), (std::vector<uint8_t>{'x', 'y'}));

  ASSERT_EQ(::link(dir.file("target").c_str(), dir.file("second").c_str()), 0);
  {
    FileHandle f;
    ASSERT_EQ(open_to_write(f, dir.file("second")), IO_DONE);
    EXPECT_TRUE(writes_in_place(f));
    ASSERT_EQ(writebytes(ed, f, data + 1, 1), IO_DONE);
    ASSERT_EQ(commit(f), IO_DONE);
  }
  EXPECT_EQ(read_file(dir.file("target")), (std::vector<uint8_t>{'y'}));

}

}  // namespace
}  // namespace zimb::test
