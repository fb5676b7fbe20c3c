#include "engine/pdf/fx_mupdf_context.h"

#include <malloc.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/graphics/fx_large_buffers.h"
#include "engine/pdf/fx_engine_memory.h"

namespace engine::detail {
namespace {

// MuPDF takes its allocation lock around every malloc, free and reference
// count change, and its glyph cache lock for every glyph drawn: tens of
// thousands of times for a page, almost always uncontended. So each lock is
// a word of its own (its own cache line): taken with one compare-exchange
// and released with one exchange when nobody waits, which costs a fraction
// of a pthread mutex's bookkeeping. A thread that finds it held spins a
// little (the holders keep it briefly) and then sleeps on the word (with a
// plain sleeping mutex most of a thumbnail run went to the scheduler).
// Never destroyed: drawing threads may still take MuPDF's locks while the
// process exits.
struct alignas(64) BackendLock {
  // 0 free, 1 held, 2 held and a thread may be sleeping on it.
  std::atomic<int> state{0};
};
BackendLock g_locks[FZ_LOCK_MAX];

long Futex(std::atomic<int>* word, int op, int value) {
  return syscall(SYS_futex, reinterpret_cast<int*>(word), op, value, nullptr, nullptr, 0);
}

void LockContended(std::atomic<int>& state) {
  for (int spin = 0; spin < 128; ++spin) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    int expected = 0;
    if (state.load(std::memory_order_relaxed) == 0 &&
        state.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
      return;
  }
  // Marked as slept on before sleeping, so that the release wakes a thread.
  while (state.exchange(2, std::memory_order_acquire) != 0) Futex(&state, FUTEX_WAIT_PRIVATE, 2);
}

// How often this thread holds the FreeType lock. The backend holds that lock
// through whole JPEG 2000 decodes and glyph renders, and an allocation in
// them that fails (a heap limit, a decode budget) makes it evict from its
// store; evicting a font takes the FreeType lock again. The thread would
// wait for itself, so on the thread that holds it the lock is taken again
// at no cost.
thread_local int t_freetypeHeld = 0;

void TakeLock(std::atomic<int>& state) {
  int expected = 0;
  if (!state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
    LockContended(state);
}

// Whether a thread may have been sleeping on it.
bool ReleaseLock(std::atomic<int>& state) {
  if (state.exchange(0, std::memory_order_release) != 2) return false;
  Futex(&state, FUTEX_WAKE_PRIVATE, 1);
  return true;
}

// The allocation lock held for a whole stretch of backend work
// (ScopedAllocationLockHold): the thread that holds it so (by its thread
// pointer, which costs no lookup of thread-local data, done millions of
// times), and what only that thread touches while it holds the lock: the
// scopes open, how deep MuPDF's own sections of the lock are nested and
// how many ended since others last had a turn (a hold that lets the lock
// go keeps its own counts meanwhile: another thread's hold may take it).
std::atomic<void*> g_holdThread{nullptr};
int g_holdScopes = 0;
int g_holdDepth = 0;
unsigned g_holdSections = 0;
// Sections after which a hold lets others have the lock even when nobody
// was seen sleeping on it (a thread still spinning for it).
constexpr unsigned kSectionsPerTurn = 256;

bool HoldsAllocationLock() { return g_holdThread.load(std::memory_order_relaxed) == __builtin_thread_pointer(); }

// Lets the held allocation lock go (taking lock `other` meanwhile, when
// there is one) and takes it back with this thread's hold as it was:
// another thread's hold may have had the lock, and its counts, meanwhile.
void PassAllocationLock(int other) {
  const int scopes = g_holdScopes;
  const int depth = g_holdDepth;
  std::atomic<int>& state = g_locks[FZ_LOCK_ALLOC].state;
  g_holdThread.store(nullptr, std::memory_order_relaxed);
  const bool waited = ReleaseLock(state);
  if (other >= 0)
    TakeLock(g_locks[other].state);
  else if (waited)
    std::this_thread::yield();
  TakeLock(state);
  g_holdScopes = scopes;
  g_holdDepth = depth;
  g_holdSections = 0;
  g_holdThread.store(__builtin_thread_pointer(), std::memory_order_relaxed);
}

void LockCallback(void*, int lock) {
  if (lock == FZ_LOCK_FREETYPE && t_freetypeHeld++ > 0) return;
  if (HoldsAllocationLock()) {
    if (lock == FZ_LOCK_ALLOC) {
      ++g_holdDepth;
      return;
    }
    // MuPDF takes the allocation lock last, never another one while it holds
    // it: between its sections the hold lets go, so that a thread holding
    // the other lock and waiting for the allocation lock gets on, and takes
    // the allocation lock again after the other.
    if (g_holdDepth == 0) {
      PassAllocationLock(lock);
      return;
    }
  }
  TakeLock(g_locks[lock].state);
}

void UnlockCallback(void*, int lock) {
  if (lock == FZ_LOCK_FREETYPE && --t_freetypeHeld > 0) return;
  if (lock == FZ_LOCK_ALLOC && HoldsAllocationLock()) {
    std::atomic<int>& state = g_locks[FZ_LOCK_ALLOC].state;
    // Between sections, a thread waiting for the lock gets it for a while.
    if (--g_holdDepth == 0 &&
        (++g_holdSections >= kSectionsPerTurn || state.load(std::memory_order_relaxed) == 2))
      PassAllocationLock(-1);
    return;
  }
  ReleaseLock(g_locks[lock].state);
}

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
// arenas as holes the process never gives back. The mapped blocks handed
// out are kept by address with their mapped sizes; they start on a page,
// which a malloc block seldom does, so only such addresses are looked up.
struct LargeBlocks {
  std::mutex mutex;
  std::unordered_map<void*, size_t> mapped;
};

// Never destroyed: blocks may be freed by threads still running at exit.
LargeBlocks& TheLargeBlocks() {
  static LargeBlocks* blocks = new LargeBlocks;
  return *blocks;
}

bool MayBeMapped(void* p) { return kMapLargeBuffers && p && (reinterpret_cast<uintptr_t>(p) & 4095) == 0; }

// The mapped size of a block handed out mapped; 0 for a malloc block.
size_t MappedSizeOf(void* p) {
  if (!MayBeMapped(p)) return 0;
  LargeBlocks& blocks = TheLargeBlocks();
  std::lock_guard<std::mutex> lock(blocks.mutex);
  const auto it = blocks.mapped.find(p);
  return it == blocks.mapped.end() ? 0 : it->second;
}

void* AllocateBlock(size_t size) {
  if (!kMapLargeBuffers || size < kLargeBufferBytes) return std::malloc(size);
  size_t mapped = 0;
  void* p = AllocateLargeBuffer(size, false, &mapped);
  if (p && mapped) {
    LargeBlocks& blocks = TheLargeBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    blocks.mapped.emplace(p, mapped);
  }
  return p;
}

size_t UsableSize(void* p) {
  const size_t mapped = MappedSizeOf(p);
  return mapped ? mapped : malloc_usable_size(p);
}

// Frees the block; the bytes it counted for.
size_t FreeBlock(void* p) {
  size_t mapped = 0;
  if (MayBeMapped(p)) {
    LargeBlocks& blocks = TheLargeBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    const auto it = blocks.mapped.find(p);
    if (it != blocks.mapped.end()) {
      mapped = it->second;
      blocks.mapped.erase(it);
    }
  }
  const size_t bytes = mapped ? mapped : malloc_usable_size(p);
  FreeLargeBuffer(p, mapped);  // a malloc block (mapped 0) goes to free
  return bytes;
}

// The decode budgets of this thread, innermost first (ScopedDecodeBudget).
thread_local ScopedDecodeBudget* t_decodeBudget = nullptr;

// The blocks MuPDF allocated on this thread (CountMuPDFAllocations).
thread_local size_t t_allocations = 0;

void* CountedMalloc(void*, size_t size) {
  if (!ScopedDecodeBudget::Charge(size) || !WithinLimit(size)) return nullptr;
  void* p = AllocateBlock(size);
  if (p) {
    g_heapBytes.fetch_add(UsableSize(p), std::memory_order_relaxed);
    ++t_allocations;
  }
  return p;
}

void CountedFree(void*, void* p);

// Blocks from this size up grow by half at least when they grow, and stay
// put while they still hold the size (below it, the growth in place that
// malloc often manages is enough, except under AddressSanitizer, whose
// realloc always copies).
constexpr size_t kGrowingBlockBytes = size_t{64} << 10;

void* CountedRealloc(void* opaque, void* old, size_t size) {
  if (size == 0) {
    CountedFree(opaque, old);
    return nullptr;
  }
  const size_t oldMapped = MappedSizeOf(old);
  const size_t before = !old ? 0 : oldMapped ? oldMapped : malloc_usable_size(old);
  // A block that still holds the size, without holding twice what it
  // needs, stays where it is.
  if (before >= kGrowingBlockBytes && size <= before && size >= before / 2) return old;
  if (size > before && (!ScopedDecodeBudget::Charge(size - before) || !WithinLimit(size - before))) return nullptr;
  // A block grown a little at a time (the backend's object table grows by
  // one entry for every new object) would otherwise be copied whole at every
  // step, which makes adding objects one by one quadratic.
  const size_t wanted = old && size > before && size >= kGrowingBlockBytes ? std::max(size, before + before / 2) : size;
  void* p = nullptr;
  if (oldMapped && wanted >= kLargeBufferBytes) {
    // The pages move with their contents; only the block's address and size
    // change. Under the table's lock: once moved, the old address may be
    // mapped again by another thread, whose block must not be the one
    // forgotten here.
    LargeBlocks& blocks = TheLargeBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    size_t moved = 0;
    p = ResizeLargeBuffer(old, oldMapped, wanted, &moved);
    if (p) {
      blocks.mapped.erase(old);
      blocks.mapped[p] = moved;
    }
  }
  if (p) {
    // Moved.
  } else if (!oldMapped && (wanted < kLargeBufferBytes || !kMapLargeBuffers)) {
    p = std::realloc(old, wanted);
    if (!p) return nullptr;  // a failed realloc keeps the old block
  } else {
    p = AllocateBlock(wanted);
    if (!p) return nullptr;
    if (old) {
      std::memcpy(p, old, std::min(before, size));
      FreeBlock(old);
    }
  }
  g_heapBytes.fetch_add(UsableSize(p), std::memory_order_relaxed);
  g_heapBytes.fetch_sub(before, std::memory_order_relaxed);
  if (!old) ++t_allocations;
  return p;
}

// Freed memory given back to the system. The backend's fonts, recordings
// and decoded images come and go on the drawing threads between objects
// that stay (the objects those threads read from the file), so the heap's
// free space ends up in holes that malloc keeps: a document paged through
// once held as much free heap as live backend memory. A thread of its own
// gives the holes' pages back (malloc_trim) once enough was freed since it
// last did, at most a few times a second, so no drawing or UI thread waits
// for the walk.
class HeapGiver {
 public:
  static constexpr size_t kFreedBytes = size_t{16} << 20;
  static constexpr size_t kNotedBytes = size_t{256} << 10;
  static constexpr auto kInterval = std::chrono::milliseconds(250);

  void NoteFreed(size_t bytes) {
    // Counted per thread first: every free of the backend comes here.
    thread_local size_t t_unnoted = 0;
    t_unnoted += bytes;
    if (t_unnoted < kNotedBytes) return;
    const size_t freed = m_Freed.fetch_add(t_unnoted, std::memory_order_relaxed) + t_unnoted;
    t_unnoted = 0;
    if (freed < kFreedBytes || m_Paused.load(std::memory_order_relaxed) > 0 ||
        m_Asked.exchange(true, std::memory_order_acq_rel))
      return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bStopping) return;
    if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
    m_Wake.notify_one();
  }

  // Gives back what was freed soon, however little the backend itself
  // freed (a viewer let go of pages: the document's objects of them, its
  // own, are freed besides the backend's).
  void Ask() {
    if (m_Paused.load(std::memory_order_relaxed) > 0) {
      m_AskedWhilePaused.store(true, std::memory_order_relaxed);
      return;
    }
    if (m_Asked.exchange(true, std::memory_order_acq_rel)) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_bStopping) return;
    if (!m_Thread.joinable()) m_Thread = std::thread([this] { Run(); });
    m_Wake.notify_one();
  }

