#pragma once

// What the engine service files share inside this library.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ddi/driver_interface.h"

namespace platform::ddi {

// Zeroed memory straight from the system: its pages are touched only when
// written, so a page-sized surface costs no pass of zeroes.
class ZeroedMemory {
 public:
  ZeroedMemory() = default;
  ~ZeroedMemory();
  ZeroedMemory(const ZeroedMemory&) = delete;
  ZeroedMemory& operator=(const ZeroedMemory&) = delete;
  // False when the system has no such memory.
  bool Allocate(size_t size);
  uint8_t* data() const { return data_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A surface: its public record and what backs it.
struct SurfaceRecord : SURFOBJ {
  SurfaceRecord() : SURFOBJ() {}
  std::vector<uint8_t> own;  // compressed bytes the engine owns
  ZeroedMemory pixels;       // pixel memory the engine owns
  FLONG hooks = 0;
  HDEV device = nullptr;
  int locks = 0;
};

SurfaceRecord* GetSurfaceRecord(SURFOBJ* pso);
// Bits per pixel of BMF_1BPP..BMF_32BPP; 0 for other formats.
int BitsPerPixel(ULONG format);

}  // namespace platform::ddi
