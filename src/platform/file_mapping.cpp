// Read-only file mappings and the fault guard. A signal handler reaches no
// object, so the live mappings' address ranges sit in a fixed table here,
// written only outside handlers and read by them; a fault inside one of them
// gets a private page of zeros at the faulting page and a flag the command
// loop turns into a message.
#include "platform/file_mapping.h"

#include "platform/sent_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#if defined(__linux__)
#include <linux/fs.h>  // BLKGETSIZE64
#endif

namespace zimb {

namespace {

struct LiveRange {
  volatile uintptr_t start;
  volatile uintptr_t end;
};

constexpr int MAX_MAPPINGS = 256;
LiveRange live[MAX_MAPPINGS];
volatile sig_atomic_t fault_seen = 0;

bool register_range(const FileMapping* m) {
  for (LiveRange& r : live) {
    if (r.start == 0) {
      r.end = reinterpret_cast<uintptr_t>(m->base) + m->length;
      r.start = reinterpret_cast<uintptr_t>(m->base);
      return true;
    }
  }
  return false;
}

void unregister_range(const FileMapping* m) {
  for (LiveRange& r : live) {
    if (r.start == reinterpret_cast<uintptr_t>(m->base)) {
      r.start = 0;
      r.end = 0;
    }
  }
}

struct sigaction previous_bus;  // what handled SIGBUS before the guard

extern "C" void guard_handler(int sig, siginfo_t* info, void*) {
  if (!signal_was_sent(info) && file_mapping_repair_fault(info->si_addr)) return;
  // Not ours: whatever came before handles the re-run instruction, or the
  // signal again when another program sent it (nothing re-runs then).
  sigaction(sig, &previous_bus, nullptr);
  if (signal_was_sent(info)) raise(sig);
}

// Puts the guard in front of whatever handles SIGBUS now (the terminal's
// handler, which also asks file_mapping_repair_fault, or a checker's).
void ensure_guard() {
  struct sigaction current {};
  if (sigaction(SIGBUS, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == guard_handler) return;
  struct sigaction action {};
  action.sa_sigaction = guard_handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(SIGBUS, &action, &previous_bus);
}

// The size mappable_size gives, from the file's status already read.
bool size_of(int fd, const struct stat& st, uint64_t& size) {
  if (S_ISREG(st.st_mode)) {
    if (st.st_size < 0) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
  }
#if defined(BLKGETSIZE64)
  if (S_ISBLK(st.st_mode)) return ioctl(fd, BLKGETSIZE64, &size) == 0;
#else
  (void)fd;  // no way to ask a device's size here: it is read chunk by chunk
#endif
  return false;
}

}  // namespace

bool mappable_size(int fd, uint64_t& size) {
  struct stat st {};
  return fstat(fd, &st) == 0 && size_of(fd, st, size);
}

bool file_mapping_repair_fault(const void* addr) {
  const auto a = reinterpret_cast<uintptr_t>(addr);
  for (const LiveRange& r : live) {
    if (r.start != 0 && a >= r.start && a < r.end) {
      const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
      void* at = reinterpret_cast<void*>(a & ~(page - 1));
      void* got = mmap(at, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (got == MAP_FAILED) return false;
      fault_seen = 1;
      return true;
    }
  }
  return false;
}

bool file_mapping_take_fault() {
  if (fault_seen == 0) return false;
  fault_seen = 0;
  return true;
}

FileMapping* file_mapping_make(int fd, uint64_t size) {
  struct stat st {};
  uint64_t now = 0;
  if (size == 0 || size > SIZE_MAX || fstat(fd, &st) != 0 || !size_of(fd, st, now)) return nullptr;
  auto* m = new (std::nothrow) FileMapping;
  if (m == nullptr) return nullptr;
  void* base = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (base == MAP_FAILED) {
    delete m;
    return nullptr;
  }
  m->base = static_cast<const uint8_t*>(base);
  m->length = static_cast<size_t>(size);
  m->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  m->device = static_cast<uint64_t>(st.st_dev);
  m->inode = static_cast<uint64_t>(st.st_ino);
  m->size = static_cast<int64_t>(now);
  m->mtime = st.st_mtim;
  if (m->fd < 0 || !register_range(m)) {
    if (m->fd >= 0) close(m->fd);
    munmap(base, m->length);
    delete m;
    return nullptr;
  }
  ensure_guard();
  return m;
}

void file_mapping_ref(FileMapping* m) { ++m->refs; }

void file_mapping_unref(FileMapping* m) {
  if (m == nullptr || --m->refs > 0) return;
  unregister_range(m);
  munmap(const_cast<uint8_t*>(m->base), m->length);
  close(m->fd);
  delete m;
}

bool file_mapping_intact(const FileMapping* m) {
  struct stat st {};
  uint64_t now = 0;
  if (fstat(m->fd, &st) != 0 || !size_of(m->fd, st, now)) return false;
  return static_cast<int64_t>(now) == m->size && st.st_mtim.tv_sec == m->mtime.tv_sec &&
         st.st_mtim.tv_nsec == m->mtime.tv_nsec;
}

bool file_mapping_read(const FileMapping* m, uint64_t off, size_t len, uint8_t* out) {
  size_t done = 0;
  while (done < len) {
    const ssize_t got = pread(m->fd, out + done, len - done, static_cast<off_t>(off + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool file_mapping_is(const FileMapping* m, uint64_t device, uint64_t inode) {
  return m->device == device && m->inode == inode;
}

// A device keeps the size it was mapped at: only a regular file's is taken.
void file_mapping_note_change(FileMapping* m) {
  struct stat st {};
  if (fstat(m->fd, &st) != 0) return;
  if (S_ISREG(st.st_mode)) m->size = st.st_size;
  m->mtime = st.st_mtim;
}

}  // namespace zimb
