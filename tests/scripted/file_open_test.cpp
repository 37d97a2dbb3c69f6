// Opening files honestly: a name that exists but cannot be read (a directory,
// a file an ordinary user may not read) gets no buffer that passes for it; a
// file the user may not write opens read-only; a FIFO never blocks the
// editor; a block device opens at its size, read through a mapping and
// size-locked.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "file_commands_fixture.h"
#include "system_fixtures.h"
#include "files/file_visit.h"
#include "store/file_chunks.h"

namespace zimb::test {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// The mode line of the current window.
std::string mode_row(const ScriptedEditor& e) {
  const Window* w = e.ed.store.current_window;
  return e.row(w->w_toprow + w->w_rows);
}

int window_count(const Editor& ed) {
  int n = 0;
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) ++n;
  return n;
}

class FileOpen : public FileCommands {
 protected:
  // Lets the ordinary user into the scratch directory (mkdtemp made it 0700).
  void share_dir() { ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0); }
  // Skips unless the test can act as an ordinary user.
  bool can_switch_user() const { return ::geteuid() == 0; }
};

// What must stay as it was when a command meets a file it cannot read: the
// current buffer (changed, under its own file name), the buffers, the windows.
struct Before {
  explicit Before(ScriptedEditor& e)
      : buffer(e.ed.store.current_buffer), window(e.ed.store.current_window),
        bytes(contents(buffer)), flags(buffer->b_flags), fname(buffer->b_fname),
        windows(window_count(e.ed)) {
    for (const Buffer* b = e.ed.store.buffer_list; b != nullptr; b = b->b_next) ++buffers;
  }
  void expect_same(ScriptedEditor& e, const std::string& label) const {
    int now = 0;
    for (const Buffer* b = e.ed.store.buffer_list; b != nullptr; b = b->b_next) ++now;
    EXPECT_EQ(now, buffers) << label;
    EXPECT_EQ(window_count(e.ed), windows) << label;
    EXPECT_EQ(e.ed.store.current_window, window) << label;
    EXPECT_EQ(e.ed.store.current_buffer, buffer) << label;
    EXPECT_EQ(window->w_buffer, buffer) << label;
    EXPECT_EQ(contents(buffer), bytes) << label;
    EXPECT_EQ(buffer->b_flags, flags) << label;
    EXPECT_EQ(buffer->b_fname, fname) << label;
  }
  Buffer* buffer;
  Window* window;
  Bytes bytes;
  uint8_t flags;
  std::string fname;
  int windows;
  int buffers = 0;
};

