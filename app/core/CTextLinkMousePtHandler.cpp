/*
 * Connects pointer events with the site behind a page view. HitTest obtains a link object from the
 * site, and OnLButtonUp expects such an object back as pObject and passes it to the site to open.
 * Press and move need no site, just the view's window handle for the cursor.
 */
#include "app/core/CTextLinkMousePtHandler.h"

#include "api/IPDE_PageView.h"
#include "app/core/CPE_PageViewImpl.h"
#include "app/core/IPE_ViewPageSite.h"
#include "platform/ui/tool_feedback.h"

namespace {

// Null for a null view as well as for a view of another class, since dynamic_cast gives null in
// both cases.
IPE_ViewPageSite* SiteOf(IPDE_PageView* pPageView) {
  auto* pImpl = dynamic_cast<CPE_PageViewImpl*>(pPageView);
  return pImpl ? pImpl->GetSite() : nullptr;
}

int ShowLinkCursor(IPDE_PageView* pPageView, void* pObject) {
  if (!pPageView || !pObject)
    return 0;
  platform::SetWindowResourceCursor(pPageView->GetWindowHandle(), CTextLinkMousePtHandler::kLinkCursor);
  return 1;
}

}  // namespace

CFX_ByteString& CTextLinkMousePtHandler::GetName(CFX_ByteString& name) {
  name = "TextLink";
  return name;
}

CDataType* CTextLinkMousePtHandler::HitTest(IPDE_PageView* pPageView, int x, int y) {
  IPE_ViewPageSite* pSite = SiteOf(pPageView);
  return pSite ? pSite->FindTextLinkAt(x, y) : nullptr;
}

int CTextLinkMousePtHandler::OnLButtonDown(IPDE_PageView* pPageView, void* pObject, UINT, const PDE_Point&) {
  return ShowLinkCursor(pPageView, pObject);
}

int CTextLinkMousePtHandler::OnMouseMove(IPDE_PageView* pPageView, void* pObject, UINT, const PDE_Point&) {
  return ShowLinkCursor(pPageView, pObject);
}

int CTextLinkMousePtHandler::OnLButtonUp(IPDE_PageView* pPageView, void* pObject, UINT, const PDE_Point&) {
  IPE_ViewPageSite* pSite = SiteOf(pPageView);
  if (!pObject || !pSite)
    return 0;
  // The cast from void is valid only for a CDataType pointer, such as HitTest returns.
  return pSite->OpenTextLink(static_cast<CDataType*>(pObject));
}
