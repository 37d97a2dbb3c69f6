// The host machine on a pseudo-terminal: the refusal to start where it cannot
// run, raw mode and its restoration (also on a terminating signal), key
// translation with the lone Esc, screen mirroring, and the end of input. Each
// case runs the machine in a child process whose terminal is the pty.
#include "platform/host_machine.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace zimb {
namespace {

class Pty {
 public:
  Pty(unsigned short cols, unsigned short rows) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_name_ = ptsname(master_);
    struct winsize size {};
    size.ws_col = cols;
    size.ws_row = rows;
    // Held open so that the master does not read as hung up before the
    // child has opened its side.
    slave_ = open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
    ioctl(slave_, TIOCSWINSZ, &size);
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  bool ok() const { return master_ >= 0 && slave_ >= 0; }

  // Runs `body` in a child whose standard input and output are the pty; its
  // result is the child's exit status. Unless `controlling`, the pty is not
  // the child's controlling terminal, so a hang-up sends it no SIGHUP.
  void run(const std::function<int()>& body, bool controlling = true) {
    child_ = fork();
    if (child_ == 0) {
      setsid();
      int slave = open(slave_name_.c_str(), controlling ? O_RDWR : O_RDWR | O_NOCTTY);
      dup2(slave, STDIN_FILENO);
      dup2(slave, STDOUT_FILENO);
      close(slave);
      close(slave_);
      close(master_);
      _exit(body());
    }
  }
  // The child's wait status, once it has ended.
  int wait() {
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = 0;
    return status;
  }
  void type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // What the child wrote, until it has been quiet for `quiet_ms`.
  std::string read_output(int quiet_ms = 300) {
    std::string out;
    char buffer[4096];
    struct pollfd in {master_, POLLIN, 0};
    while (poll(&in, 1, quiet_ms) > 0) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<size_t>(n));
    }
    return out;
  }
  bool slave_echoes() const {
    struct termios modes {};
    tcgetattr(master_, &modes);
    return (modes.c_lflag & ECHO) != 0;
  }
  void signal(int sig) { kill(child_, sig); }
  void close_master() {
    close(master_);
    master_ = -1;
  }
  void close_slave() {
    close(slave_);
    slave_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slave_name_;
  pid_t child_ = 0;
};