// A name that exists but cannot be read: every command that opens files says
// why and leaves the buffer, the buffers and the windows as they were (no
// "Discard changes" question for the changed buffer, no split, no buffer).
TEST_F(FileOpen, AFileThatCannotBeReadGetsNoBuffer) {
  share_dir();
  write_file(dir.file("secret"), data);
  ASSERT_EQ(::chmod(dir.file("secret").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("sub"));
  const struct {
    const char* name;
    bool as_user;  // root reads any file: only an ordinary user is refused
    const char* reason;
  } files[] = {{"sub", false, "Is a directory"}, {"secret", true, "Permission denied"}};
  const char* const commands[] = {"Ctl-X,Ctl-R", "Ctl-X,Ctl-V", "Ctl-X,V", "Esc,U", "Ctl-X,Tab"};
  for (const auto& file : files) {
    if (file.as_user && !can_switch_user()) GTEST_SKIP() << "needs root to act as an ordinary user";
    for (const char* keys : commands) {
      const std::string label = std::string(file.name) + " " + keys;
      ScriptedEditor e;
      Line* c = line_alloc(e.ed, e.ed.store.current_buffer, 10);
      ASSERT_NE(c, nullptr);
      std::memset(c->l_data, 0xAA, 10);
      c->l_used = 10;
      save_chunk(e.ed.store.current_buffer, c);
      e.ed.store.current_buffer->b_flags |= BF_CHANGED;
      e.ed.store.current_buffer->b_fname = dir.file("keep.bin");
      const Before before(e);
      {
        std::unique_ptr<AsUser> user;
        if (file.as_user) user = std::make_unique<AsUser>();
        ASSERT_TRUE(user == nullptr || user->ok()) << std::strerror(errno);
        e.keys(keys).type(dir.file(file.name)).keys("Return").run();
      }
      before.expect_same(e, label);
      EXPECT_EQ(e.echo(), "ERROR: Cannot read " + dir.file(file.name) + ": " + file.reason) << label;
      EXPECT_EQ(buffer_find(e.ed, "#tempbuf#", false), nullptr) << label;
    }
  }
}

// At start-up the last file goes into the first buffer, which exists all the
// same but without the file's name, so no save can ever write over the file;
// any other file that cannot be read gets no buffer.
TEST_F(FileOpen, AtStartUpAFileThatCannotBeReadHasNoBufferThatPassesForIt) {
  if (!can_switch_user()) GTEST_SKIP() << "needs root to act as an ordinary user";
  share_dir();
  write_file(dir.file("secret"), data);
  ASSERT_EQ(::chmod(dir.file("secret").c_str(), 0600), 0);
  write_file(dir.file("good"), pattern_bytes(20));
  const std::string refused = "ERROR: Cannot read " + dir.file("secret") + ": Permission denied";
  {
    AsUser user;
    ASSERT_TRUE(user.ok());
    ScriptedEditor alone(ConsoleKind::Ansi, {dir.file("secret")});
    alone.run();
    const Buffer* b = alone.ed.store.current_buffer;
    EXPECT_EQ(b->b_bname, "secret");
    EXPECT_EQ(b->b_fname, "");
    EXPECT_TRUE(contents(b).empty());
    EXPECT_EQ(alone.echo(), refused);

    ScriptedEditor first(ConsoleKind::Ansi, {dir.file("secret"), dir.file("good")});
    first.run();
    EXPECT_EQ(first.ed.store.current_buffer->b_fname, dir.file("good"));
    EXPECT_EQ(file_buffer(first.ed, dir.file("secret")), nullptr);
    EXPECT_EQ(buffer_find(first.ed, "secret", false), nullptr);
    EXPECT_EQ(first.echo(), refused);
  }
}

// insert-file says why the file cannot be read, and "Not found" only for a
// file that is not there.
TEST_F(FileOpen, InsertFileKeepsTheReason) {
  std::filesystem::create_directory(dir.file("sub"));
  command("Ctl-X,Tab", dir.file("sub")).run();
  EXPECT_EQ(s.echo(), "ERROR: Cannot read " + dir.file("sub") + ": Is a directory");
  command("Ctl-X,Tab", dir.file("absent")).run();
  EXPECT_EQ(s.echo(), "Not found");
  EXPECT_EQ(buffer_find(s.ed, "#tempbuf#", false), nullptr);
}

// A whole file the user may not write opens read-only, with the reason; root
// may write a file of mode 0444, so that one is not.
TEST_F(FileOpen, AFileTheUserMayNotWriteOpensReadOnly) {
  if (!can_switch_user()) GTEST_SKIP() << "needs root to act as an ordinary user";
  share_dir();
  const struct {
    const char* label;
    bool as_user;
    mode_t mode;
    const char* echo;
  } cases[] = {
      {"ordinary user, 0644", true, 0644, "File is read only: Permission denied"},
      {"root, 0444", false, 0444, "Read 1388 bytes, Hit Ctl-G to quit."},
  };
  for (const auto& c : cases) {
    write_file(dir.file("data"), data);
    ASSERT_EQ(::chmod(dir.file("data").c_str(), c.mode), 0);
    for (const char* keys : {"Ctl-X,Ctl-R", "Ctl-X,Ctl-V", "start-up"}) {
      const std::string label = std::string(c.label) + " " + keys;
      std::unique_ptr<AsUser> user;
      if (c.as_user) user = std::make_unique<AsUser>();
      ASSERT_TRUE(user == nullptr || user->ok()) << label;
      const bool at_start = std::string(keys) == "start-up";
      ScriptedEditor e(ConsoleKind::Ansi, at_start ? std::vector<std::string>{dir.file("data")}
                                                   : std::vector<std::string>{});
      if (!at_start) e.keys(keys).type(dir.file("data")).keys("Return");
      e.run();
      user.reset();
      const Buffer* b = e.ed.store.current_buffer;
      EXPECT_EQ(b->b_fname, dir.file("data")) << label;
      EXPECT_EQ(contents(b), data) << label;
      EXPECT_EQ((b->b_flags & BF_READONLY) != 0, c.as_user) << label;
      EXPECT_EQ(e.echo(), c.echo) << label;
      EXPECT_NE(mode_row(e).find(c.as_user ? " [RO]" : " [RW]"), std::string::npos) << label << ": " << mode_row(e);
      if (c.as_user) {
        e.keys("Ctl-D").run();
        EXPECT_EQ(e.echo(), "ERROR: Buffer can not be modified") << label;
      }
    }
  }
}

// A read-only file system: the reason is the file system's, for root too.
TEST_F(FileOpen, AFileOnAReadOnlyFileSystemOpensReadOnly) {
  const std::string at = dir.file("ro");
  std::filesystem::create_directory(at);
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  write_file(at + "/data", data);
  const bool read_only = ::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  const int why = errno;
  if (read_only) {
    command("Ctl-X,Ctl-V", at + "/data").run();
    EXPECT_EQ(contents(cur()), data);
    EXPECT_NE(cur()->b_flags & BF_READONLY, 0);
    EXPECT_EQ(s.echo(), "File is read only: Read-only file system");
  }
  ::umount2(at.c_str(), MNT_DETACH);  // lazily: the buffer's mapping still holds it
  if (!read_only) GTEST_SKIP() << "cannot make the tmpfs read-only: " << std::strerror(why);
}

// The other end of a FIFO, opened by the test without waiting: a writer that
// sends its bytes in two parts with a pause between and then closes, or a
// watchdog that only closes (an end of file) after a long time, so that an
// editor waiting when it should not ends the test instead of hanging it.
class FifoPeer {
 public:
  FifoPeer(std::string path, Bytes bytes, std::chrono::milliseconds after)
      : path_(std::move(path)), bytes_(std::move(bytes)), after_(after), thread_([this] { run(); }) {}
  ~FifoPeer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  FifoPeer(const FifoPeer&) = delete;
  FifoPeer& operator=(const FifoPeer&) = delete;
  bool connected() const { return connected_; }

 private:
  // True when the test ended first.
  bool wait(std::chrono::milliseconds ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return wake_.wait_for(lock, ms, [this] { return done_; });
  }
  void run() {
    sigset_t pipe_signal;  // a reader gone early is EPIPE here, not the end of the test
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    if (wait(after_)) return;
    int fd = -1;
    // A writer opens without waiting only once the reader is there.
    for (int tries = 0; fd < 0 && tries < 2000; ++tries) {
      fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && wait(10ms)) return;
    }
    if (fd < 0) return;
    connected_ = true;
    const size_t half = bytes_.size() / 2;
    put(fd, 0, half);
    if (!wait(300ms)) put(fd, half, bytes_.size());
    ::close(fd);
  }
  void put(int fd, size_t from, size_t to) {
    while (from < to) {
      const ssize_t n = ::write(fd, bytes_.data() + from, to - from);
      if (n < 0 && errno == EAGAIN) {
        if (wait(10ms)) return;
        continue;
      }
      if (n <= 0) return;
      from += static_cast<size_t>(n);
    }
  }

  std::string path_;
  Bytes bytes_;
  std::chrono::milliseconds after_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::atomic<bool> connected_{false};
  std::thread thread_;  // last: started once the rest is set up
};

