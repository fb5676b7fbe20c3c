#pragma once

// The system libraries of the certificate functions, found by their Windows
// file names the way LoadLibraryW and GetProcAddress find them: "crypt32.dll"
// and "advapi32.dll" are this layer's own (crypto_api.h); "cryptui.dll", the
// certificate dialogs, needs the UI layer, which makes it known with
// RegisterCryptoLibrary. A library nobody provides cannot be loaded, and a
// function it does not have cannot be found. One lookup per process.

#include <cstddef>

#include "platform/win_types.h"

namespace platform {

using HCRYPTLIB = void*;

struct CRYPTO_LIBRARY_EXPORT {
  const char* name;
  void* proc;
};

// Makes a library known under a file name (compared without case); the
// table is copied. Null `exports` forgets it.
void RegisterCryptoLibrary(LPCWSTR name, const CRYPTO_LIBRARY_EXPORT* exports, size_t count);

// Null (ERROR_MOD_NOT_FOUND in the crypto error) for an unknown library.
HCRYPTLIB LoadCryptoLibraryW(LPCWSTR name);
// Null (ERROR_PROC_NOT_FOUND) for a function the library does not have.
void* GetCryptoProcAddress(HCRYPTLIB library, LPCSTR name);
BOOL FreeCryptoLibrary(HCRYPTLIB library);

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

}  // namespace platform
