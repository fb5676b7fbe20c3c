#include "app/core/CReader_ZoomToolHandler.h"

#include <algorithm>
#include <cstdlib>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "app/core/CPE_DocViewImpl.h"
#include "app/core/IPE_MainFrameWindow.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr UINT kControlKey = 17;

}  // namespace

CFX_ByteString& CReader_ZoomToolHandler::GetName(CFX_ByteString& name) {
  name = "Marquee Zoom";
  return name;
}

int CReader_ZoomToolHandler::IsNavigationTool(PDE_Value, PDE_Value, PDE_Value) { return 1; }

void CReader_ZoomToolHandler::OnActivate(int) { m_bZoomIn = 1; }

void CReader_ZoomToolHandler::ShowCursor(UINT id) {
  if (m_hCursorWnd)
    platform::SetWindowResourceCursor(m_hCursorWnd, id);
}

void CReader_ZoomToolHandler::UpdateCursor(HWND hWnd, double zoom) {
  if (hWnd)
    m_hCursorWnd = hWnd;
  m_bLimit = m_bMax = m_bMin = 0;
  if (zoom >= kMaxZoom && m_bZoomIn) {
    m_bLimit = m_bMax = 1;
    ShowCursor(kLimitCursor);
  } else if (zoom <= kMinZoom && !m_bZoomIn) {
    m_bLimit = m_bMin = 1;
    ShowCursor(kLimitCursor);
  } else {
    ShowCursor(m_bZoomIn ? kZoomInCursor : kZoomOutCursor);
  }
}

int CReader_ZoomToolHandler::OnKeyDown(UINT nKey, UINT) {
  // Keys count only while the pointer is over the active document window.
  IPE_MainFrameWindow* pMain = m_pApp ? FindMainFrameWindow(m_pApp->GetMainHWnd()) : nullptr;
  HWND hFrame = pMain ? pMain->GetActiveChildFrameWindow() : nullptr;
  if (hFrame) {
    RECT rect;
    POINT cursor;
    if (platform::GetWindowRect(hFrame, &rect) && platform::GetCursorPos(&cursor) &&
        !platform::PtInRect(&rect, cursor))
      return 0;
  }
  if (nKey != kControlKey)
    return 0;
  m_bZoomIn = 0;
  ShowCursor(m_bMin ? kLimitCursor : kZoomOutCursor);
  return 1;
}

int CReader_ZoomToolHandler::OnKeyUp(UINT nKey, UINT) {
  if (nKey != kControlKey)
    return 0;
  ShowCursor(m_bMax ? kLimitCursor : kZoomInCursor);
  m_bZoomIn = 1;
  return 1;
}

int CReader_ZoomToolHandler::OnLButtonDown(IPDE_PageView*, UINT, const PDE_Point& point) {
  m_bPressed = 1;
  m_Press = m_Current = point;
  return 0;
}

int CReader_ZoomToolHandler::OnLButtonUp(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView)
    return 0;
  Zoom(pPageView, point);
  return 1;
}

int CReader_ZoomToolHandler::OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) {
  return OnLButtonUp(pPageView, nFlags, point);
}

int CReader_ZoomToolHandler::OnMouseMove(IPDE_PageView* pPageView, UINT, const PDE_Point& point) {
  if (!pPageView)
    return 0;
  HWND hWnd = pPageView->GetWindowHandle();
  UpdateCursor(hWnd, pPageView->GetZoomScale());
  if (!m_bPressed || m_bLimit)
    return 0;
  m_Current = point;
  // The marquee is the window's overlay, painted with the window.
  RECT rect;
  rect.left = m_Press.x;
  rect.top = m_Press.y;
  rect.right = m_Current.x;
  rect.bottom = m_Current.y;
  if (hWnd)
    platform::SetWindowMarquee(hWnd, &rect);
  return 1;
}

double CReader_ZoomToolHandler::MarqueeZoom(double z, int w, int h, int cw, int ch, int bZoomIn) {
  if (w <= 0 || h <= 0)
    return z;
  const double ratio = std::min(static_cast<double>(ch) / h, static_cast<double>(cw) / w);
  return bZoomIn ? std::min(z * ratio, kMaxZoom) : std::max(z / ratio, kMinZoom);
}

void CReader_ZoomToolHandler::Zoom(IPDE_PageView* pPageView, const PDE_Point& point) {
  m_bPressed = 0;
  HWND hWnd = pPageView->GetWindowHandle();
  if (hWnd)
    platform::SetWindowMarquee(hWnd, nullptr);
  auto* pDocView = dynamic_cast<CPE_DocViewImpl*>(pPageView->GetDocView());
  if (!pDocView)
    return;
  const double z = pPageView->GetZoomScale();
  UpdateCursor(hWnd, z);
  IPDE_PEPage* pPage = pPageView->GetPage();
  const int nPage = pPage ? pPage->GetPageIndex() : -1;
  int cw = 0;
  int ch = 0;
  pDocView->GetClientSize(cw, ch);
  const int cx = cw / 2;
  const int cy = ch / 2;
  // Brings a page point back to the window's centre after the zoom changed.
  auto centre = [&](float px, float py) {
    PDE_Point device;
    if (pDocView->PageToDevicePoint(nPage, px, py, device))
      pDocView->ScrollByDrag(cx, cy, device.x, device.y);
  };

  if (std::abs(point.x - m_Press.x) > kMarqueeThreshold || std::abs(point.y - m_Press.y) > kMarqueeThreshold) {
    const int left = std::max(0, std::min(m_Press.x, m_Current.x));
    const int top = std::max(0, std::min(m_Press.y, m_Current.y));
    const int right = std::max(m_Press.x, m_Current.x);
    const int bottom = std::max(m_Press.y, m_Current.y);
    if (right <= left || bottom <= top)
      return;
    const double zoom = MarqueeZoom(z, right - left, bottom - top, cw, ch, m_bZoomIn);
    if (nPage < 0) {
      pDocView->SetZoomFactor(1, zoom);
      return;
    }
    float px = 0;
    float py = 0;
    pDocView->DeviceToPagePoint(nPage, px, py, (left + right) / 2, (top + bottom) / 2);
    pDocView->SetZoomFactor(1, zoom);
    centre(px, py);
    return;
  }

  if (nPage < 0) {
    if (m_bZoomIn)
      pDocView->ZoomInStep();
    else
      pDocView->ZoomOutStep();
    return;
  }
  if (m_bLimit)
    return;
  float px = 0;
  float py = 0;
  pDocView->DeviceToPagePoint(nPage, px, py, point.x, point.y);
  if (m_bZoomIn) {
    pDocView->ZoomInStep();
    if (z < kMaxZoom)
      centre(px, py);
  } else {
    pDocView->ZoomOutStep();
    if (z > kMinZoom)
      centre(px, py);
  }
}