  // While paused, what is freed is counted but not given back; the last
  // resume gives it back when enough was freed or it was asked for.
  void Pause() { m_Paused.fetch_add(1, std::memory_order_relaxed); }
  void Resume() {
    if (m_Paused.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (m_AskedWhilePaused.exchange(false, std::memory_order_relaxed) ||
        m_Freed.load(std::memory_order_relaxed) >= kFreedBytes)
      Ask();
  }

  // Ends the thread (a later NoteFreed starts it again).
  void Stop() {
    std::thread thread;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (!m_Thread.joinable()) return;
      m_bStopping = true;
      thread = std::move(m_Thread);
    }
    m_Wake.notify_one();
    thread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_bStopping = false;
    m_Asked.store(false, std::memory_order_release);
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
      m_Wake.wait(lock, [this] { return m_bStopping || m_Asked.load(std::memory_order_acquire); });
      if (m_bStopping) return;
      lock.unlock();
      m_Freed.store(0, std::memory_order_relaxed);
      malloc_trim(0);
      lock.lock();
      if (m_Wake.wait_for(lock, kInterval, [this] { return m_bStopping; })) return;
      m_Asked.store(false, std::memory_order_release);
    }
  }

  std::atomic<size_t> m_Freed{0};
  std::atomic<bool> m_Asked{false};
  std::atomic<int> m_Paused{0};
  std::atomic<bool> m_AskedWhilePaused{false};
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::thread m_Thread;
  bool m_bStopping = false;
};

