/*
 * Finds pages and views by index and brings stream, layout and window up to date after a change.
 * The helpers walk from the document to a page or view and stop quietly where a link is missing.
 * RepaintPage ends in InvalidateDeviceRect, which finds the platform handler through the view's
 * own page, document and application.
 */
#include "contentedit/undo/content_undo_support.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/IReader_TextPage.h"
#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/pdf/CPDF_Page.h"

namespace ce_undo {

CPDF_Page* EnginePageAt(IPDE_PEDocument* pDoc, int nPage) {
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(nPage) : nullptr;
  return pPage ? pPage->GetPDFPage() : nullptr;
}

IPDE_PageView* ActivePageViewAt(IPDE_PEDocument* pDoc, int nPage) {
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pView ? pView->GetPageView(nPage) : nullptr;
}

int FindPageIndex(IPDE_PEDocument* pDoc, const CPDF_Page* pPage) {
  if (!pDoc || !pPage) return -1;
  const int count = pDoc->GetPageCount();
  for (int i = 0; i < count; ++i) {
    IPDE_PEPage* p = pDoc->GetPage(i);
    if (p && p->GetPDFPage() == pPage) return i;
  }
  return -1;
}

void RegeneratePage(CPDF_Page* pPage) {
  if (!pPage) return;
  CPDE_ContentGenerator generator(pPage);
  generator.GenerateContent();
}

void RepaintPage(IPDE_PEDocument* pDoc, int nPage) {
  IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  if (!pDocView) return;
  // The layout is renewed first, so that the rectangle fetched below is the page's place in the
  // new layout.
  pDocView->UpdateLayout();
  IPDE_PageView* pView = pDocView->GetPageView(nPage);
  if (!pView) return;
  FX_RECT rect;
  pView->GetPageRect(rect);
  InvalidateDeviceRect(pView, rect);
}

void ReparseTextPage(IPDE_PEDocument* pDoc, int nPage) {
  if (IReader_TextPage* pText = pDoc ? pDoc->GetTextPage(nPage) : nullptr) pText->ParseTextPage();
}

void InvalidateDeviceRect(IPDE_PageView* pView, const FX_RECT& rect) {
  HWND hWnd = pView ? pView->GetWindowHandle() : nullptr;
  IPDE_PEPage* pPage = pView ? pView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  IPDE_PlatformHandler* pHandler = GetPlatformHandler(pDoc ? pDoc->GetApp() : nullptr);
  if (hWnd && pHandler) pHandler->InvalidateRect(hWnd, rect.left, rect.top, rect.right, rect.bottom);
}

FX_RECT PageRectToDevice(IPDE_PageView* pView, const CFX_FloatRect& rect, int inflate) {
  FX_RECT out;
  if (!pView) return out;
  pView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, out);
  // Must come before the growing: page y runs upward and device y downward, so the edges can
  // arrive swapped. A top of 200 and bottom of 100 grown by 10 would shrink to 190 and 110; put in
  // order first, they become 90 and 210.
  out.Normalize();
  out.left -= inflate;
  out.top -= inflate;
  out.right += inflate;
  out.bottom += inflate;
  return out;
}

}  // namespace ce_undo
