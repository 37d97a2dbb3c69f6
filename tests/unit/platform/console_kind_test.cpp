// Console kinds by name, as the environment gives them.
#include "platform/console_kind.h"

#include <gtest/gtest.h>

namespace zimb {
namespace {

TEST(ConsoleKindFromName, KnownAndUnknownNames) {
  EXPECT_EQ(console_kind_from_name(""), ConsoleKind::Ibm);  // unset: the PC console
  EXPECT_EQ(console_kind_from_name("ansi"), ConsoleKind::Ansi);
  EXPECT_EQ(console_kind_from_name("ibm"), ConsoleKind::Ibm);
  EXPECT_EQ(console_kind_from_name("wang"), ConsoleKind::Wang);
  EXPECT_EQ(console_kind_from_name("wang-pc"), ConsoleKind::WangPc);
  for (const char* bad : {"IBM", "wangpc", "pc", "ansi ", "xterm"}) EXPECT_FALSE(console_kind_from_name(bad)) << bad;
}

}  // namespace
}  // namespace zimb