// Never destroyed: the backend frees memory until the process ends. Its
// thread is ended by StopHeapGiver.
HeapGiver& TheHeapGiver() {
  static HeapGiver* giver = new HeapGiver;
  return *giver;
}

void CountedFree(void*, void* p) {
  if (!p) return;
  const size_t bytes = FreeBlock(p);
  g_heapBytes.fetch_sub(bytes, std::memory_order_relaxed);
  TheHeapGiver().NoteFreed(bytes);
}

// MuPDF's store of decoded images, fonts and other reusable items: sized
// explicitly, about a tenth of the render options' default cache limit
// (which the drawing code trims the whole heap to). Fonts count at what
// they hold (their faces and buffers too, through the weights of
// fx_mupdf_fonts.h), so the limit is in real bytes. The store is always
// full once a document was paged through for a while, and on a document
// made of many files most of it is the fonts and pictures of pages long
// gone, which it lets go only when it needs room: so it is no larger than
// what a page needs between the screens that show it, the largest decoded
// pictures of a page (a letter page scanned at 300 dpi decodes to 25 MB),
// which a smaller store would decode again for each screen.
constexpr size_t kStoreLimit = 32u * 1024 * 1024;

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

// Set once the thread's context was dropped at its exit.
thread_local bool t_contextDropped = false;

