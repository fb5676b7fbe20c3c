#include "text/controls/CPWL_Caret.h"

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "text/appearance/pwl_appearance_stream.h"

namespace {

constexpr int32_t kBlinkMs = 500;

}  // namespace

CPWL_Caret::CPWL_Caret() = default;

CPWL_Caret::~CPWL_Caret() = default;

CFX_ByteString CPWL_Caret::GetClassName() const {
  return "CPWL_Caret";
}

CFX_FloatRect CPWL_Caret::GetCaretRect() const {
  CFX_FloatRect rcCaret(m_ptFoot.x, m_ptFoot.y, m_ptHead.x + m_fWidth, m_ptHead.y);
  const CFX_FloatRect& rcClip = GetClipRect();
  // A caret at the right edge of the text area stays visible.
  if (!rcClip.IsEmpty() && rcCaret.right > rcClip.right - 0.4f) {
    rcCaret.left -= 1.0f;
    rcCaret.right -= 1.0f;
  }
  return rcCaret;
}

void CPWL_Caret::SetCaret(bool bVisible, const CFX_PointF& ptHead, const CFX_PointF& ptFoot) {
  if (!IsValid()) {
    // Before creation the caret only keeps its place: no blink, no showing.
    m_ptHead = bVisible ? ptHead : CFX_PointF();
    m_ptFoot = bVisible ? ptFoot : CFX_PointF();
    Move(GetCaretRect(), false, false);
    return;
  }
  if (bVisible) {
    if (IsVisible()) {
      if (m_ptHead != ptHead || m_ptFoot != ptFoot) {
        m_ptHead = ptHead;
        m_ptFoot = ptFoot;
        m_bFlash = 1;
        Move(GetCaretRect(), false, true);
      }
    } else {
      m_ptHead = ptHead;
      m_ptFoot = ptFoot;
      EndTimer();
      BeginTimer(kBlinkMs);
      CPWL_Wnd::SetVisible(true);
      m_bFlash = 1;
      Move(GetCaretRect(), false, true);
    }
    return;
  }
  m_bFlash = 0;
  m_ptHead = CFX_PointF();
  m_ptFoot = CFX_PointF();
  if (IsVisible()) {
    EndTimer();
    CPWL_Wnd::SetVisible(false);
  }
}

void CPWL_Caret::TimerProc() {
  m_bFlash = m_bFlash ? 0 : 1;
  const CFX_FloatRect rcCaret = GetCaretRect();
  InvalidateRect(&rcCaret);
}

void CPWL_Caret::InvalidateRect(const CFX_FloatRect* pRect) {
  if (!pRect) {
    CPWL_Wnd::InvalidateRect(nullptr);
    return;
  }
  CFX_FloatRect rcRefresh = PWL_InflateRect(*pRect, 0.5f);
  rcRefresh.top += 1;
  rcRefresh.bottom -= 1;
  CPWL_Wnd::InvalidateRect(&rcRefresh);
}

void CPWL_Caret::DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  if (!IsVisible() || !m_bFlash || !pDevice) return;
  CFX_FloatRect rcRect = GetCaretRect();
  const float fCaretX = rcRect.left + m_fWidth * 0.5f;
  float fCaretTop = rcRect.top;
  float fCaretBottom = rcRect.bottom;
  const CFX_FloatRect& rcClip = GetClipRect();
  if (!rcClip.IsEmpty()) {
    rcRect.Intersect(rcClip);
    if (rcRect.IsEmpty()) return;
    fCaretTop = rcRect.top;
    fCaretBottom = rcRect.bottom;
  }
  CFX_PathData path;
  path.MoveTo(fCaretX, fCaretBottom);
  path.LineTo(fCaretX, fCaretTop);
  CFX_GraphStateData gsd;
  gsd.m_LineWidth = m_fWidth;
  pDevice->DrawPath(&path, pUser2Device, &gsd, 0, 0xFF000000, FXFILL_ALTERNATE);
}

void CPWL_Caret::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  GetCaretAppearanceStream(sAppStream, CFX_PointF(0, 0));
}

void CPWL_Caret::GetCaretAppearanceStream(CFX_ByteTextBuf& sAppStream, const CFX_PointF& ptOffset) {
  if (!IsVisible() || !m_bFlash) return;
  const CFX_FloatRect rcCaret = PWL_OffsetRect(GetCaretRect(), ptOffset.x, ptOffset.y);
  const CFX_FloatRect rcClip = PWL_OffsetRect(GetClipRect(), ptOffset.x, ptOffset.y);
  CFX_ByteTextBuf sCaret;
  sCaret << "q\n";
  if (!rcClip.IsEmpty()) {
    sCaret << rcClip.left << " " << rcClip.bottom + 2.5f << " " << rcClip.right - rcClip.left << " "
           << rcClip.top - rcClip.bottom - 4.5f << " re W n\n";
  }
  sCaret << m_fWidth << " w\n0 G\n";
  sCaret << rcCaret.left + m_fWidth * 0.5f << " " << rcCaret.bottom << " m\n";
  sCaret << rcCaret.left + m_fWidth * 0.5f << " " << rcCaret.top << " l S\nQ\n";
  sAppStream << sCaret;
}
