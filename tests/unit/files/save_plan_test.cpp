// Plans of saves, checked as values before anything is written: which way
// each kind of target is written, what is kept of it, and the targets that
// are refused before a question.
#include "files/save_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "files/on_disk.h"
#include "unit/files/files_fixture.h"

namespace zimb::test {
namespace {

using SavePlanTest = FilesTest;

// The first block device the machine has, for the plan of a device (planned
// only: nothing is opened).
std::optional<std::string> some_block_device() {
  for (const char* name : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1"}) {
    struct stat st {};
    if (::stat(name, &st) == 0 && S_ISBLK(st.st_mode) && ::access(name, W_OK) == 0) return name;
  }
  return std::nullopt;
}

// The buffer's own file, saved with its backup due: the way follows from
// what the name holds, the backup is kept only of an existing file that the
// save replaces or writes in place, and a range keeps the rest of a file
// that is there.
TEST_F(SavePlanTest, EachKindOfTargetHasItsWay) {
  write_file(dir.file("plain"), {1, 2, 3});
  write_file(dir.file("linked"), {4, 5});
  ASSERT_EQ(::link(dir.file("linked").c_str(), dir.file("linked.2").c_str()), 0);
  ASSERT_EQ(::symlink("plain", dir.file("via").c_str()), 0);
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const std::optional<std::string> device = some_block_device();

  struct Case {
    std::string name;
    Addr start, end;
    std::string path;  // what the plan writes
    SaveWay way;
    bool existed, keep_rest, backup;
  };
  std::vector<Case> cases = {
      {dir.file("new"), WHOLE_START, WHOLE_END, dir.file("new"), SaveWay::REPLACE, false, false, false},
      {dir.file("new"), 4, 8, dir.file("new"), SaveWay::REPLACE, false, false, false},
      {dir.file("plain"), WHOLE_START, WHOLE_END, dir.file("plain"), SaveWay::REPLACE, true, false, true},
      {dir.file("plain"), 1, 2, dir.file("plain"), SaveWay::REPLACE, true, true, true},
      {dir.file("via"), WHOLE_START, WHOLE_END, dir.file("plain"), SaveWay::REPLACE, true, false, true},
      {dir.file("linked"), WHOLE_START, WHOLE_END, dir.file("linked"), SaveWay::IN_PLACE, true, false, true},
      {dir.file("linked"), 0, 1, dir.file("linked"), SaveWay::IN_PLACE, true, true, true},
      {dir.file("fifo"), WHOLE_START, WHOLE_END, dir.file("fifo"), SaveWay::STREAM, true, false, false},
      {"/dev/null", WHOLE_START, WHOLE_END, "/dev/null", SaveWay::STREAM, true, false, false},
  };
  if (device) cases.push_back({*device, WHOLE_START, WHOLE_END, *device, SaveWay::DEVICE, true, true, false});

  Buffer* b = ed.store.current_buffer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.start));
    b->b_fname = c.name;
    disk_note_name(ed, b);  // as read: no question about another program's change
    if (c.way == SaveWay::DEVICE) machine.push_bytes("y\r");  // the device's question
    SaveRequest request{b, c.name, c.start, c.end, "Save", true};
    SavePlan plan;
    ASSERT_EQ(plan_save(ed, request, plan), TRUE);
    EXPECT_EQ(machine.keys_left(), 0u);
    EXPECT_EQ(plan.path, c.path);
    EXPECT_EQ(plan.way, c.way);
    EXPECT_EQ(plan.existed, c.existed);
    EXPECT_EQ(plan.keep_rest, c.keep_rest);
    EXPECT_EQ(plan.backup, c.backup);
    EXPECT_EQ(plan.buffer, b);
    struct stat st {};
    if (c.existed && ::stat(c.path.c_str(), &st) == 0) {
      EXPECT_EQ(plan.st.st_ino, st.st_ino);  // the file the run must find
      EXPECT_EQ(plan.st.st_dev, st.st_dev);
    }
  }
  EXPECT_EQ(entry_count(dir.path()), 5u);  // planning made nothing
}

// Targets no write may take are refused before anything is asked, with the
// reason; nothing is created.
TEST_F(SavePlanTest, RefusedTargetsSayWhy) {
  ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("loop", dir.file("loop").c_str()), 0);
  const struct {
    std::string name;
    const char* reason;
  } cases[] = {{dir.file("sub"), "Is a directory"},
               {dir.file("loop"), "Too many levels of symbolic links"},
               {"", "No such file or directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_pauses(1);
    SavePlan plan;
    EXPECT_EQ(plan_save(ed, {ed.store.current_buffer, c.name}, plan), FALSE);
    const std::string said = "ERROR: Cannot open file for writing: " + std::string(c.reason) + "  Hit Ctl-G to continue";
    EXPECT_EQ(echo_line(), said.substr(0, 80));  // the row's width
    EXPECT_EQ(machine.keys_left(), 0u);
  }
  EXPECT_EQ(entry_count(dir.path()), 2u);
}

// A link in a shared directory that neither the directory's owner nor this
// user made is not followed: another user could have planted it there.
TEST_F(SavePlanTest, ALinkPlantedInASharedDirectoryIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  const std::string shared = dir.file("shared");
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  write_file(dir.file("mine"), {7});
  const std::string planted = shared + "/notes.bin";
  ASSERT_EQ(::symlink(dir.file("mine").c_str(), planted.c_str()), 0);
  ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);

  SavePlan plan;
  EXPECT_EQ(plan_target(planted, false, plan), EACCES);
  EXPECT_EQ(plan.foreign_link, planted);
  expect_pauses(1);
  EXPECT_EQ(plan_save(ed, {ed.store.current_buffer, planted}, plan), FALSE);
  EXPECT_EQ(echo_line(), ("ERROR: Not followed, another user's link in a shared directory: " + planted).substr(0, 80));
  EXPECT_EQ(read_file(dir.file("mine")), (std::vector<uint8_t>{7}));

  // The directory owner's own link there is followed.
  ASSERT_EQ(::lchown(planted.c_str(), 0, 0), 0);
  plan = SavePlan{};
  EXPECT_EQ(plan_target(planted, false, plan), 0);
  EXPECT_EQ(plan.foreign_link, "");
  EXPECT_EQ(plan.path, dir.file("mine"));
  EXPECT_EQ(plan.way, SaveWay::REPLACE);
}

}  // namespace
}  // namespace zimb::test
