#include "text/controls/CPWL_ScrollBar.h"

#include <cmath>

#include "engine/core/CFX_ByteTextBuf.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/appearance/pwl_device_painting.h"

namespace {

constexpr float kTolerance = 0.0001f;
constexpr float kButtonLength = 9.0f;
constexpr float kMinThumbLength = 2.0f;
constexpr int32_t kRepeatMs = 100;
constexpr int32_t kRestTransparency = 150;

}  // namespace

CPWL_ScrollBar::CPWL_ScrollBar(int32_t sbType) : m_sbType(sbType) {}

CPWL_ScrollBar::~CPWL_ScrollBar() = default;

CFX_ByteString CPWL_ScrollBar::GetClassName() const {
  return "CPWL_ScrollBar";
}

void CPWL_ScrollBar::OnCreate(CPWL_CreateParam& cp) {
  cp.cursorType = 0;
}

float CPWL_ScrollBar::GetScrollBarWidth() const {
  return IsVisible() ? PWL_SCROLLBAR_WIDTH : 0.0f;
}

void CPWL_ScrollBar::CreateChildWnd(const CPWL_CreateParam& cp) {
  CreateButtons(cp);
}

void CPWL_ScrollBar::CreateButtons(const CPWL_CreateParam& cp) {
  CPWL_CreateParam scp = cp;
  scp.parent = this;
  scp.borderStyle = PBS_BEVELED;
  scp.borderWidth = 2;
  scp.flags = PWL_STYLE_CHILDMATRIX | PWL_STYLE_BORDER | PWL_STYLE_BACKGROUND | PWL_STYLE_VISIBLE |
              PWL_STYLE_NOCLIP;
  if (!m_pMinButton) {
    m_pMinButton = new CPWL_SBButton(m_sbType, PSBT_MIN);
    m_pMinButton->Create(scp);
  }
  if (!m_pMaxButton) {
    m_pMaxButton = new CPWL_SBButton(m_sbType, PSBT_MAX);
    m_pMaxButton->Create(scp);
  }
  if (!m_pPosButton) {
    m_pPosButton = new CPWL_SBButton(m_sbType, PSBT_POS);
    m_pPosButton->Create(scp);
  }
}

void CPWL_ScrollBar::RePosChildWnd() {
  const CFX_FloatRect rcClient = GetClientRect();
  CFX_FloatRect rcMin;
  CFX_FloatRect rcMax;
  if (m_sbType == SBT_HSCROLL) {
    const float fWidth = rcClient.Width();
    if (fWidth > kButtonLength * 2 + 4) {
      rcMin = CFX_FloatRect(rcClient.left, rcClient.bottom, rcClient.left + kButtonLength,
                            rcClient.top);
      rcMax = CFX_FloatRect(rcClient.right - kButtonLength, rcClient.bottom, rcClient.right,
                            rcClient.top);
    } else {
      const float w = (fWidth - 2 - 2) * 0.5f;
      if (w <= 0) {
        SetVisible(false);
      } else {
        rcMin = CFX_FloatRect(rcClient.left, rcClient.bottom, rcClient.left + w, rcClient.top);
        rcMax = CFX_FloatRect(rcClient.right - w, rcClient.bottom, rcClient.right, rcClient.top);
      }
    }
  } else {
    const float fHeight = rcClient.Height();
    if (fHeight - (kButtonLength * 2 + 4) >= kTolerance) {
      rcMin =
          CFX_FloatRect(rcClient.left, rcClient.top - kButtonLength, rcClient.right, rcClient.top);
      rcMax = CFX_FloatRect(rcClient.left, rcClient.bottom, rcClient.right,
                            rcClient.bottom + kButtonLength);
    } else {
      const float h = (fHeight - 2 - 2) * 0.5f;
      if (h < kTolerance) {
        SetVisible(false);
      } else {
        rcMin = CFX_FloatRect(rcClient.left, rcClient.top - h, rcClient.right, rcClient.top);
        rcMax = CFX_FloatRect(rcClient.left, rcClient.bottom, rcClient.right, rcClient.bottom + h);
      }
    }
  }
  if (m_pMinButton) m_pMinButton->Move(rcMin, true, false);
  if (m_pMaxButton) m_pMaxButton->Move(rcMax, true, false);
  MovePosButton(false);
}

