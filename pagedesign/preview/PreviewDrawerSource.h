#pragma once

// The picture a background or watermark drawer shows for a file source:
// loaded from the settings' source file, received from a found element, or
// another page of the PDF source. Shared by the two drawers.

#include <memory>

#include "engine/core/fx_system.h"

class CFX_DIBitmap;
class CPDE_PageDesignModule;
class PreviewSource;
struct _tagPDE_PD_SOURCEFILE;

class PreviewDrawerSource {
 public:
  PreviewDrawerSource();
  ~PreviewDrawerSource();

  // The found element's picture (kind 1) replaces the current source.
  void Adopt(std::unique_ptr<CFX_DIBitmap> bitmap);
  // Loads the settings' file when the source kind is 3 and a file other
  // than "CurrentImage" is named: 1 with the file's kind and password
  // written back into the settings, 0 (nothing changes) otherwise.
  int Load(int sourceKind, _tagPDE_PD_SOURCEFILE* pFile, CPDE_PageDesignModule* pModule);
  // Another page of a PDF source, its index stored in the settings.
  void SetPage(int pageIndex, _tagPDE_PD_SOURCEFILE* pFile);
  PreviewSource* Get() const { return m_pSource.get(); }
  int GetPageCount() const;

 private:
  std::unique_ptr<PreviewSource> m_pSource;
};
