/*
 * Holds one owned bitmap at an origin and answers rectangle and colour queries in the caller's
 * coordinates, taking the origin off before it reads a pixel.
 */
#include "annot/freetext/CPDE_FreeTextAnnotImageSource.h"

#include "engine/graphics/CFX_DIBitmap.h"

CPDE_FreeTextAnnotImageSource::CPDE_FreeTextAnnotImageSource() = default;
CPDE_FreeTextAnnotImageSource::~CPDE_FreeTextAnnotImageSource() = default;

void CPDE_FreeTextAnnotImageSource::SetBitmap(std::unique_ptr<CFX_DIBitmap> pBitmap, int x, int y) {
  m_pBitmap = std::move(pBitmap);
  m_nX = x;
  m_nY = y;
}

RECT CPDE_FreeTextAnnotImageSource::GetRect() {
  if (!m_pBitmap) return RECT{0, 0, 0, 0};
  // The right and bottom edges are inclusive: a 10 by 5 bitmap at (20, 30) gives 20, 30, 29, 34.
  return RECT{m_nX, m_nY, m_nX + m_pBitmap->GetWidth() - 1, m_nY + m_pBitmap->GetHeight() - 1};
}

DWORD CPDE_FreeTextAnnotImageSource::GetColor(int x, int y) {
  if (!m_pBitmap) return 0;
  const DWORD rgb = m_pBitmap->GetPixel(x - m_nX, y - m_nY) & 0xFFFFFF;
  // Red and blue change places.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
