// The editor run as an ordinary user (uid and gid 65534) through setpriv, so
// that permissions apply to a test run as root; skipped where that cannot be.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/zimb_session.h"

namespace zimb_e2e {

inline constexpr unsigned kNobody = 65534;

class AsUserTest : public ZimbTest {
 protected:
  void SetUp() override {
    ZimbTest::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the editor as an ordinary user";
    for (const char* path : {"/usr/bin/setpriv", "/bin/setpriv"})
      if (::access(path, X_OK) == 0) setpriv_ = path;
    if (setpriv_.empty()) GTEST_SKIP() << "no setpriv to run the editor as an ordinary user";
    namespace fs = std::filesystem;
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  // On the ANSI console unless the PC console (ZIMB_MACHINE unset) is asked
  // for; env is added to the editor's environment.
  PtySession& start_as_user(const std::vector<std::string>& files, bool pc_console = false,
                            std::vector<std::pair<std::string, std::string>> env = {}) {
    PtyOptions o;
    o.args = {"--reuid=65534", "--regid=65534", "--clear-groups", ZIMB_BINARY};
    o.args.insert(o.args.end(), files.begin(), files.end());
    o.cwd = dir_;
    o.env = std::move(env);
    if (!pc_console) o.env.emplace_back("ZIMB_MACHINE", "ansi");
    session_ = std::make_unique<PtySession>(setpriv_, o);
    return *session_;
  }

  std::string setpriv_;
};

}  // namespace zimb_e2e
