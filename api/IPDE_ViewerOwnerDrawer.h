#pragma once

// Draws the pages of a page viewer that have no engine page.

class CFX_DIBitmap;

class IPDE_ViewerOwnerDrawer {
 public:
  // Nonzero when it drew the page into the bitmap at (x, y) with that size.
  virtual int OnOwnerDraw(int nPage, CFX_DIBitmap* pBitmap, int x, int y, int width, int height) { (void)nPage; (void)pBitmap; (void)x; (void)y; (void)width; (void)height; return 0; }
  virtual ~IPDE_ViewerOwnerDrawer() = default;
};
