#pragma once

// The pixels of one bitmap (owned) placed at an origin: the image source
// the typewriter tool carries.

#include <memory>

#include "annot/framework/CPDE_AnnotImageSrc.h"

class CFX_DIBitmap;

class CPDE_FreeTextAnnotImageSource : public CPDE_AnnotImageSrc {
 public:
  CPDE_FreeTextAnnotImageSource();
  ~CPDE_FreeTextAnnotImageSource() override;

  // Takes the bitmap; (x, y) is where its top-left pixel is.
  void SetBitmap(std::unique_ptr<CFX_DIBitmap> pBitmap, int x, int y);
  CFX_DIBitmap* GetBitmap() const { return m_pBitmap.get(); }

  // (0, 0) to (width - 1, height - 1) moved by the origin; empty without a
  // bitmap.
  RECT GetRect() override;
  // The pixel at (x - origin x, y - origin y) as 0x00BBGGRR; 0 without a
  // bitmap.
  DWORD GetColor(int x, int y) override;

 private:
  std::unique_ptr<CFX_DIBitmap> m_pBitmap;
  int m_nX = 0;
  int m_nY = 0;
};
