#include "engine/pdf/fx_mupdf_context.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/graphics/fx_large_buffers.h"

namespace engine::detail {
namespace {

// Never destroyed: drawing threads may still take MuPDF's locks while the
// process exits.
std::mutex* const g_locks = new std::mutex[FZ_LOCK_MAX];

void LockCallback(void*, int lock) { g_locks[lock].lock(); }
void UnlockCallback(void*, int lock) { g_locks[lock].unlock(); }

// Trivially destructible, so that messages flushed while the thread's context
// is being dropped at thread exit still land in valid storage.
thread_local char t_last_message[512];

// MuPDF would print warnings and errors to stderr; keep the latest instead so
// that callers can report it the way they ask for.
void KeepMessage(void*, const char* message) {
  std::snprintf(t_last_message, sizeof t_last_message, "%s", message ? message : "");
}

// MuPDF's allocations go through these, so the engine knows how much its
// caches hold and can bound them (TrimImageCache).
std::atomic<size_t> g_heapBytes{0};
thread_local size_t t_heapLimit = 0;
thread_local long t_refused = 0;

// Whether an allocation of `size` more bytes stays within this thread's limit.
bool WithinLimit(size_t size) {
  if (!t_heapLimit || size < ScopedHeapLimit::kLimitedAllocation) return true;
  if (g_heapBytes.load(std::memory_order_relaxed) + size <= t_heapLimit) return true;
  ++t_refused;
  return false;
}

// Large blocks (pixmaps of pages and groups, decoded images) are mapped
// through the large-buffer cache, as the engine's bitmaps are: through
// malloc the drawing threads' freed blocks of a few MiB stay in their
// arenas as holes the process never gives back. Such a block starts
// kLargeHeader bytes into its mapping, behind a header naming the mapping;
// so it is the only kind of block at that offset in its page whose header
// also holds its own address, and the header lies in the same page as the
// block (readable whatever the block is).
constexpr size_t kLargeHeader = 64;
constexpr uintptr_t kLargeTag = 0x6c61726765426c6bull;  // "largeBlk"

struct LargeHeader {
  uintptr_t tag;  // kLargeTag ^ the header's address
  size_t mapped;
};

LargeHeader* LargeHeaderOf(void* p) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  if (!kMapLargeBuffers || !p || (address & 4095) != kLargeHeader) return nullptr;
  auto* header = reinterpret_cast<LargeHeader*>(address - kLargeHeader);
  return header->tag == (kLargeTag ^ reinterpret_cast<uintptr_t>(header)) ? header : nullptr;
}

void* AllocateBlock(size_t size) {
  if (!kMapLargeBuffers || size < kLargeBufferBytes) return std::malloc(size);
  size_t mapped = 0;
  void* base = AllocateLargeBuffer(size + kLargeHeader, false, &mapped);
  if (!base) return nullptr;
  if (!mapped) return base;  // (never: the size is a large one)
  auto* header = static_cast<LargeHeader*>(base);
  header->tag = kLargeTag ^ reinterpret_cast<uintptr_t>(header);
  header->mapped = mapped;
  return static_cast<char*>(base) + kLargeHeader;
}

size_t UsableSize(void* p) {
  if (const LargeHeader* header = LargeHeaderOf(p)) return header->mapped - kLargeHeader;
  return malloc_usable_size(p);
}

void FreeBlock(void* p) {
  if (LargeHeader* header = LargeHeaderOf(p)) {
    const size_t mapped = header->mapped;
    header->tag = 0;
    FreeLargeBuffer(header, mapped);
    return;
  }
  std::free(p);
}

void* CountedMalloc(void*, size_t size) {
  if (!WithinLimit(size)) return nullptr;
  void* p = AllocateBlock(size);
  if (p) g_heapBytes.fetch_add(UsableSize(p), std::memory_order_relaxed);
  return p;
}

void CountedFree(void*, void* p);

void* CountedRealloc(void* opaque, void* old, size_t size) {
  if (size == 0) {
    CountedFree(opaque, old);
    return nullptr;
  }
  const size_t before = old ? UsableSize(old) : 0;
  if (size > before && !WithinLimit(size - before)) return nullptr;
  void* p = nullptr;
  if (!LargeHeaderOf(old) && size < kLargeBufferBytes) {
    p = std::realloc(old, size);
    if (!p) return nullptr;  // a failed realloc keeps the old block
  } else if (LargeHeaderOf(old) && size <= before && size >= before / 2) {
    return old;  // it still fits without holding twice what it needs
  } else {
    p = AllocateBlock(size);
    if (!p) return nullptr;
    if (old) {
      std::memcpy(p, old, std::min(before, size));
      FreeBlock(old);
    }
  }
  g_heapBytes.fetch_add(UsableSize(p), std::memory_order_relaxed);
  g_heapBytes.fetch_sub(before, std::memory_order_relaxed);
  return p;
}

void CountedFree(void*, void* p) {
  if (!p) return;
  g_heapBytes.fetch_sub(UsableSize(p), std::memory_order_relaxed);
  FreeBlock(p);
}

// MuPDF's store of decoded images, fonts and other reusable items: sized
// explicitly, a fifth of the render options' default cache limit (which
// the drawing code trims the whole heap to), the share left besides the
// view's pages, the thumbnails and the recordings of the pages in view.
constexpr size_t kStoreLimit = 64u * 1024 * 1024;

fz_context* BaseContext() {
  static fz_locks_context locks = {nullptr, LockCallback, UnlockCallback};
  static fz_alloc_context alloc = {nullptr, CountedMalloc, CountedRealloc, CountedFree};
  static fz_context* base = [] {
    fz_context* ctx = fz_new_context(&alloc, &locks, kStoreLimit);
    if (ctx) {
      fz_set_warning_callback(ctx, KeepMessage, nullptr);
      fz_set_error_callback(ctx, KeepMessage, nullptr);
      fz_try(ctx) { fz_register_document_handlers(ctx); }
      fz_catch(ctx) {}
    }
    return ctx;
  }();
  return base;
}

struct ThreadContext {
  fz_context* ctx = nullptr;
  ~ThreadContext() {
    if (ctx) fz_drop_context(ctx);
  }
};

}  // namespace