CFX_FloatRect CPWL_ScrollBar::GetScrollArea() const {
  const CFX_FloatRect rcClient = GetClientRect();
  if (!m_pMinButton || !m_pMaxButton) return rcClient;
  const CFX_FloatRect rcMin = m_pMinButton->GetWindowRect();
  const CFX_FloatRect rcMax = m_pMaxButton->GetWindowRect();
  const float fMinWidth = rcMin.Width();
  const float fMinHeight = rcMin.Height();
  const float fMaxWidth = rcMax.Width();
  const float fMaxHeight = rcMax.Height();
  CFX_FloatRect rcArea = rcClient;
  if (m_sbType == SBT_HSCROLL) {
    rcArea.left = rcClient.left + fMinWidth + 1;
    rcArea.right =
        fMinWidth + fMaxWidth + 2 < rcClient.Width() ? rcClient.right - fMaxWidth - 1 : rcArea.left;
  } else {
    rcArea.bottom = rcClient.bottom + fMinHeight + 1;
    rcArea.top = rcClient.Height() > fMinHeight + fMaxHeight + 2 ? rcClient.top - fMaxHeight - 1
                                                                 : rcArea.bottom;
  }
  rcArea.Normalize();
  return rcArea;
}

float CPWL_ScrollBar::TrueToFace(float fTrue) const {
  const CFX_FloatRect rcArea = GetScrollArea();
  float fFactWidth = m_sData.ScrollRange.GetWidth() + m_sData.fClientWidth;
  if (fFactWidth == 0) fFactWidth = 1;
  if (m_sbType == SBT_HSCROLL)
    return rcArea.left + fTrue * (rcArea.right - rcArea.left) / fFactWidth;
  return rcArea.top - fTrue * (rcArea.top - rcArea.bottom) / fFactWidth;
}

float CPWL_ScrollBar::FaceToTrue(float fFace) const {
  const CFX_FloatRect rcArea = GetScrollArea();
  float fFactWidth = m_sData.ScrollRange.GetWidth() + m_sData.fClientWidth;
  if (fFactWidth == 0) fFactWidth = 1;
  // A track without length maps everything to the first position.
  if (m_sbType == SBT_HSCROLL) {
    const float fLength = rcArea.right - rcArea.left;
    return fLength == 0 ? 0 : (fFace - rcArea.left) * fFactWidth / fLength;
  }
  const float fLength = rcArea.top - rcArea.bottom;
  return fLength == 0 ? 0 : (rcArea.top - fFace) * fFactWidth / fLength;
}

void CPWL_ScrollBar::MovePosButton(bool bRefresh) {
  if (!m_pPosButton || !m_pPosButton->IsVisible()) return;
  const CFX_FloatRect rcArea = GetScrollArea();
  CFX_FloatRect rcPosButton;
  if (m_sbType == SBT_HSCROLL) {
    float fLeft = TrueToFace(m_sData.fScrollPos);
    float fRight = TrueToFace(m_sData.fScrollPos + m_sData.fClientWidth);
    if (fRight - fLeft < kMinThumbLength) fRight = fLeft + kMinThumbLength;
    if (fRight > rcArea.right) {
      fRight = rcArea.right;
      fLeft = fRight - kMinThumbLength;
    }
    rcPosButton = CFX_FloatRect(fLeft, rcArea.bottom, fRight, rcArea.top);
  } else {
    float fTop = TrueToFace(m_sData.fScrollPos);
    float fBottom = TrueToFace(m_sData.fScrollPos + m_sData.fClientWidth);
    if (kMinThumbLength - (fTop - fBottom) > kTolerance) fBottom = fTop - kMinThumbLength;
    if (rcArea.bottom - fBottom > kTolerance) {
      fBottom = rcArea.bottom;
      fTop = fBottom + kMinThumbLength;
    }
    rcPosButton = CFX_FloatRect(rcArea.left, fBottom, rcArea.right, fTop);
  }
  m_pPosButton->Move(rcPosButton, true, bRefresh);
}

void CPWL_ScrollBar::NotifyScrollWindow() {
  CPWL_Wnd* pParent = GetParent();
  if (!pParent) return;
  float fPos = m_sbType == SBT_HSCROLL ? m_OriginInfo.fContentMin + m_sData.fScrollPos
                                       : m_OriginInfo.fContentMax - m_sData.fScrollPos;
  pParent->OnNotify(this, PWL_NOTIFY_SCROLLPOSCHANGED, m_sbType, reinterpret_cast<intptr_t>(&fPos));
}

void CPWL_ScrollBar::SetScrollRange(float fMin, float fMax, float fClientWidth) {
  if (!m_pPosButton) return;
  m_sData.SetScrollRange(fMin, fMax);
  m_sData.SetClientWidth(fClientWidth);
  m_pPosButton->SetVisible(true);
  MovePosButton(true);
}

