#pragma once

// A resource source over the built-in resources of one section ("Quillon"
// for the program): toolbar resources in their binary form and images.

#include "api/IPDE_ResourceSource.h"
#include "engine/core/CFX_ByteString.h"

class CPE_ResourceModuleSource : public IPDE_ResourceSource {
 public:
  explicit CPE_ResourceModuleSource(const CFX_ByteString& section) : m_Section(section) {}

  int LoadResourceData(UINT nType, UINT nId, std::vector<uint8_t>* pData) override;
  CFX_DIBitmap* LoadImage(UINT nId) override;

  // The program's own resources.
  static CPE_ResourceModuleSource* Program();

 private:
  CFX_ByteString m_Section;
};
