#include "app/core/page_decoration.h"

#include <algorithm>

#include "engine/graphics/CFX_RenderDevice.h"

namespace {
constexpr FX_ARGB kBlack = 0xFF000000;
}  // namespace

void DrawPageFrameEdge(CFX_RenderDevice* pDevice, const FX_RECT& page, const FX_RECT& viewport, int nEdge) {
  if (!pDevice)
    return;
  const int x0 = std::max(page.left, viewport.left);
  const int x1 = std::min(page.right, viewport.right);
  const int y0 = std::max(page.top, viewport.top);
  const int y1 = std::min(page.bottom, viewport.bottom);
  float ax = 0, ay = 0, bx = 0, by = 0;
  switch (nEdge) {
    case kPageEdgeTop:
      ax = x0, ay = page.top, bx = x1, by = page.top;
      break;
    case kPageEdgeBottom:
      ax = x0, ay = page.bottom, bx = x1, by = page.bottom;
      break;
    case kPageEdgeLeft:
      ax = page.left, ay = y0, bx = page.left, by = y1;
      break;
    case kPageEdgeRight:
      ax = page.right, ay = y0, bx = page.right, by = y1;
      break;
    default:
      return;
  }
  // A span that the viewport cuts away entirely draws nothing.
  if (ax > bx || ay > by)
    return;
  pDevice->DrawCosmeticLine(ax, ay, bx, by, kBlack);
}

void DrawPageShadow(CFX_RenderDevice* pDevice, const FX_RECT& page) {
  if (!pDevice)
    return;
  pDevice->FillRect(FX_RECT(page.right + 1, page.top + 3, page.right + 4, page.bottom + 2), kBlack);
  pDevice->FillRect(FX_RECT(page.left + 3, page.bottom + 1, page.right + 4, page.bottom + 4), kBlack);
}