bool exited_with(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

TEST(HostMachine, RefusesWhenNotATerminal) {
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    HostMachine host(ConsoleKind::Ansi);
    _exit(host.start().empty() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(exited_with(status, 0));
}

TEST(HostMachine, RefusesATerminalSmallerThan80x25) {
  Pty pty(80, 24);
  ASSERT_TRUE(pty.ok());
  pty.run([] {
    HostMachine host(ConsoleKind::Ibm);
    std::string why = host.start();
    host.flush();
    return why.find("80x25") != std::string::npos ? 0 : 1;
  });
  EXPECT_TRUE(exited_with(pty.wait(), 0));
  EXPECT_EQ(pty.read_output(100), "");  // nothing drawn
  EXPECT_TRUE(pty.slave_echoes());
}

TEST(HostMachine, RawModeUntilStopped) {
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.run([] {
    HostMachine host(ConsoleKind::Ansi);
    if (!host.start().empty()) return 2;
    struct termios modes {};
    tcgetattr(STDIN_FILENO, &modes);
    if (modes.c_lflag & (ECHO | ICANON | ISIG)) return 3;
    host.stop();
    tcgetattr(STDIN_FILENO, &modes);
    return (modes.c_lflag & ECHO) && (modes.c_lflag & ICANON) ? 0 : 4;
  });
  EXPECT_TRUE(exited_with(pty.wait(), 0));
}

// A terminating signal ends the key wait with TerminalGone naming it (the
// program saves its work aside then); stopping restores the terminal and the
// program ends by the signal, as the program entry does.
TEST(HostMachine, TerminatingSignalEndsTheKeyWaitAndTheTerminalIsRestored) {
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.run([] {
    HostMachine host(ConsoleKind::Ibm);
    if (!host.start().empty()) return 2;
    host.dos_direct_output('r');
    try {
      host.dos_input_no_echo();  // flushes, then waits for a key that never comes
    } catch (const TerminalGone& gone) {
      if (gone.signal != SIGTERM) return 4;
      host.stop();
      std::signal(SIGTERM, SIG_DFL);
      std::raise(SIGTERM);
    }
    return 3;
  });
  std::string shown = pty.read_output();
  EXPECT_NE(shown.find('r'), std::string::npos);
  EXPECT_FALSE(pty.slave_echoes());
  pty.signal(SIGTERM);
  int status = pty.wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(pty.slave_echoes());
}

// A fault of the program's own (not a signal sent to it) still gives the
// terminal back before the program ends: its modes, and the normal screen
// after the alternate one. A SIGBUS outside the editor's file mappings is
// such a fault too.
void touch_protected_page() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

void read_past_end_of_file() {
  char name[] = "/tmp/zimb-bus-XXXXXX";
  int fd = mkstemp(name);
  unlink(name);
  if (fd < 0 || ftruncate(fd, 4096) != 0) return;
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
  if (page == MAP_FAILED || ftruncate(fd, 0) != 0) return;
  (void)*static_cast<volatile char*>(page);
}

struct Fault {
  const char* name;
  void (*cause)();
};

class FaultTest : public testing::TestWithParam<Fault> {};

TEST_P(FaultTest, GivesBackTheTerminalBeforeTheProgramEnds) {
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  void (*cause)() = GetParam().cause;
  pty.run([cause] {
    setenv("TERM", "xterm", 1);
    HostMachine host(ConsoleKind::Ibm);
    if (!host.start().empty()) return 2;
    host.dos_direct_output('r');
    host.flush();
    cause();
    return 3;  // went on after the fault
  });
  const std::string shown = pty.read_output();
  const int status = pty.wait();
  EXPECT_FALSE(WIFEXITED(status) && (WEXITSTATUS(status) == 2 || WEXITSTATUS(status) == 3));
  const size_t entered = shown.find("\x1b[?1049h");
  ASSERT_NE(entered, std::string::npos) << testing::PrintToString(shown);
  const size_t drawn = shown.find('r', entered);
  ASSERT_NE(drawn, std::string::npos);
  // Bracketed paste goes off with the alternate screen, so the shell gets
  // pastes as it expects them.
  EXPECT_NE(shown.find("\x1b[0m\x1b[?2004l\x1b[?1049l", drawn), std::string::npos) << testing::PrintToString(shown);
  EXPECT_TRUE(pty.slave_echoes());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         testing::Values(Fault{"Segv", touch_protected_page}, Fault{"Bus", read_past_end_of_file}),
                         [](const auto& param) { return std::string(param.param.name); });

// Keys as an IBM console gets them: an arrow, a lone Esc typed on its own,
// then a letter; the child reports the bytes back by exit status.
TEST(HostMachine, IbmKeysFromTheTerminal) {
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  pty.run([] {
    HostMachine host(ConsoleKind::Ibm);
    if (!host.start().empty()) return 2;
    const uint8_t expected[] = {0x00, 0x48, 0x1B, 'x', 0x1D, 0xC0};
    for (uint8_t want : expected)
      if (host.dos_input_no_echo() != want) return 3;
    return 0;
  });
  pty.read_output(100);
  pty.type("\x1b[A");
  pty.type("\x1b");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  pty.type("x\x1d\xc0");  // bytes without a translation pass unchanged
  EXPECT_TRUE(exited_with(pty.wait(), 0));
}

TEST(HostMachine, PollDoesNotSplitAnExtendedKey) {
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.run([] {
    HostMachine host(ConsoleKind::Ibm);
    if (!host.start().empty()) return 2;
    if (host.dos_direct_input() != 0) return 3;  // nothing typed yet
    host.dos_direct_output('.');
    host.flush();  // tells the parent to type
    for (int tries = 0; tries < 100 && host.dos_direct_input() != 'k'; ++tries) usleep(10000);
    if (host.dos_direct_input() != 0) return 4;  // F1 waits whole
    if (host.dos_input_no_echo() != 0x00 || host.dos_input_no_echo() != 0x3B) return 5;
    return 0;
  });
  pty.read_output(200);
  pty.type("k\x1bOP");
  EXPECT_TRUE(exited_with(pty.wait(), 0));
}

TEST(HostMachine, WangScreenIsMirrored) {
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.run([] {
    HostMachine host(ConsoleKind::Wang);
    if (!host.start().empty()) return 2;
    host.flush();  // the whole screen; from here on only changes are sent
    host.dos_direct_output('\a');
    host.flush();
    host.port_write(0x1310, 1);
    host.screen_memory_write((2 * 80 + 3) * 2, ('W' << 8) | 2);
    host.port_write(0x1310, 0);
    for (char c : std::string("\x1b[5;1Hansi")) host.dos_direct_output(static_cast<uint8_t>(c));
    host.stop();
    return 0;
  });
  std::string shown = pty.read_output();
  EXPECT_TRUE(exited_with(pty.wait(), 0));
  size_t bell = shown.find('\a');
  ASSERT_NE(bell, std::string::npos);
  shown.erase(0, bell);
  EXPECT_NE(shown.find("\x1b[3;4H\x1b[7mW"), std::string::npos) << testing::PrintToString(shown);
  EXPECT_NE(shown.find("\x1b[0mansi"), std::string::npos);
  EXPECT_EQ(shown.find("\x1b[5;1Hansi"), std::string::npos);  // drawn as cells, not passed on
}

// The end of input ends the key wait with TerminalGone and no signal: the
// program entry then saves changed buffers aside and exits with status 1.
TEST(HostMachine, EndOfInputEndsTheKeyWait) {
  Pty pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.run([] {
    HostMachine host(ConsoleKind::Ansi);
    if (!host.start().empty()) return 2;
    try {
      host.dos_input_no_echo();
    } catch (const TerminalGone& gone) {
      return gone.signal == 0 ? 1 : 4;
    }
    return 3;
  }, false);
  pty.read_output(100);
  pty.close_slave();
  pty.close_master();
  EXPECT_TRUE(exited_with(pty.wait(), 1));
}

}  // namespace
}  // namespace zimb