fz_context* GetMuPDFContext() {
  thread_local ThreadContext holder;
  if (!holder.ctx) {
    fz_context* base = BaseContext();
    if (!base) return nullptr;
    holder.ctx = fz_clone_context(base);
    if (holder.ctx) {
      fz_set_warning_callback(holder.ctx, KeepMessage, nullptr);
      fz_set_error_callback(holder.ctx, KeepMessage, nullptr);
    }
  }
  return holder.ctx;
}

std::string GetLastMuPDFMessage() { return t_last_message; }

size_t GetMuPDFHeapBytes() { return g_heapBytes.load(std::memory_order_relaxed); }

ScopedHeapLimit::ScopedHeapLimit(size_t limit) : m_Previous(t_heapLimit) {
  // A limit inside another keeps the tighter one.
  if (limit && (!t_heapLimit || limit < t_heapLimit)) t_heapLimit = limit;
}

ScopedHeapLimit::~ScopedHeapLimit() { t_heapLimit = m_Previous; }

long GetRefusedAllocations() { return t_refused; }

void TrimImageCache(size_t limit) {
  fz_context* ctx = GetMuPDFContext();
  if (!ctx) return;
  int phase = 0;
  // Each round evicts at least what is over the limit if the store can; it
  // answers 0 once nothing more can go.
  for (int round = 0; round < 16; ++round) {
    const size_t held = GetMuPDFHeapBytes();
    if (held <= limit) return;
    if (!fz_store_scavenge_external(ctx, held - limit, &phase)) return;
  }
}

}  // namespace engine::detail
