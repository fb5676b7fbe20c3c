/*
 * Passes the page viewer's events on to the page view window, giving it page indexes where the
 * viewer hands over page objects; the window must stay alive as long as events arrive.
 */
#include "app/shell/CPE_RenderEventHandler.h"

#include "api/IPDE_ToRenderPage.h"
#include "app/shell/CPE_Preview.h"

void CPE_RenderEventHandler::OnEraseBackground(CFX_DIBitmap* pBitmap) { m_pPreview->OnEraseBackground(pBitmap); }

void CPE_RenderEventHandler::OnDrawPageDecoration(CFX_DIBitmap* pBitmap, IPDE_ToRenderPage* pPage) {
  // Without a page there is no index to pass on, so the event is dropped.
  if (pPage)
    m_pPreview->OnDrawPageDecoration(pBitmap, pPage->GetPageIndex());
}

void CPE_RenderEventHandler::OnPageStateChanged(IPDE_ToRenderPage* pPage, int bInView) {
  if (pPage)
    m_pPreview->OnPageStateChanged(pPage->GetPageIndex(), bInView);
}

void CPE_RenderEventHandler::OnRenderStart() { m_pPreview->OnRenderStart(); }

void CPE_RenderEventHandler::OnRenderFinished() { m_pPreview->OnRenderFinished(); }

void CPE_RenderEventHandler::OnLayoutChanged(int nPage) { m_pPreview->OnLayoutChanged(nPage); }

void CPE_RenderEventHandler::OnPageShown(int nPage) { m_pPreview->OnPageShown(nPage); }
