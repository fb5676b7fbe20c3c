#pragma once

// Outside libraries that only some documents or commands need (libtiff,
// fontconfig, libcrypto) are opened on first use instead of at start-up: each
// linked library costs every process its loading and symbol binding, paid
// again by every command-line run.

#include <dlfcn.h>

namespace engine::detail {

// The library's handle (its symbols kept to itself), or null when it is missing.
inline void* OpenLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// Looks the function `name` up in the library into *out; false when it is missing.
template <typename Fn>
bool LoadSymbol(void* handle, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(dlsym(handle, name));
  return *out != nullptr;
}

}  // namespace engine::detail
