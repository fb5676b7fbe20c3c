#pragma once

// Basic types shared by the engine and everything built on it. They keep the
// Windows shapes the system's code is written against (BOOL, DWORD, ...), with
// fixed sizes on Linux.

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;   // 32 bits, as on Windows (not unsigned long)
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using INT64 = int64_t;
using UINT64 = uint64_t;
using FX_WCHAR = char16_t;  // one UTF-16 code unit
using FX_STRSIZE = int;     // string lengths and indices are ints, as in the engine
using FX_FILESIZE = int64_t;
using FX_ARGB = uint32_t;   // 0xAARRGGBB
using FX_POSITION = void*;  // opaque position in a list or map walk

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
