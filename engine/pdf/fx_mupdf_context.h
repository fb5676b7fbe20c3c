#pragma once

// MuPDF contexts for the engine. Internal to engine/: never include this header
// outside engine/ (no MuPDF type crosses the engine's public headers).
//
// Each thread gets its own context, cloned from one process-wide base context
// that carries the locks, so engine calls may come from any thread.

#include <mupdf/fitz.h>

#include <cstddef>
#include <string>

namespace engine::detail {

// The calling thread's context (created on first use, dropped at thread exit).
fz_context* GetMuPDFContext();

// The last error or warning text MuPDF reported on this thread.
std::string GetLastMuPDFMessage();

// Ends the thread that gives freed heap back to the system (see
// FX_StopBackgroundWork); the next large free starts it again.
void StopHeapGiver();

// Bytes MuPDF holds on the heap now (documents, recordings, fonts and its
// store of decoded images), counted by the engine's allocator.
size_t GetMuPDFHeapBytes();

// Evicts decoded images and other cached items from MuPDF's store until
// MuPDF's heap is at most `limit` bytes or the store has nothing left to
// give. What is in use (open documents, recordings) is never evicted.
void TrimImageCache(size_t limit);

// While in scope, MuPDF allocations of this thread of kLimitedAllocation
// bytes or more fail once MuPDF's heap would pass `limit` (0: no limit):
// MuPDF then evicts from its store and tries again, and what still does
// not fit (a huge image) is left out of the drawing instead of exhausting
// memory. Small allocations always go through.
class ScopedHeapLimit {
 public:
  static constexpr size_t kLimitedAllocation = 64 * 1024;
  explicit ScopedHeapLimit(size_t limit);
  ~ScopedHeapLimit();
  ScopedHeapLimit(const ScopedHeapLimit&) = delete;
  ScopedHeapLimit& operator=(const ScopedHeapLimit&) = delete;

 private:
  size_t m_Previous;
};

// Allocations refused under a heap limit on this thread since it started.
long GetRefusedAllocations();

// The blocks MuPDF allocated on this thread since it started (each object
// it builds is one at least): what a piece of work builds, counted.
size_t CountMuPDFAllocations();

// While in scope, MuPDF's allocations on this thread (of any size, freed or
// not) may add up to `budget` bytes: a decoder can do no more work than it
// has room to write, so this bounds what one decode costs in memory and
// time. The first allocation past the budget fails, as does every one after
// it while in scope (MuPDF then gives the decode up with an error). Scopes
// nest; an allocation must fit all of them.
class ScopedDecodeBudget {
 public:
  explicit ScopedDecodeBudget(size_t budget);
  ~ScopedDecodeBudget();
  ScopedDecodeBudget(const ScopedDecodeBudget&) = delete;
  ScopedDecodeBudget& operator=(const ScopedDecodeBudget&) = delete;

  // Whether an allocation went past the budget.
  bool Exceeded() const { return m_bExceeded; }
  // Takes `size` bytes from every budget in scope; false (and the budgets
  // marked exceeded) when one has not got them. True with none in scope.
  static bool Charge(size_t size);

 private:
  size_t m_Left;
  bool m_bExceeded = false;
  ScopedDecodeBudget* m_pOuter;
};

// While in scope, this thread takes MuPDF's allocation lock once rather
// than at each of MuPDF's allocations, frees and reference-count changes
// (millions of them when documents are copied or dropped): MuPDF's own
// calls for it on this thread only count. Between MuPDF's sections of it
// the lock goes to any thread found waiting for it, and every few hundred
// sections anyway; it is let go while this thread takes another of
// MuPDF's locks. Only around backend work that waits for no other thread
// (no document's lock taken inside, no drawing waited for): a thread
// waiting for the lock could otherwise be the one waited for. Scopes nest.
class ScopedAllocationLockHold {
 public:
  ScopedAllocationLockHold();
  ~ScopedAllocationLockHold();
  ScopedAllocationLockHold(const ScopedAllocationLockHold&) = delete;
  ScopedAllocationLockHold& operator=(const ScopedAllocationLockHold&) = delete;
};

}  // namespace engine::detail
