#include "annot/framework/CPDE_AnnotHandlerMgrSupport.h"

#include <algorithm>

#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Page.h"

namespace annot::mgr {

bool HasFlag(UINT nFlags, WPARAM flag) { return (nFlags & flag) != 0; }

int QueryCanMove(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) {
  return pHandler->CanMove(pAnnot->GetKindName());
}

int QueryCanResize(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) {
  return pHandler->CanResize(pAnnot->GetKindName());
}

int QueryCanDelete(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) { return pHandler->CanDelete(pAnnot); }

int QueryCanCut(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) { return pHandler->CanCut(pAnnot->GetKindName()); }

int QueryIsWidget(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) {
  return pHandler->IsWidgetHandler(pAnnot->GetKindName());
}

int QueryCanCopy(IPDE_AnnotHandler* pHandler, CReader_Annot* pAnnot) {
  return pHandler->CanModify(annot::DocumentOf(pAnnot), pAnnot->GetKindName()) &&
                 pHandler->CanCopy(pAnnot->GetKindName())
             ? 1
             : 0;
}

IPDE_PageView* CurrentPageView(IPDE_PEDocument* pDoc) {
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pDocView ? pDocView->GetCurrentPageView() : nullptr;
}

bool Contains(const FX_RECT& outer, const FX_RECT& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

bool RoomFor(const FX_RECT& page, int width, int height) {
  return page.right - page.left >= width && page.bottom - page.top >= height;
}

void TopLeftCorner(const FX_RECT& rect, IPDE_PageView* pPageView, int& x, int& y) {
  x = rect.left;
  y = rect.top;
  switch (annot::ViewQuarterTurns(pPageView)) {
    case 1: x = rect.right; break;
    case 2: x = rect.right; y = rect.bottom; break;
    case 3: y = rect.bottom; break;
    default: break;
  }
}

CFX_FloatRect PushInsidePage(const CFX_FloatRect& box, const CFX_FloatRect& page) {
  CFX_FloatRect out = box;
  const float width = box.right - box.left;
  const float height = box.top - box.bottom;
  if (out.left < page.left) {
    out.left = page.left;
    out.right = page.left + width;
  } else if (out.right > page.right) {
    out.right = page.right;
    out.left = page.right - width;
  }
  if (out.top > page.top) {
    out.top = page.top;
    out.bottom = page.top - height;
  } else if (out.bottom < page.bottom) {
    out.bottom = page.bottom;
    out.top = page.bottom + height;
  }
  return out;
}

CFX_FloatRect UnionOfPageRects(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  if (a.IsEmpty())
    return b;
  if (b.IsEmpty())
    return a;
  return CFX_FloatRect(std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
                       std::max(a.top, b.top));
}

CFX_FloatRect Shifted(const CFX_FloatRect& rect, float dx, float dy) {
  return CFX_FloatRect(rect.left + dx, rect.bottom + dy, rect.right + dx, rect.top + dy);
}

CFX_FloatRect PageBoxOf(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  return pPDFPage ? pPDFPage->GetPageBBox() : CFX_FloatRect();
}

}  // namespace annot::mgr
