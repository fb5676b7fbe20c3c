#pragma once

// Where a module's resources come from when it hands them to the UI objects
// (toolbar resources, images, dialog templates): the program's own resources
// or a module's.
//
// A source may also be a resource pack: an index of four little-endian
// 32-bit words per resource (integer id, Windows resource type, offset of
// the compressed bytes in the data block, their length) and the data block.
// Entries of one type stand together, sorted by id. The source keeps both
// alive as long as any resource manager built on it.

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

  // The pack: its index, the index length in 32-bit words, the data block.
  virtual const uint32_t* GetIndex() { return nullptr; }
  virtual int GetIndexLength() { return 0; }
  virtual const uint8_t* GetData() { return nullptr; }
  // Stored with the pack and not used.
  virtual uint32_t GetReserved() { return 0; }
  // The size of the data block in bytes, so that entries pointing past it
  // are refused; 0 when the source does not tell.
  virtual uint64_t GetDataLength() { return 0; }
};