void CPWL_ScrollBar::SetScrollPos(float fPos) {
  const float fOldPos = m_sData.fScrollPos;
  m_sData.SetPos(fPos);
  if (std::fabs(m_sData.fScrollPos - fOldPos) >= kTolerance) MovePosButton(true);
}

void CPWL_ScrollBar::SetScrollStep(float fBigStep, float fSmallStep) {
  m_sData.SetBigStep(fBigStep);
  m_sData.SetSmallStep(fSmallStep);
}

void CPWL_ScrollBar::OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  CPWL_Wnd::OnNotify(pWnd, msg, wParam, lParam);
  switch (msg) {
    case PWL_NOTIFY_SETSCROLLINFO: {
      const auto* pInfo = reinterpret_cast<const PWL_ScrollInfo*>(lParam);
      if (!pInfo || *pInfo == m_OriginInfo) break;
      m_OriginInfo = *pInfo;
      float fMax = pInfo->fContentMax - pInfo->fContentMin - pInfo->fPlateWidth;
      if (!(fMax > 0)) fMax = 0;
      SetScrollRange(0, fMax, pInfo->fPlateWidth);
      SetScrollStep(pInfo->fBigStep, pInfo->fSmallStep);
      break;
    }
    case PWL_NOTIFY_SETSCROLLPOS: {
      const auto* pPos = reinterpret_cast<const float*>(lParam);
      if (!pPos) break;
      float fPos = m_sbType == SBT_HSCROLL ? *pPos - m_OriginInfo.fContentMin
                                           : m_OriginInfo.fContentMax - *pPos;
      const float fMax =
          m_OriginInfo.fContentMax - m_OriginInfo.fContentMin - m_OriginInfo.fPlateWidth;
      if (fPos > fMax) fPos = fMax;
      SetScrollPos(fPos);
      break;
    }
    case PWL_NOTIFY_LBUTTONDOWN: {
      const auto* pPoint = reinterpret_cast<const CFX_PointF*>(lParam);
      if (!pPoint) break;
      if (pWnd == m_pMinButton)
        OnMinButtonLBDown(*pPoint);
      else if (pWnd == m_pMaxButton)
        OnMaxButtonLBDown(*pPoint);
      else if (pWnd == m_pPosButton)
        OnPosButtonLBDown(*pPoint);
      break;
    }
    case PWL_NOTIFY_LBUTTONUP: {
      const auto* pPoint = reinterpret_cast<const CFX_PointF*>(lParam);
      if (pPoint && pWnd == m_pPosButton) OnPosButtonLBUp(*pPoint);
      break;
    }
    case PWL_NOTIFY_MOUSEMOVE: {
      const auto* pPoint = reinterpret_cast<const CFX_PointF*>(lParam);
      if (pPoint && pWnd == m_pPosButton) OnPosButtonMouseMove(*pPoint);
      break;
    }
    default:
      break;
  }
}

void CPWL_ScrollBar::OnMinButtonLBDown(const CFX_PointF& /*point*/) {
  m_sData.SubSmall();
  MovePosButton(true);
  NotifyScrollWindow();
  m_bMinOrMax = true;
  EndTimer();
  BeginTimer(kRepeatMs);
}

void CPWL_ScrollBar::OnMaxButtonLBDown(const CFX_PointF& /*point*/) {
  m_sData.AddSmall();
  MovePosButton(true);
  NotifyScrollWindow();
  m_bMinOrMax = false;
  EndTimer();
  BeginTimer(kRepeatMs);
}

void CPWL_ScrollBar::OnPosButtonLBDown(const CFX_PointF& point) {
  m_bMouseDown = true;
  if (!m_pPosButton) return;
  const CFX_FloatRect rcPosButton = m_pPosButton->GetWindowRect();
  if (m_sbType == SBT_HSCROLL) {
    m_nOldPos = point.x;
    m_fOldPosButton = rcPosButton.left;
  } else {
    m_nOldPos = point.y;
    m_fOldPosButton = rcPosButton.top;
  }
}

void CPWL_ScrollBar::OnPosButtonLBUp(const CFX_PointF& /*point*/) {
  if (m_bMouseDown && !m_bNotifyForever) NotifyScrollWindow();
  m_bMouseDown = false;
}

