#pragma once

// The available physical memory (GlobalMemoryStatus's dwAvailPhys): the
// kernel's estimate of the memory that new allocations can use without
// swapping, MemAvailable of /proc/meminfo.

#include <cstdint>
#include <string_view>

namespace platform {

// Bytes; 0 when the kernel does not tell.
uint64_t GetAvailablePhysicalMemory();
// The MemAvailable line of meminfo text in bytes; 0 without one.
uint64_t ParseMemAvailable(std::string_view meminfo);

}  // namespace platform
