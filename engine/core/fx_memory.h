#pragma once

// The engine's memory manager: the allocation functions that the engine and
// the modules share, so that a block one of them allocates another may
// resize or free. The host hands it out (IPDE_App::GetMemoryMgr); modules
// loaded as libraries allocate through it. The default manager allocates
// from the C heap; every function may be called from any thread.

#include <cstddef>

struct FXMEM_SystemMgr {
  // Null when the block cannot be had (also for a size of 0).
  void* (*Alloc)(FXMEM_SystemMgr* pMgr, size_t size);
  // Keeps the first min(old, new) bytes; null (the block left as it was)
  // when it cannot grow. A null block is allocated; a size of 0 frees the
  // block and answers null.
  void* (*Realloc)(FXMEM_SystemMgr* pMgr, void* pBlock, size_t size);
  // A null block is ignored.
  void (*Free)(FXMEM_SystemMgr* pMgr, void* pBlock);
};

// The process's one default manager.
FXMEM_SystemMgr* FXMEM_GetDefaultMgr();