void CPWL_ScrollBar::OnPosButtonMouseMove(const CFX_PointF& point) {
  if (!m_bMouseDown) return;
  const float fOldScrollPos = m_sData.fScrollPos;
  const float fMoved = m_sbType == SBT_HSCROLL ? point.x - m_nOldPos : point.y - m_nOldPos;
  if (std::fabs(fMoved) < 1.0f) return;
  float fNewPos = FaceToTrue(m_fOldPosButton + fMoved);
  if (m_sData.ScrollRange.fMin - fNewPos >= kTolerance) fNewPos = m_sData.ScrollRange.fMin;
  if (fNewPos - m_sData.ScrollRange.fMax >= kTolerance) fNewPos = m_sData.ScrollRange.fMax;
  m_sData.SetPos(fNewPos);
  if (std::fabs(fOldScrollPos - m_sData.fScrollPos) >= kTolerance) {
    MovePosButton(true);
    if (m_bNotifyForever) NotifyScrollWindow();
  }
}

void CPWL_ScrollBar::SetOpacity(int32_t nTransparency) {
  if (!HasFlag(PWL_STYLE_PRESSOPAQUE) || GetTransparency() == nTransparency) return;
  SetTransparency(nTransparency);
  InvalidateRect(nullptr);
}

int32_t CPWL_ScrollBar::OnLButtonDown(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonDown(point);
  SetOpacity(255);
  if (m_pPosButton && m_pPosButton->IsVisible()) {
    const CFX_FloatRect rcClient = GetClientRect();
    const CFX_FloatRect rcPosButton = m_pPosButton->GetWindowRect();
    CFX_FloatRect rcBefore;
    CFX_FloatRect rcAfter;
    if (m_sbType == SBT_HSCROLL) {
      rcBefore = CFX_FloatRect(rcClient.left + kButtonLength, rcClient.bottom, rcPosButton.left,
                               rcClient.top);
      rcAfter = CFX_FloatRect(rcPosButton.right, rcClient.bottom, rcClient.right - kButtonLength,
                              rcClient.top);
    } else {
      rcBefore = CFX_FloatRect(rcClient.left, rcPosButton.top, rcClient.right,
                               rcClient.top - kButtonLength);
      rcAfter = CFX_FloatRect(rcClient.left, rcClient.bottom + kButtonLength, rcClient.right,
                              rcPosButton.bottom);
    }
    rcBefore.Normalize();
    rcAfter.Normalize();
    if (rcBefore.Contains(point)) {
      m_sData.SubBig();
      MovePosButton(true);
      NotifyScrollWindow();
    } else if (rcAfter.Contains(point)) {
      m_sData.AddBig();
      MovePosButton(true);
      NotifyScrollWindow();
    }
  }
  return 1;
}

int32_t CPWL_ScrollBar::OnLButtonUp(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonUp(point);
  SetOpacity(kRestTransparency);
  EndTimer();
  m_bMouseDown = false;
  return 1;
}

void CPWL_ScrollBar::TimerProc() {
  const PWL_ScrollState sTemp = m_sData;
  if (m_bMinOrMax)
    m_sData.SubSmall();
  else
    m_sData.AddSmall();
  if (sTemp.fScrollPos != m_sData.fScrollPos) {
    MovePosButton(true);
    NotifyScrollWindow();
  }
}

void CPWL_ScrollBar::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  const CFX_FloatRect rectWnd = GetWindowRect();
  if (!IsVisible() || rectWnd.IsEmpty()) return;
  CFX_ByteTextBuf sButton;
  sButton << "q\n";
  sButton << "0 w\n" << PWL_GetColorAppStream(GetBackgroundColor(), 1);
  sButton << rectWnd.left << " " << rectWnd.bottom << " " << rectWnd.right - rectWnd.left << " "
          << rectWnd.top - rectWnd.bottom << " re b Q\n";
  sAppStream << sButton;
}

void CPWL_ScrollBar::DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  const CFX_FloatRect rectWnd = GetWindowRect();
  if (!IsVisible() || rectWnd.IsEmpty()) return;
  PWL_DrawFillRectWithColor(pDevice, pUser2Device, rectWnd, GetBackgroundColor(),
                            GetTransparency());
  const FX_ARGB crLine = (static_cast<uint32_t>(GetTransparency() & 0xFF) << 24) | 0x646464u;
  PWL_DrawStrokeLine(pDevice, pUser2Device, CFX_PointF(rectWnd.left + 2.0f, rectWnd.top - 2.0f),
                     CFX_PointF(rectWnd.left + 2.0f, rectWnd.bottom + 2.0f), crLine, 1.0f);
  PWL_DrawStrokeLine(pDevice, pUser2Device, CFX_PointF(rectWnd.right - 2.0f, rectWnd.top - 2.0f),
                     CFX_PointF(rectWnd.right - 2.0f, rectWnd.bottom + 2.0f), crLine, 1.0f);
}
