/*
 * Drives two scroll bars that belong to another window through SCROLLINFO calls, and holds static
 * helpers for page shadows, edge lines and quarter turns. A bar call first resolves its control
 * with GetScrollBarCtrl, and a missing control ends it without effect. Qt's range stops at the
 * last position that shows a full page, so SetScrollInfo keeps the caller's full maximum in a
 * property that GetScrollInfo reads back. EnableScrollBar also passes visibility to the owner
 * frame's splitter, with a memory that stops a bar from flickering.
 */
#include "app/shell/CPE_ViewWnd.h"

#include <QScrollBar>

#include <algorithm>

#include "app/core/page_decoration.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Splitter.h"
#include "platform/ui/DeviceContext.h"

CPE_ViewWnd::CPE_ViewWnd(QWidget* pParent) : QWidget(pParent) {}

CPE_ViewWnd::~CPE_ViewWnd() = default;

void CPE_ViewWnd::SetScrollBarCtrls(QScrollBar* pHorizontal, QScrollBar* pVertical) {
  m_pHorizontal = pHorizontal;
  m_pVertical = pVertical;
}

QScrollBar* CPE_ViewWnd::GetScrollBarCtrl(int nBar) const {
  if (nBar == SB_VERT)
    return m_pVertical;
  if (nBar == SB_HORZ)
    return m_pHorizontal;
  return nullptr;
}

// Fields missing from fMask keep their current values. With nMin 0, nMax 999 and nPage 200, last
// is 999 - 199 = 800, so Qt's range is 0 to 800.
int CPE_ViewWnd::SetScrollInfo(int nBar, const SCROLLINFO& info, int bRedraw) {
  (void)bRedraw;
  QScrollBar* pBar = GetScrollBarCtrl(nBar);
  if (!pBar)
    return 0;
  // setRange and setValue would emit valueChanged; blocked, a change made by code is not taken for
  // a scroll by the user.
  const QSignalBlocker block(pBar);
  SCROLLINFO current;
  GetScrollInfo(nBar, current, SIF_ALL);
  const int nMin = info.fMask & SIF_RANGE ? info.nMin : current.nMin;
  const int nMax = info.fMask & SIF_RANGE ? info.nMax : current.nMax;
  const int nPage = static_cast<int>(info.fMask & SIF_PAGE ? info.nPage : current.nPage);
  // Positions run up to the last one that still shows a whole page.
  const int last = std::max(nMin, nMax - std::max(0, nPage - 1));
  pBar->setRange(nMin, last);
  pBar->setPageStep(std::max(0, nPage));
  // The maximum cannot always be rebuilt from the bar: nMax 99 with a page of 200 gives last 0,
  // and 0 + 199 is not 99.
  pBar->setProperty("fvScrollMax", nMax);
  if (info.fMask & SIF_POS)
    pBar->setValue(std::clamp(info.nPos, nMin, last));
  return pBar->value();
}

int CPE_ViewWnd::GetScrollInfo(int nBar, SCROLLINFO& info, UINT nMask) const {
  QScrollBar* pBar = GetScrollBarCtrl(nBar);
  if (!pBar)
    return 0;
  // The mask is only stored; the fields below are filled whatever it says.
  info.fMask = nMask;
  info.nMin = pBar->minimum();
  const QVariant max = pBar->property("fvScrollMax");
  info.nPage = static_cast<UINT>(pBar->pageStep());
  info.nMax = max.isValid() ? max.toInt() : pBar->maximum() + std::max(0, pBar->pageStep() - 1);
  info.nPos = pBar->value();
  info.nTrackPos = pBar->sliderPosition();
  return 1;
}

int CPE_ViewWnd::GetScrollPos(int nBar) const {
  QScrollBar* pBar = GetScrollBarCtrl(nBar);
  return pBar ? pBar->value() : 0;
}

int CPE_ViewWnd::EnableScrollBar(int nBar, UINT nArrows) {
  QScrollBar* pBar = GetScrollBarCtrl(nBar);
  if (!pBar)
    return 0;
  // An unsplit document window shows a bar only while it is needed; full
  // screen keeps the bars away.
  auto* pFrame = qobject_cast<CPE_ChildFrame*>(m_pOwnerFrame);
  // The qobject_cast above is what makes the static_cast in ShowSharedBar valid, so call that
  // method only behind this test.
  if (pFrame && pFrame->isEnabled() && pFrame->GetDisplayState() != 1 && pFrame->GetSplitter())
    ShowSharedBar(nBar, pBar, nArrows == ESB_ENABLE_BOTH);
  pBar->setEnabled(nArrows == ESB_ENABLE_BOTH);
  return 1;
}

