#pragma once

// Supplies page sizes to a page viewer in place of the engine pages.

class IPDE_ToRenderPageAttrsProvider {
 public:
  // Nonzero when it gave the page's size in points.
  virtual int GetPageAttrs(int nPage, float& width, float& height) { (void)nPage; (void)width; (void)height; return 0; }
  virtual ~IPDE_ToRenderPageAttrsProvider() = default;
};
