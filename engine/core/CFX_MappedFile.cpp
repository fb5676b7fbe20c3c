#include "engine/core/CFX_MappedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>

namespace {

// The guard's table of live mappings. The signal handler only reads it, with
// atomics, so that it takes no lock; a mapping claims a free slot (or, with
// none free, is not made and the file is read instead).
struct Slot {
  std::atomic<bool> claimed{false};
  std::atomic<uintptr_t> start{0};  // 0 while the slot holds no mapping
  std::atomic<size_t> length{0};
  std::atomic<bool> cut{false};
};
constexpr int kSlots = 1024;
Slot g_slots[kSlots];

struct sigaction g_previous;
uintptr_t g_pageSize = 4096;
std::once_flag g_installOnce;
bool g_installed = false;

// Hands a SIGBUS that is not about our mappings to the handler that was
// there before; the default action (or an ignored fault, which the kernel
// would not ignore either) ends the process as it would have without us.
void PassOn(int sig, siginfo_t* info, void* context) {
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) {
      g_previous.sa_sigaction(sig, info, context);
      return;
    }
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(sig);
    return;
  }
  if (g_previous.sa_handler == SIG_IGN && info && info->si_code <= 0) return;  // sent, and ignored before us
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGBUS, &fallback, nullptr);
  // A fault comes again as the instruction runs again; a sent signal is raised anew.
  if (!info || info->si_code <= 0) raise(SIGBUS);
}

// Only async-signal-safe work: the table is read with atomics and the pages
// from the fault to the mapping's end are replaced by zero pages (mmap is a
// plain system call).
void OnBusError(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  const uintptr_t address = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  if (address && info->si_code > 0) {
    for (Slot& slot : g_slots) {
      const uintptr_t start = slot.start.load(std::memory_order_acquire);
      if (!start) continue;
      const size_t length = slot.length.load(std::memory_order_relaxed);
      if (address < start || address - start >= length) continue;
      const uintptr_t page = address & ~(g_pageSize - 1);
      void* zero = mmap(reinterpret_cast<void*>(page), start + length - page, PROT_READ,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zero != MAP_FAILED) {
        slot.cut.store(true, std::memory_order_relaxed);
        errno = savedErrno;
        return;
      }
      break;
    }
  }
  errno = savedErrno;
  PassOn(sig, info, context);
}

void InstallGuard() {
  const long page = sysconf(_SC_PAGESIZE);
  if (page > 0) g_pageSize = static_cast<uintptr_t>(page);
  struct sigaction ours = {};
  ours.sa_sigaction = OnBusError;
  ours.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&ours.sa_mask);
  g_installed = sigaction(SIGBUS, &ours, &g_previous) == 0;
}

int ClaimSlot(uintptr_t start, size_t length) {
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (!g_slots[i].claimed.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) continue;
    g_slots[i].cut.store(false, std::memory_order_relaxed);
    g_slots[i].length.store(length, std::memory_order_relaxed);
    g_slots[i].start.store(start, std::memory_order_release);
    return i;
  }
  return -1;
}

}  // namespace

std::unique_ptr<CFX_MappedFile> CFX_MappedFile::Map(int fd) {
  struct stat lent;
  if (fd < 0 || fstat(fd, &lent) != 0 || !S_ISREG(lent.st_mode) || lent.st_size <= 0) return nullptr;
  // A mapping keeps the open file it was made from until it goes, and with
  // it a lock (flock) its owner holds there: the file is opened anew, so
  // that a lender's lock goes when the lender closes the file.
  const std::string own = "/proc/self/fd/" + std::to_string(fd);
  const int ownFd = open(own.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (ownFd < 0) return nullptr;
  std::unique_ptr<CFX_MappedFile> file = MapOwn(ownFd, lent);
  close(ownFd);
  return file;
}

std::unique_ptr<CFX_MappedFile> CFX_MappedFile::MapOwn(int fd, const struct stat& expected) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return nullptr;
  if (info.st_dev != expected.st_dev || info.st_ino != expected.st_ino) return nullptr;
  if (static_cast<uint64_t>(info.st_size) > std::numeric_limits<size_t>::max() / 2) return nullptr;
  std::call_once(g_installOnce, InstallGuard);
  if (!g_installed) return nullptr;
  const size_t size = static_cast<size_t>(info.st_size);
  const size_t mapped = (size + g_pageSize - 1) & ~static_cast<size_t>(g_pageSize - 1);
  // Its pages are mapped at once: the parser reads every byte as the file
  // opens, and one call maps them faster than a fault for each.
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (data == MAP_FAILED) return nullptr;
  const int slot = ClaimSlot(reinterpret_cast<uintptr_t>(data), mapped);
  if (slot < 0) {
    munmap(data, size);
    return nullptr;
  }
  std::unique_ptr<CFX_MappedFile> file(new CFX_MappedFile());
  file->m_pData = static_cast<const BYTE*>(data);
  file->m_Size = size;
  file->m_MappedLength = mapped;
  file->m_Slot = slot;
  return file;
}

std::unique_ptr<CFX_MappedFile> CFX_MappedFile::MapPath(const char* path) {
  if (!path || !*path) return nullptr;
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat info;
  std::unique_ptr<CFX_MappedFile> file = fstat(fd, &info) == 0 ? MapOwn(fd, info) : nullptr;
  close(fd);
  return file;
}

CFX_MappedFile::~CFX_MappedFile() {
  // Out of the table first: once unmapped, the addresses may be another's.
  Slot& slot = g_slots[m_Slot];
  slot.start.store(0, std::memory_order_release);
  munmap(const_cast<BYTE*>(m_pData), m_MappedLength);
  slot.length.store(0, std::memory_order_relaxed);
  slot.claimed.store(false, std::memory_order_release);
}

bool CFX_MappedFile::WasCutShort() const { return g_slots[m_Slot].cut.load(std::memory_order_relaxed); }
