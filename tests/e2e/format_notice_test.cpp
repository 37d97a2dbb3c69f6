// The real program, on the console a user has by default, names the format
// of the file it starts on: its own ELF, and a format of the user's own from
// their description directory.
#include <filesystem>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

TEST_F(ZimbTest, StartedOnAKnownFormatTheBottomLineNamesIt) {
  const std::string config = (dir_ / "config").string();
  {
    PtyOptions options = with_files({ZIMB_BINARY});
    options.env = {{"XDG_CONFIG_HOME", config}};
    PtySession& s = start(options, true);
    ASSERT_TRUE(ready(s));
    EXPECT_TRUE(s.wait_for_row(kEchoRow, "ELF 64-bit: structure-map shows its structure")) << report(s);
  }
  std::filesystem::create_directories(config + "/zimb/poke");
  write_file(config + "/zimb/poke/widget.pk", "//! zimb-format: Widget | 2 | 57 49 | Widget_File\n");
  write_file(dir_ / "thing.wdg", std::string("..WI") + std::string(60, '\0'));
  PtyOptions options = with_files({"thing.wdg"});
  options.env = {{"XDG_CONFIG_HOME", config}};
  PtySession& s = start(options, true);
  ASSERT_TRUE(ready(s));
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "Widget: structure-map shows its structure")) << report(s);
}

}  // namespace
}  // namespace zimb_e2e
