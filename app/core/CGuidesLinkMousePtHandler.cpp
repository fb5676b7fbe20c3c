/*
 * Turns mouse events on a page view into guide dragging done by the site behind that view. HitTest
 * returns the view for any point, so whether a guide lies there is decided in the event methods.
 * They return 1 when they acted and 0 otherwise; the drag state is kept by the site, not here.
 */
#include "app/core/CGuidesLinkMousePtHandler.h"

#include "api/IPDE_PageView.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/IPE_ViewPageSite.h"
#include "platform/ui/tool_feedback.h"

namespace {

// Null for a null view or one of another class, which the event methods answer with 0.
IPE_ViewPageSite* SiteOf(IPDE_PageView* pPageView) {
  auto* pView = dynamic_cast<CPE_PageViewImpl*>(pPageView);
  return pView ? pView->GetSite() : nullptr;
}

}  // namespace

CFX_ByteString& CGuidesLinkMousePtHandler::GetName(CFX_ByteString& name) {
  name = "GuidesLine";
  return name;
}

CDataType* CGuidesLinkMousePtHandler::HitTest(IPDE_PageView* pPageView, int, int) { return pPageView; }

// Without a hit object no event is the guides' (the combined handler sends
// an empty hit here too).
int CGuidesLinkMousePtHandler::OnLButtonDown(IPDE_PageView* pPageView, void* pObject, UINT, const PDE_Point& point) {
  IPE_ViewPageSite* pSite = pObject ? SiteOf(pPageView) : nullptr;
  return pSite && pSite->BeginGuideDrag(point.x, point.y) ? 1 : 0;
}

int CGuidesLinkMousePtHandler::OnMouseMove(IPDE_PageView* pPageView, void* pObject, UINT, const PDE_Point& point) {
  IPE_ViewPageSite* pSite = pObject ? SiteOf(pPageView) : nullptr;
  if (!pSite)
    return 0;
  // A running drag is checked before the hit test, so moves keep feeding it wherever the pointer
  // is.
  if (pSite->IsGuideDragFlagSet()) {
    pSite->MoveGuideDrag(point.x, point.y);
    return 1;
  }
  if (!pSite->GuideHitTest(point.x, point.y))
    return 0;
  platform::SetWindowResourceCursor(pSite->GetViewerWindow(), kGuideCursor);
  return 1;
}

int CGuidesLinkMousePtHandler::OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT, const PDE_Point& point) {
  IPE_ViewPageSite* pSite = pObject ? SiteOf(pPageView) : nullptr;
  if (!pSite || !pSite->IsGuideDragFlagSet())
    return 0;
  pSite->FinishGuideDrag(point.x, point.y);
  return 1;
}