// A FIFO without a writer opens at once; the read waits with a message that
// says so, and Ctl-G stops it: the buffer bears the name but is read-only,
// since it holds none of what the FIFO may yet send.
TEST_F(FileOpen, AFifoWithoutAWriterWaitsUntilCtlG) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  for (const char* keys : {"Ctl-X,Ctl-R", "Ctl-X,Ctl-V"}) {
    ScriptedEditor e;
    const FifoPeer watchdog(fifo, {}, 20s);
    e.keys(keys).type(fifo).keys("Return Ctl-G").run();
    EXPECT_FALSE(watchdog.connected()) << keys << ": Ctl-G did not stop the wait";
    const Buffer* b = e.ed.store.current_buffer;
    EXPECT_NE(e.machine.output().find("Waiting for data from " + fifo + ", Hit Ctl-G to quit."),
              std::string::npos)
        << keys;
    EXPECT_EQ(b->b_fname, fifo) << keys;
    EXPECT_TRUE(contents(b).empty()) << keys;
    EXPECT_NE(b->b_flags & BF_READONLY, 0) << keys;
    EXPECT_EQ(e.echo(), "Read 0 bytes, Hit Ctl-G to quit.") << keys;
  }
}

// A writer that comes, sends its bytes with a pause between and closes: the
// read waits through the pause and ends with the writer, all bytes read.
TEST_F(FileOpen, AFifoReadsWhatItsWriterSendsUntilItCloses) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const Bytes sent = pattern_bytes(10000, 3);
  {
    const FifoPeer writer(fifo, sent, 0ms);
    command("Ctl-X,Ctl-V", fifo).run();
    EXPECT_TRUE(writer.connected());
  }
  EXPECT_EQ(contents(cur()), sent);
  EXPECT_EQ(cur()->b_fname, fifo);
  EXPECT_EQ(cur()->b_flags & BF_READONLY, 0);
  EXPECT_EQ(s.echo(), "Read 2710 bytes, Hit Ctl-G to quit.");
}

