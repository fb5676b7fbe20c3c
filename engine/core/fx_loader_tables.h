#pragma once

// The dynamic linker reads each loaded library's symbol, string, hash,
// version and relocation tables while it binds the library, and hardly ever
// again. Their pages stay resident in the process: 8.6 MB for the script
// engine alone, which binds all its symbols when it loads. This drops
// those pages from the process; they stay in the file cache, and a later
// lookup (a lazily bound call, a dlsym) reads the few it needs back in.
//
// Only read-only, never-written pages of the files are dropped: a range
// that is writable, or is part of a library with text relocations, is left
// as it is. Safe to call from any thread, at any time, any number of times.
#include <cstddef>

// Returns the number of bytes of table pages dropped (those that were not
// resident count too).
size_t FX_ReleaseLoaderTables();
