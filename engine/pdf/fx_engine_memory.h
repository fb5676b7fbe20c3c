#pragma once

// What the engine holds in memory, for the benches' and tests' accounts of
// where a program's memory goes, and what a viewer can ask it to let go.

#include <cstddef>

struct FX_EngineMemory {
  // The backend's heap: open documents, page recordings, fonts and its
  // store of decoded images.
  size_t backendHeap = 0;
  // Freed large pixel buffers kept mapped for reuse.
  size_t keptLargeBuffers = 0;
};

FX_EngineMemory FX_GetEngineMemory();

// Lets the backend's store of decoded images and fonts go down to `percent`
// of what it holds, the least recently used items first (those in use
// stay). A viewer that lets pages go calls it for each: on a document made
// of many files the store's oldest items are the fonts and pictures of
// files paged past, which it would otherwise let go only once full.
void FX_ShrinkBackendStore(unsigned percent);

// Has the heap's free pages given back to the system soon, on a thread of
// the engine's own (at most a few times a second; the caller does not wait).
// A viewer that let pages go calls it: what they held was freed into holes
// of the heap that the process would otherwise keep.
void FX_GiveBackFreedMemory();

// While one lives, freed memory is not given back (what FX_GiveBackFreedMemory
// asks for waits too); when the last ends, it is, if enough was freed. A
// batch that frees one large document and reads the next into the same
// memory (Combine Files) holds one: given back in between, the pages would
// only be taken again, each with a fault.
class FX_HeapGiveBackPause {
 public:
  FX_HeapGiveBackPause();
  ~FX_HeapGiveBackPause();
  FX_HeapGiveBackPause(const FX_HeapGiveBackPause&) = delete;
  FX_HeapGiveBackPause& operator=(const FX_HeapGiveBackPause&) = delete;
};
