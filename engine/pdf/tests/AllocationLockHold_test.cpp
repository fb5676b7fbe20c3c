// A thread that holds the backend's allocation lock for a stretch of work
// lets other threads (holding it so or not) allocate between its own
// sections, and lets go while it takes another of the backend's locks, so
// that a thread holding that one and waiting to allocate is never waited
// for in turn.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/pdf/fx_mupdf_context.h"

namespace {

using engine::detail::GetMuPDFContext;
using engine::detail::ScopedAllocationLockHold;

// Allocates and frees on this thread's context, as the backend's objects do.
void Churn(int times) {
  fz_context* ctx = GetMuPDFContext();
  for (int i = 0; i < times; ++i) fz_free(ctx, fz_malloc(ctx, 32 + i % 64));
}

TEST(AllocationLockHold, OtherThreadsAllocateWhileOneHoldsAndChurns) {
  std::atomic<bool> holding{false};
  std::atomic<bool> otherDone{false};
  long rounds = 0;
  std::thread holder([&] {
    ScopedAllocationLockHold outer;
    // Scopes nest: the inner one leaves the lock with the outer.
    {
      ScopedAllocationLockHold inner;
      Churn(100);
    }
    holding = true;
    // Bounded, so that a hold that never lets go fails instead of hanging.
    while (!otherDone && rounds < 20000000) {
      Churn(1);
      ++rounds;
    }
  });
  while (!holding) std::this_thread::yield();
  std::thread other([&] {
    Churn(20000);
    otherDone = true;
  });
  other.join();
  holder.join();
  EXPECT_TRUE(otherDone);
  EXPECT_LT(rounds, 20000000);
}

TEST(AllocationLockHold, HoldsOnTwoThreadsTakeTurnsAndBothFinish) {
  std::atomic<int> ready{0};
  std::atomic<int> done{0};
  auto work = [&] {
    GetMuPDFContext();
    ++ready;
    while (ready < 2) std::this_thread::yield();
    {
      ScopedAllocationLockHold hold;
      Churn(50000);
    }
    ++done;
  };
  std::thread first(work);
  std::thread second(work);
  first.join();
  second.join();
  EXPECT_EQ(done, 2);
  // The lock is free again for a thread without a hold.
  Churn(10);
}

TEST(AllocationLockHold, TakingAnotherLockLetsThatLocksHolderAllocate) {
  std::atomic<bool> otherReady{false};
  std::atomic<bool> holding{false};
  std::atomic<bool> otherHasLock{false};
  std::atomic<bool> holderGotLock{false};
  std::thread other([&] {
    // Each thread's context is made before the hold (making one allocates).
    fz_context* ctx = GetMuPDFContext();
    otherReady = true;
    while (!holding) std::this_thread::yield();
    fz_lock(ctx, FZ_LOCK_GLYPHCACHE);
    otherHasLock = true;
    Churn(1000);
    fz_unlock(ctx, FZ_LOCK_GLYPHCACHE);
  });
  std::thread holder([&] {
    fz_context* ctx = GetMuPDFContext();
    while (!otherReady) std::this_thread::yield();
    ScopedAllocationLockHold hold;
    Churn(10);
    holding = true;
    while (!otherHasLock) std::this_thread::yield();
    // The other thread holds this lock and waits to allocate: the hold lets
    // go of the allocation lock first, or both would wait for ever.
    fz_lock(ctx, FZ_LOCK_GLYPHCACHE);
    holderGotLock = true;
    Churn(10);
    fz_unlock(ctx, FZ_LOCK_GLYPHCACHE);
    Churn(10);
  });
  other.join();
  holder.join();
  EXPECT_TRUE(holderGotLock);
}

}  // namespace
