// The available memory as the kernel reports it.

#include <gtest/gtest.h>

#include "platform/sysinfo/memory_info.h"

TEST(MemoryInfo, MemAvailableIsReadInBytes) {
  EXPECT_EQ(platform::ParseMemAvailable("MemTotal:       16302296 kB\nMemFree:          421572 kB\n"
                                        "MemAvailable:    8123456 kB\nBuffers:  1 kB\n"),
            8123456ull * 1024);
  EXPECT_EQ(platform::ParseMemAvailable("MemTotal: 1 kB\n"), 0u);
  EXPECT_EQ(platform::ParseMemAvailable(""), 0u);
  // This machine's kernel tells.
  EXPECT_GT(platform::GetAvailablePhysicalMemory(), 0u);
}
