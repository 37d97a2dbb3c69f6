// The echo line names the format a file read by the user's visit or read
// is ("ELF 64-bit: structure-map shows its structure"), in place of the
// read's count and never over a warning; the user's own entries come from
// the description directory of the configuration.
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "common/env_guard.h"
#include "common/format_fixtures.h"
#include "file_commands_fixture.h"
#include "system_fixtures.h"

namespace zimb::test {
namespace {

constexpr const char* SHOWS = ": structure-map shows its structure";

// The editor's own configuration lives in a scratch directory, so that no
// description of the real user's counts.
class FormatNotice : public ::testing::Test {
 protected:
  TempDir dir;
  TempDir config;
  EnvGuard env{"XDG_CONFIG_HOME", "HOME"};
  std::vector<uint8_t> plain = pattern_bytes(5000);

  FormatNotice() {
    EnvGuard::put("XDG_CONFIG_HOME", config.path());
    EnvGuard::put("HOME", dir.path());
  }
  std::string file(const char* name, const std::vector<uint8_t>& bytes) {
    write_file(dir.file(name), bytes);
    return dir.file(name);
  }
  void describe(const std::string& home, const char* name, const std::string& text) {
    std::filesystem::create_directories(home + "/zimb/poke");
    write_file(home + "/zimb/poke/" + name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // The echo line once the file name was read by way: "start-up" or the keys
  // of a command that asks for a file name.
  static std::string echo_after(const std::string& way, const std::string& name) {
    const bool at_start = way == "start-up";
    ScriptedEditor e(ConsoleKind::Ansi, at_start ? std::vector<std::string>{name} : std::vector<std::string>{});
    if (!at_start) e.keys(way).type(name).keys("Return");
    e.run();
    return e.echo();
  }
};

TEST_F(FormatNotice, EachWayOfReadingAFileNamesItsFormat) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const struct {
    std::string name;
    std::string echo;
  } files[] = {
      {self, std::string("ELF 64-bit") + SHOWS},
      {file("disk.img", mbr_sector()), std::string("MBR") + SHOWS},
      {file("picture.bmp", bmp_file()), std::string("BMP") + SHOWS},
      {file("member.tar", ustar_header()), std::string("ustar") + SHOWS},
      {file("song.mp3", id3v2_header()), "Read 10B bytes, Hit Ctl-G to quit."},  // no description loads
      {file("plain", plain), "Read 1388 bytes, Hit Ctl-G to quit."},
  };
  for (const auto& f : files) {
    for (const char* way : {"start-up", "Ctl-X,Ctl-V", "Ctl-X,Ctl-R", "Ctl-X,V", "Esc,U"})
      EXPECT_EQ(echo_after(way, f.name), f.echo) << f.name << " by " << way;
  }
  // Only the first byte of a range is a format's head.
  EXPECT_EQ(echo_after("Ctl-X,Ctl-R", dir.file("disk.img") + " 0 200"), std::string("MBR") + SHOWS);
  EXPECT_EQ(echo_after("Ctl-X,Ctl-R", dir.file("disk.img") + " 1"), "Read 1FF bytes, Hit Ctl-G to quit.");
}

// Several files at start-up: the message is the one shown's, the first named.
TEST_F(FormatNotice, AtStartUpTheFileShownSpeaks) {
  const std::string mbr = file("disk.img", mbr_sector()), bmp = file("picture.bmp", bmp_file());
  const std::string text = file("plain", plain);
  EXPECT_EQ(ScriptedEditor(ConsoleKind::Ansi, {mbr, text}).run().echo(), std::string("MBR") + SHOWS);
  EXPECT_EQ(ScriptedEditor(ConsoleKind::Ansi, {text, mbr, bmp}).run().echo(), "Read 1388 bytes, Hit Ctl-G to quit.");
}

// Reads that are not a visit say what they always said.
TEST_F(FormatNotice, AFileInsertedOrShownAgainSaysNothingOfItsFormat) {
  const std::string mbr = file("disk.img", mbr_sector());
  ScriptedEditor e(ConsoleKind::Ansi, {file("plain", plain)});
  e.keys("Ctl-X,Tab").type(mbr).keys("Return").run();
  EXPECT_EQ(e.echo(), "ok");
  e.keys("Ctl-X,Ctl-V").type(mbr).keys("Return").run();
  EXPECT_EQ(e.echo(), std::string("MBR") + SHOWS);
  e.keys("Ctl-X,Ctl-V").type(dir.file("plain")).keys("Return").run();
  e.keys("Ctl-X,Ctl-V").type(mbr).keys("Return").run();
  EXPECT_EQ(e.echo(), "ERROR: Old buffer");
}

// A warning the read gave stays on the echo line.
TEST_F(FormatNotice, AReadOnlyWarningIsNotHidden) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as an ordinary user";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string mbr = file("disk.img", mbr_sector());
  ASSERT_EQ(::chmod(mbr.c_str(), 0444), 0);
  AsUser user;
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(echo_after("Ctl-X,Ctl-V", mbr), "File is read only: Permission denied");
}

// The user's entries, from $XDG_CONFIG_HOME/zimb/poke or else
// $HOME/.config/zimb/poke, come before the built-in ones; their table is
// read once, at the first file read.
TEST_F(FormatNotice, TheUsersOwnDescriptionsAddFormats) {
  std::vector<uint8_t> widget = plain;
  std::memcpy(widget.data() + 4, "WIDG", 4);
  const std::string w = file("thing.wdg", widget);
  const std::string elf = file("a.out", elf_head(2, 1));
  describe(config.path(), "x.pk",
           "/* A made-up format. */\n"
           "//! zimb-format: Widget | 4 | 57 49 44 47 | Widget_File | big\n"
           "//! zimb-format: Broken | 4 | 5 | Widget_File\n"
           "//! zimb-format: Mine | 0 | 7f 45 4c 46 | My_Elf\n"
           "type Widget_File = struct { uint32 size; byte[4] magic; };\n");
  EXPECT_EQ(echo_after("Ctl-X,Ctl-V", w), std::string("Widget") + SHOWS);
  EXPECT_EQ(echo_after("Ctl-X,Ctl-V", elf), std::string("Mine") + SHOWS);

  EnvGuard::put("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(echo_after("Ctl-X,Ctl-V", w), "Read 1388 bytes, Hit Ctl-G to quit.");
  describe(dir.file(".config"), "y.pk", "//! zimb-format: Home widget | 4 | 57494447 | Widget_File\n");
  EXPECT_EQ(echo_after("start-up", w), std::string("Home widget") + SHOWS);

  ScriptedEditor e(ConsoleKind::Ansi, {elf});
  e.run();
  EXPECT_EQ(e.echo(), std::string("ELF 64-bit") + SHOWS);
  describe(dir.file(".config"), "z.pk", "//! zimb-format: Late | 0 | 7f | Late\n");
  e.keys("Ctl-X,Ctl-V").type(w).keys("Return").run();
  EXPECT_EQ(e.echo(), std::string("Home widget") + SHOWS);
  e.keys("Ctl-X,Ctl-V").type(file("b.out", elf_head(1, 1))).keys("Return").run();
  EXPECT_EQ(e.echo(), std::string("ELF 32-bit") + SHOWS) << "the table was read again";
}

}  // namespace
}  // namespace zimb::test