// A block device opens at its size (fstat says 0), read through a mapping
// like a regular file without reading it all, and size-locked: a device
// cannot grow or shrink. Read chunk by chunk it holds the same; a range of
// it is bytes like any range.
TEST_F(FileOpen, ABlockDeviceOpensAtItsSizeAndSizeLocked) {
  const Bytes image = pattern_bytes(300 * 1024, 5);
  write_file(dir.file("image"), image);
  const LoopDevice loop(dir.file("image"));
  if (loop.path().empty()) GTEST_SKIP() << loop.why_not();
  for (const bool mapped : {true, false}) {
    const std::string label = mapped ? "mapped" : "read";
    ScriptedEditor e;  // gone before the device
    e.ed.store.map_files = mapped;
    e.keys("Ctl-X,Ctl-V").type(loop.path()).keys("Return").run();
    const Buffer* b = e.ed.store.current_buffer;
    EXPECT_EQ(b->b_fname, loop.path()) << label;
    EXPECT_EQ(b->b_filesize, image.size()) << label;
    EXPECT_EQ(buffer_end(b), image.size()) << label;
    EXPECT_EQ(e.echo(), "Read 4B000 bytes, Hit Ctl-G to quit.") << label;
    EXPECT_EQ(b->b_flags & (BF_SIZELOCK | BF_READONLY), BF_SIZELOCK) << label;
    EXPECT_NE(mode_row(e).find(" [WL]"), std::string::npos) << label << ": " << mode_row(e);
    bool all_mapped = true;
    for (const Line* c = b->b_header->l_next; c != b->b_header; c = c->l_next) all_mapped &= c->l_kind == LK_MAPPED;
    EXPECT_EQ(all_mapped, mapped) << label;
    EXPECT_TRUE(mappings_intact(b)) << label;
    EXPECT_EQ(contents(b), image) << label;
    e.keys("Ctl-D").run();
    EXPECT_EQ(e.echo(), "ERROR: Buffer size can not be changed") << label;

    e.keys("Ctl-X,Ctl-R").type(loop.path() + " 100 +10").keys("Return").run();
    EXPECT_EQ(contents(e.ed.store.current_buffer), slice(image, 0x100, 0x110)) << label;
    EXPECT_EQ(e.ed.store.current_buffer->b_fname, "") << label;
  }
}

}  // namespace
}  // namespace zimb::test
