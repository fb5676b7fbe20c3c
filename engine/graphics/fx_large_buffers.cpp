#include "engine/graphics/fx_large_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

namespace engine::detail {
namespace {

struct Kept {
  void* p;
  size_t size;
};

// Never destroyed: bitmaps may be freed by threads still running at exit.
struct Cache {
  std::mutex mutex;
  std::deque<Kept> kept;  // oldest first
  size_t bytes = 0;
};

Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

size_t PageRounded(size_t bytes) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// The system's large pages (where it has them for a mapping that asks).
constexpr size_t kHugePageBytes = size_t{2} << 20;

// A fresh mapping of `size` bytes (page-rounded). One of two large pages or
// more starts on a large page's boundary and asks for large pages: a page
// bitmap, or a transparency group's pixels, is otherwise a thousand faults
// of small zeroed pages each time it comes fresh, most of the time the
// system spends for the drawing threads.
void* MapFresh(size_t size) {
  if (size < kHugePageBytes) {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
  }
  const size_t span = size + kHugePageBytes;
  void* region = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(region);
  const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
  // The parts before the boundary and after the block go back.
  if (aligned > start) munmap(region, aligned - start);
  const uintptr_t end = aligned + size;
  if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
  void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

}  // namespace

void* AllocateLargeBuffer(size_t bytes, bool zero, size_t* pMapped) {
  *pMapped = 0;
  if (!kMapLargeBuffers || bytes < kLargeBufferBytes) return zero ? std::calloc(bytes, 1) : std::malloc(bytes);
  const size_t size = PageRounded(bytes);
  Kept found = {nullptr, 0};
  {
    // The smallest kept buffer that fits without wasting more than an
    // eighth of it.
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto best = cache.kept.end();
    for (auto it = cache.kept.begin(); it != cache.kept.end(); ++it) {
      if (it->size >= size && it->size - size <= it->size / 8 && (best == cache.kept.end() || it->size < best->size))
        best = it;
    }
    if (best != cache.kept.end()) {
      found = *best;
      cache.kept.erase(best);
      cache.bytes -= found.size;
    }
  }
  if (found.p) {
    // Cleared outside the lock: other threads' buffers come and go meanwhile.
    if (zero) std::memset(found.p, 0, bytes);
    *pMapped = found.size;
    return found.p;
  }
  // Fresh mappings arrive as zero pages. A block a little short of whole
  // large pages takes them whole (its last part would be small pages).
  const size_t whole = (size + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
  const size_t mapped = size >= kHugePageBytes && whole - size <= size / 8 ? whole : size;
  void* p = MapFresh(mapped);
  if (!p) return nullptr;
  *pMapped = mapped;
  return p;
}

void FreeLargeBuffer(void* p, size_t mapped) {
  if (!p) return;
  if (!mapped) {
    std::free(p);
    return;
  }
  std::deque<Kept> dropped;
  {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.kept.push_back({p, mapped});
    cache.bytes += mapped;
    while (cache.bytes > kKeptLargeBufferBytes && !cache.kept.empty()) {
      dropped.push_back(cache.kept.front());
      cache.bytes -= cache.kept.front().size;
      cache.kept.pop_front();
    }
  }
  for (const Kept& k : dropped) munmap(k.p, k.size);
}

void* ResizeLargeBuffer(void* p, size_t mapped, size_t bytes, size_t* pMapped) {
  *pMapped = 0;
  if (!kMapLargeBuffers || !p || !mapped || bytes < kLargeBufferBytes) return nullptr;
  const size_t size = PageRounded(bytes);
  if (size == mapped) {
    *pMapped = mapped;
    return p;
  }
  void* moved = mremap(p, mapped, size, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return nullptr;
  *pMapped = size;
  return moved;
}

size_t KeptLargeBufferBytes() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.bytes;
}

}  // namespace engine::detail
