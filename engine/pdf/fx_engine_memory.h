#pragma once

// What the engine holds in memory, for the benches' and tests' accounts of
// where a program's memory goes.

#include <cstddef>

struct FX_EngineMemory {
  // The backend's heap: open documents, page recordings, fonts and its
  // store of decoded images.
  size_t backendHeap = 0;
  // Freed large pixel buffers kept mapped for reuse.
  size_t keptLargeBuffers = 0;
};

FX_EngineMemory FX_GetEngineMemory();
