// Running save plans: a plan writes only the file it was made for.
#include "files/save_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "files/on_disk.h"
#include "files/save_plan.h"
#include "unit/files/files_fixture.h"

namespace zimb::test {
namespace {

using SaveRunTest = FilesTest;

// Between the plan and its run another program puts a new file under the
// name. A plan that opens the file itself (in place, or a range copied from
// it) finds it is not the planned one and leaves it alone.
TEST_F(SaveRunTest, ANameSwappedAfterThePlanIsNotWritten) {
  const struct {
    const char* what;
    bool second_link;  // written in place
    Addr start, end;
    SaveWay way;
  } cases[] = {{"in place", true, WHOLE_START, WHOLE_END, SaveWay::IN_PLACE},
               {"a range", false, 0, 2, SaveWay::REPLACE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir here;
    const std::string name = here.file("data.bin");
    write_file(name, {1, 2, 3});
    if (c.second_link) {
      ASSERT_EQ(::link(name.c_str(), here.file("other-name").c_str()), 0);
    }
    Buffer* b = ed.store.current_buffer;
    b->b_fname = name;
    disk_note_name(ed, b);
    SavePlan plan;
    ASSERT_EQ(plan_save(ed, {b, name, c.start, c.end, "Save"}, plan), TRUE);
    ASSERT_EQ(plan.way, c.way);

    write_file(here.file("theirs"), {9, 9, 9, 9});
    ASSERT_EQ(::rename(here.file("theirs").c_str(), name.c_str()), 0);
    expect_pauses(1);
    EXPECT_EQ(run_save(ed, plan), FALSE);
    EXPECT_EQ(machine.keys_left(), 0u);
    EXPECT_EQ(read_file(name), (std::vector<uint8_t>{9, 9, 9, 9}));
    EXPECT_EQ(entry_count(here.path()), c.second_link ? 2u : 1u);  // no temporary left
    const std::string said = "ERROR: " + name + " changed while it was opened  Hit Ctl-G to continue";
    EXPECT_EQ(echo_line(), said.substr(0, 80));  // the row's width
  }
}

}  // namespace
}  // namespace zimb::test
