#pragma once

// Where a module's resources come from when it hands them to the UI objects
// (toolbar resources, images): the program's own resources or a module's.

#include <cstdint>
#include <vector>

#include "api/pde_types.h"

// Resource type of a toolbar resource: little-endian 16-bit words: version,
// image width, image height, item count, then the item count command ids
// (0 for a separator).
constexpr UINT PDE_RT_TOOLBAR = 241;

class IPDE_ResourceSource {
 public:
  virtual ~IPDE_ResourceSource() = default;
  // Copies the bytes of the resource of that type and id; 0 when missing.
  virtual int LoadResourceData(UINT nType, UINT nId, std::vector<uint8_t>* pData) {
    (void)nType; (void)nId; (void)pData; return 0;
  }
  // A new bitmap of the image with that id (the caller deletes it); null
  // when missing or unreadable.
  virtual CFX_DIBitmap* LoadImage(UINT nId) { (void)nId; return nullptr; }
};
