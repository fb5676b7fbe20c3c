/*
 * Wraps malloc, realloc and free in one static function table; size 0 is settled here because the
 * C library's answer to it varies between platforms.
 */
#include "engine/core/fx_memory.h"

#include <cstdlib>

namespace {

void* HeapAlloc(FXMEM_SystemMgr*, size_t size) { return size ? std::malloc(size) : nullptr; }

void* HeapRealloc(FXMEM_SystemMgr*, void* pBlock, size_t size) {
  if (size == 0) {
    std::free(pBlock);
    return nullptr;
  }
  return std::realloc(pBlock, size);
}

void HeapFree(FXMEM_SystemMgr*, void* pBlock) { std::free(pBlock); }

}  // namespace

FXMEM_SystemMgr* FXMEM_GetDefaultMgr() {
  static FXMEM_SystemMgr manager = {HeapAlloc, HeapRealloc, HeapFree};
  return &manager;
}
