#include "engine/graphics/fx_large_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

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
  // Fresh mappings arrive as zero pages.
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  *pMapped = size;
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
