#pragma once

// Renders one page of a document at 96 pixels per inch, as it is displayed
// (after its own rotation), page content only, into an image file.

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Document;

class PageImageExporter {
 public:
  // Format codes of RenderPageToImageFile and the extensions they append.
  enum Format { kBmp = 0, kJpeg = 1, kJpeg2 = 2, kPng = 3, kTiff = 4, kGif = 5 };

  void SetDocument(CPDF_Document* pDoc) { m_pDocument = pDoc; }

  // Writes path + extension; 1 when the file was written. The device context
  // is accepted for the callers' sake; rendering needs none here. An unknown
  // format writes nothing and answers 0.
  int RenderPageToImageFile(int nPageIndex, CFX_WideString path, HDC hDC, int nFormat);

 private:
  CPDF_Document* m_pDocument = nullptr;
};
