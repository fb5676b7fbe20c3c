#pragma once

// What the engine service files share inside this library.

#include <vector>

#include "platform/ddi/driver_interface.h"

namespace platform::ddi {

// A surface: its public record and what backs it.
struct SurfaceRecord : SURFOBJ {
  SurfaceRecord() : SURFOBJ() {}
  std::vector<uint8_t> own;  // pixel memory (or compressed bytes) the engine owns
  FLONG hooks = 0;
  HDEV device = nullptr;
  int locks = 0;
};

SurfaceRecord* GetSurfaceRecord(SURFOBJ* pso);
// Bits per pixel of BMF_1BPP..BMF_32BPP; 0 for other formats.
int BitsPerPixel(ULONG format);

}  // namespace platform::ddi
