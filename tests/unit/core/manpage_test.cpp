// The manual page against the command table: the page in the tree is what
// the generator makes now (so it cannot drift from the code), and its KEYS
// section has one item for every command of the table naming its default keys
// and its description.
#include "manpage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/command_table.h"
#include "core/keys.h"
#include "core/program_args.h"
#include "display/screen.h"
#include "editor.h"
#include "platform/scripted_machine.h"
#include "term/keyboard.h"

namespace zimb {
namespace {

const std::string DOC_DIR = std::string(ZIMB_SOURCE_DIR) + "/doc/";

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text from ".SH KEYS" up to the next section heading.
std::string keys_section(const std::string& page) {
  const size_t start = page.find("\n.SH KEYS\n");
  if (start == std::string::npos) return "";
  const size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(Manpage, PageInTheTreeIsWhatTheGeneratorMakes) {
  std::string why;
  const std::string made = manpage_from_template(read_text(DOC_DIR + "zimb.1.in"), why);
  ASSERT_FALSE(made.empty()) << why;
  EXPECT_TRUE(made == read_text(DOC_DIR + "zimb.1"))
      << "doc/zimb.1 is out of date; make it again with: cmake --build BUILD --target manpage";
}

TEST(Manpage, KeysSectionListsEveryCommandWithItsKeysAndDescription) {
  const std::string keys = keys_section(read_text(DOC_DIR + "zimb.1"));
  ASSERT_FALSE(keys.empty()) << "no KEYS section";
  ScriptedMachine machine;
  Editor ed(machine);
  detect_machine(ed);
  vt_init(ed);
  std::set<std::string> names;
  for (int i = 0; i < default_table_size(); ++i) {
    const DefaultBinding& row = default_table()[i];
    names.insert(row.name);
    const std::string item = ".TP\n.B " + roff_escape(row.name) + "\n";
    const size_t at = keys.find(item);
    ASSERT_NE(at, std::string::npos) << row.name << " is not listed";
    const size_t body = at + item.size();
    const std::string line = keys.substr(body, keys.find('\n', body) - body);
    // The command's description follows its keys, as the table has it.
    const std::string description = "\n.br\n" + roff_escape(row.description);
    const size_t after = body + line.size();
    EXPECT_EQ(keys.substr(after, keys.find('\n', after + description.size()) - after), description) << row.name;
    // The printable characters that type themselves are named as a group.
    if (row.key >= 0x20 && row.key <= 0x7E) continue;
    if (row.key == KEY_NONE) {  // run by name only
      EXPECT_EQ(line, "none") << row.name;
      continue;
    }
    const std::string key = "\\fB" + roff_escape(key_name(ed, row.key)) + "\\fP";
    EXPECT_NE(line.find(key), std::string::npos) << row.name << ": " << line;
  }
  // No item names a command the table does not have.
  size_t items = 0;
  for (size_t at = keys.find(".TP\n.B "); at != std::string::npos; at = keys.find(".TP\n.B ", at + 1)) ++items;
  EXPECT_EQ(items, names.size());
}

TEST(Manpage, PcKeysAreListedAfterTheDefaultKeys) {
  const std::string list = manpage_key_list();
  EXPECT_NE(list.find(".TP\n.B help\n\\fBEsc,?\\fP; PC: \\fBF1\\fP\n"), std::string::npos);
  EXPECT_NE(list.find(".TP\n.B ins\\-self\n\\fBTab\\fP and every printable character\n"), std::string::npos);
}

TEST(Manpage, TemplateWithoutTheKeyListLineIsRefused) {
  std::string why;
  EXPECT_EQ(manpage_from_template(".TH ZIMB 1\n.SH KEYS\n", why), "");
  EXPECT_NE(why, "");
  why.clear();
  EXPECT_EQ(manpage_from_template(".SH KEYS @KEYS@\n", why), "");  // not a line of its own
}

TEST(Manpage, TemplateGetsTheVersionAndTheKeyListInPlace) {
  std::string why;
  const std::string page = manpage_from_template("@VERSION@ and @VERSION@\n@KEYS@\n.SH END\n", why);
  const std::string version = program_version();
  EXPECT_EQ(page, version + " and " + version + "\n" + manpage_key_list() + ".SH END\n");
}

TEST(Manpage, RoffEscapeKeepsHyphensAndBackslashesLiteral) {
  EXPECT_EQ(roff_escape("move-forw-char"), "move\\-forw\\-char");
  EXPECT_EQ(roff_escape("Esc,\\"), "Esc,\\e");
  EXPECT_EQ(roff_escape("F1"), "F1");
}

}  // namespace
}  // namespace zimb
