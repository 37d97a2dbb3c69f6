// Fixtures that borrow from the system: acting as an ordinary user, so that
// permissions apply to a test run as root, and a loop device over a scratch
// image, for the block-device paths.
#pragma once
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zimb::test {

constexpr uid_t NOBODY = 65534;

// While it lives the process acts as an ordinary user (uid and gid 65534, no
// supplementary groups), so that permissions apply; root is back after.
class AsUser {
 public:
  AsUser() {
    const int n = ::getgroups(0, nullptr);
    groups_.resize(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) ::getgroups(n, groups_.data());
    ok_ = ::setgroups(0, nullptr) == 0 && ::setegid(NOBODY) == 0 && ::seteuid(NOBODY) == 0;
  }
  ~AsUser() {
    EXPECT_EQ(::seteuid(0), 0);
    EXPECT_EQ(::setegid(0), 0);
    EXPECT_EQ(::setgroups(groups_.size(), groups_.data()), 0);
  }
  AsUser(const AsUser&) = delete;
  AsUser& operator=(const AsUser&) = delete;
  bool ok() const { return ok_; }

 private:
  std::vector<gid_t> groups_;
  bool ok_ = false;
};

// A loop device over a scratch image, detached when the test ends.
class LoopDevice {
 public:
  explicit LoopDevice(const std::string& image) {
    if (::geteuid() != 0) {
      why_ = "needs root to set up a loop device";
      return;
    }
    std::FILE* p = ::popen(("losetup -f --show " + image + " 2>&1").c_str(), "r");
    if (p == nullptr) {
      why_ = "cannot run losetup";
      return;
    }
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, p) != nullptr;
    const int status = ::pclose(p);
    std::string text = got ? line : "";
    text.erase(text.find_last_not_of("\n ") + 1);
    if (status == 0 && text.rfind("/dev/", 0) == 0) {
      path_ = text;
    } else {
      why_ = "no loop device: " + (text.empty() ? std::string("losetup failed") : text);
    }
  }
  ~LoopDevice() {
    if (!path_.empty()) {
      EXPECT_EQ(std::system(("losetup -d " + path_).c_str()), 0) << path_;
    }
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;
  const std::string& path() const { return path_; }
  const std::string& why_not() const { return why_; }

 private:
  std::string path_;
  std::string why_;
};

}  // namespace zimb::test