// Breaks the hide and show loop of a fitted zoom. In mode 4 a hide notes the room in m_HiddenAt; a
// show in the same room and mode copies it to m_KeptAt; the next hide then matches m_KeptAt and is
// refused. A resize or another mode lifts the refusal. An unused memory holds an invalid QSize,
// which matches no widget's size.
void CPE_ViewWnd::ShowSharedBar(int nBar, QScrollBar* pBar, bool bShow) {
  CPE_Splitter* pSplitter = static_cast<CPE_ChildFrame*>(m_pOwnerFrame)->GetSplitter();
  // The layout itself asks again with sizes not yet applied.
  if (pSplitter->IsInLayout())
    return;
  const size_t i = nBar == SB_VERT ? 1 : 0;
  const BarMemory now{pBar->parentWidget() ? pBar->parentWidget()->size() : size(), GetBarZoomMode()};
  auto same = [&now](const BarMemory& m) { return m.room == now.room && m.nZoomMode == now.nZoomMode; };
  const bool hidden = pBar->isHidden();
  if (bShow) {
    if (!hidden)
      return;
    // Modes below 3 do not follow the room, so they record nothing and their bars can hide again.
    if (now.nZoomMode >= 3 && same(m_HiddenAt[i]))
      m_KeptAt[i] = now;
  } else {
    if (hidden || same(m_KeptAt[i]))
      return;
    m_HiddenAt[i] = now;
  }
  pSplitter->SetSharedBarState(nBar == SB_VERT ? 1 : 0, bShow ? 1 : 0);
}

void CPE_ViewWnd::ShowScrollBar(int nBar, int bShow) {
  auto show = [bShow](QScrollBar* pBar) {
    if (pBar)
      pBar->setVisible(bShow != 0);
  };
  if (nBar == SB_VERT || nBar == SB_HORZ) {
    show(GetScrollBarCtrl(nBar));
  } else if (nBar == SB_BOTH) {
    show(m_pHorizontal);
    show(m_pVertical);
  }
}

int CPE_ViewWnd::RotateQuarterTurns(int nRotation, int nTurn) {
  if (nTurn == 0)
    return 0;
  if (nRotation < 0 || nRotation > 3)
    return nRotation;
  if (nTurn == 1)
    return (nRotation + 1) % 4;
  // Adding 3 steps back by one without a negative operand: 0 becomes 3, while -1 % 4 would be -1.
  if (nTurn == 2)
    return (nRotation + 3) % 4;
  return nRotation;
}

// A page (0, 0, 100, 200) gets the rectangles (101, 3, 104, 202) and (3, 201, 104, 204), which
// overlap in the corner. The global function needs its :: because the plain name would find this
// member.
void CPE_ViewWnd::DrawPageShadow(HDC hDC, CFX_RenderDevice* pDevice, int left, int top, int right, int bottom) {
  const FX_RECT page(left, top, right, bottom);
  if (platform::DeviceContext* pDC = platform::DeviceContext::FromHandle(hDC)) {
    pDC->FillSolidRect(FX_RECT(right + 1, top + 3, right + 4, bottom + 2), 0);
    pDC->FillSolidRect(FX_RECT(left + 3, bottom + 1, right + 4, bottom + 4), 0);
  }
  ::DrawPageShadow(pDevice, page);
}

// Only the line's ends are cut: a top edge from 10 to 500 with a span of 0 to 300 runs from 10 to
// 300.
void CPE_ViewWnd::DrawEdgeLine(HDC hDC, CFX_RenderDevice* pDevice, FX_RECT rect, FX_RECT span, int nSide) {
  if (platform::DeviceContext* pDC = platform::DeviceContext::FromHandle(hDC)) {
    const int x0 = std::max(rect.left, span.left);
    const int x1 = std::min(rect.right, span.right);
    const int y0 = std::max(rect.top, span.top);
    const int y1 = std::min(rect.bottom, span.bottom);
    switch (nSide) {
      case 1:
        pDC->MoveTo(x0, rect.top);
        pDC->LineTo(x1, rect.top, 0);
        break;
      case 3:
        pDC->MoveTo(x0, rect.bottom);
        pDC->LineTo(x1, rect.bottom, 0);
        break;
      case 2:
        pDC->MoveTo(rect.left, y0);
        pDC->LineTo(rect.left, y1, 0);
        break;
      case 4:
        pDC->MoveTo(rect.right, y0);
        pDC->LineTo(rect.right, y1, 0);
        break;
      default:
        pDC->MoveTo(0, 0);
        pDC->LineTo(0, 0, 0);
        break;
    }
  }
  DrawPageFrameEdge(pDevice, rect, span, nSide);
}