struct ThreadContext {
  fz_context* ctx = nullptr;
  ~ThreadContext() {
    if (ctx) fz_drop_context(ctx);
    ctx = nullptr;
    t_contextDropped = true;
  }
};

}  // namespace

fz_context* GetMuPDFContext() {
  // What the thread frees after its own context went (the main thread's
  // goes before static destruction, which may still free documents) goes
  // through the base context: no other thread draws by then.
  if (t_contextDropped) return BaseContext();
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

size_t CountMuPDFAllocations() { return t_allocations; }

ScopedDecodeBudget::ScopedDecodeBudget(size_t budget) : m_Left(budget), m_pOuter(t_decodeBudget) {
  t_decodeBudget = this;
}

ScopedDecodeBudget::~ScopedDecodeBudget() { t_decodeBudget = m_pOuter; }

ScopedAllocationLockHold::ScopedAllocationLockHold() {
  if (HoldsAllocationLock()) {
    ++g_holdScopes;
    return;
  }
  TakeLock(g_locks[FZ_LOCK_ALLOC].state);
  g_holdScopes = 1;
  g_holdDepth = 0;
  g_holdSections = 0;
  g_holdThread.store(__builtin_thread_pointer(), std::memory_order_relaxed);
}

ScopedAllocationLockHold::~ScopedAllocationLockHold() {
  if (--g_holdScopes > 0) return;
  g_holdThread.store(nullptr, std::memory_order_relaxed);
  ReleaseLock(g_locks[FZ_LOCK_ALLOC].state);
}

bool ScopedDecodeBudget::Charge(size_t size) {
  bool fits = true;
  for (ScopedDecodeBudget* budget = t_decodeBudget; budget; budget = budget->m_pOuter)
    fits = fits && !budget->m_bExceeded && size <= budget->m_Left;
  for (ScopedDecodeBudget* budget = t_decodeBudget; budget; budget = budget->m_pOuter) {
    // Once over, every allocation in scope fails: the decoder gives up
    // instead of going on with what it still gets.
    if (!fits) budget->m_bExceeded = true;
    else budget->m_Left -= size;
  }
  return fits;
}

void StopHeapGiver() { TheHeapGiver().Stop(); }

void TrimImageCache(size_t limit) {
  fz_context* ctx = GetMuPDFContext();
  if (!ctx) return;
  // The store is shrunk in steps, each measured on the heap: its count
  // misses what items hold beyond fonts' weights (a font it has not been
  // seen used yet, the glyphs of Type 3 fonts), and its scavenging gives
  // nothing back when asked for more than it has.
  // A step that frees nothing means that what is left is in use.
  for (int round = 0; round < 24; ++round) {
    const size_t held = GetMuPDFHeapBytes();
    if (held <= limit) return;
    fz_shrink_store(ctx, 75);
    if (GetMuPDFHeapBytes() >= held) return;
  }
}

}  // namespace engine::detail

void FX_ShrinkBackendStore(unsigned percent) {
  if (fz_context* ctx = engine::detail::GetMuPDFContext()) fz_shrink_store(ctx, percent);
}

void FX_GiveBackFreedMemory() { engine::detail::TheHeapGiver().Ask(); }

FX_HeapGiveBackPause::FX_HeapGiveBackPause() { engine::detail::TheHeapGiver().Pause(); }
FX_HeapGiveBackPause::~FX_HeapGiveBackPause() { engine::detail::TheHeapGiver().Resume(); }

FX_EngineMemory FX_GetEngineMemory() {
  FX_EngineMemory memory;
  memory.backendHeap = engine::detail::GetMuPDFHeapBytes();
  memory.keptLargeBuffers = engine::detail::KeptLargeBufferBytes();
  return memory;
}
