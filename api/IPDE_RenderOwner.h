#pragma once

// A module object that sizes and draws a document's pages itself (pages
// without engine pages). Given to the framework document, it is reached by
// the page viewer through the document's page-attribute provider and owner
// renderer, which put the document in front of the viewer's arguments.

#include "api/pde_types.h"

class IPDE_RenderOwner {
 public:
  virtual ~IPDE_RenderOwner() = default;
  virtual int GetPageAttrs(IPDE_PEDocument* pDoc, int nPage, float& width, float& height) { (void)pDoc; (void)nPage; (void)width; (void)height; return 0; }
  virtual int OnOwnerDraw(IPDE_PEDocument* pDoc, int nPage, CFX_DIBitmap* pBitmap, int x, int y, int width, int height) { (void)pDoc; (void)nPage; (void)pBitmap; (void)x; (void)y; (void)width; (void)height; return 0; }
};
