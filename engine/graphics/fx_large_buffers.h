#pragma once

// Large pixel buffers (page bitmaps, tiles) mapped from the system and kept
// for reuse a while after they are freed. Through malloc, blocks of a few
// MiB freed by the drawing threads stay in their arenas as holes the
// process never gives back, so its resident memory grows far past what it
// holds; mapped blocks go back whole, and the few kept (the next page is
// most often the same size) spare the cost of mapping and faulting in
// fresh memory for every page.

#include <cstddef>

// Under AddressSanitizer every buffer comes from malloc, so it checks them.
#if defined(__SANITIZE_ADDRESS__)
#define FV_MAP_LARGE_BUFFERS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FV_MAP_LARGE_BUFFERS 0
#endif
#endif
#ifndef FV_MAP_LARGE_BUFFERS
#define FV_MAP_LARGE_BUFFERS 1
#endif

namespace engine::detail {

constexpr bool kMapLargeBuffers = FV_MAP_LARGE_BUFFERS != 0;
// Buffers from this size up are mapped; smaller ones come from malloc.
constexpr size_t kLargeBufferBytes = size_t{1} << 20;
// Freed mapped buffers kept for reuse, in bytes at the most: one page
// bitmap of a window of 1000 pixels. While paging, the viewer frees a page
// bitmap for about each one it draws, so the one kept is reused; more went
// unused and counted in full in the process's memory.
constexpr size_t kKeptLargeBufferBytes = size_t{4} << 20;

// A buffer of at least `bytes` (zeroed when asked), with the size mapped in
// *pMapped (0 when it came from malloc); null when there is no memory.
void* AllocateLargeBuffer(size_t bytes, bool zero, size_t* pMapped);
// Gives back a buffer of AllocateLargeBuffer with its mapped size.
void FreeLargeBuffer(void* p, size_t mapped);
// Moves a mapped buffer (`mapped` bytes, not 0) to a mapping of at least
// `bytes` (from kLargeBufferBytes up) that holds its contents: the pages
// move without a copy, and the old mapping is gone rather than kept (a
// block that grows, as a long page's recording does, would otherwise leave
// each smaller step behind in the kept ones). The new mapped size in
// *pMapped; null, with the buffer as it was, when it cannot be moved.
void* ResizeLargeBuffer(void* p, size_t mapped, size_t bytes, size_t* pMapped);
// Mapped bytes kept for reuse now (for tests).
size_t KeptLargeBufferBytes();

}  // namespace engine::detail
