#include "engine/pdf/fx_mupdf_context.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine::detail {
namespace {

std::mutex g_locks[FZ_LOCK_MAX];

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

void* CountedMalloc(void*, size_t size) {
  void* p = std::malloc(size);
  if (p) g_heapBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
  return p;
}

void CountedFree(void*, void* p);

void* CountedRealloc(void* opaque, void* old, size_t size) {
  if (size == 0) {
    CountedFree(opaque, old);
    return nullptr;
  }
  const size_t before = old ? malloc_usable_size(old) : 0;
  void* p = std::realloc(old, size);
  if (!p) return nullptr;  // a failed realloc keeps the old block
  g_heapBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
  g_heapBytes.fetch_sub(before, std::memory_order_relaxed);
  return p;
}

void CountedFree(void*, void* p) {
  if (!p) return;
  g_heapBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}

fz_context* BaseContext() {
  static fz_locks_context locks = {nullptr, LockCallback, UnlockCallback};
  static fz_alloc_context alloc = {nullptr, CountedMalloc, CountedRealloc, CountedFree};
  static fz_context* base = [] {
    fz_context* ctx = fz_new_context(&alloc, &locks, FZ_STORE_DEFAULT);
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
