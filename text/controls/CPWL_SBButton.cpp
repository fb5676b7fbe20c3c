#include "text/controls/CPWL_SBButton.h"

#include "engine/core/CFX_ByteTextBuf.h"
#include "text/appearance/pwl_appearance_stream.h"
#include "text/appearance/pwl_device_painting.h"

namespace {

// (alpha, gray level) as a device colour.
FX_ARGB Gray(int32_t nAlpha, int32_t nLevel) {
  return (static_cast<uint32_t>(nAlpha & 0xFF) << 24) |
         static_cast<uint32_t>(nLevel & 0xFF) * 0x010101u;
}

}  // namespace

CPWL_SBButton::CPWL_SBButton(int32_t eScrollBarType, int32_t eButtonType)
    : m_eScrollBarType(eScrollBarType), m_eSBButtonType(eButtonType) {}

CPWL_SBButton::~CPWL_SBButton() = default;

CFX_ByteString CPWL_SBButton::GetClassName() const {
  return "CPWL_SBButton";
}

void CPWL_SBButton::OnCreate(CPWL_CreateParam& cp) {
  cp.cursorType = 0;
}

int32_t CPWL_SBButton::OnLButtonDown(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonDown(point);
  CFX_PointF pt = point;
  if (CPWL_Wnd* pParent = GetParent())
    pParent->OnNotify(this, PWL_NOTIFY_LBUTTONDOWN, 0, reinterpret_cast<intptr_t>(&pt));
  m_bMouseDown = 1;
  SetCapture();
  return 1;
}

int32_t CPWL_SBButton::OnLButtonUp(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonUp(point);
  CFX_PointF pt = point;
  if (CPWL_Wnd* pParent = GetParent())
    pParent->OnNotify(this, PWL_NOTIFY_LBUTTONUP, 0, reinterpret_cast<intptr_t>(&pt));
  m_bMouseDown = 0;
  ReleaseCapture();
  return 1;
}

int32_t CPWL_SBButton::OnMouseMove(const CFX_PointF& point) {
  CPWL_Wnd::OnMouseMove(point);
  CFX_PointF pt = point;
  if (CPWL_Wnd* pParent = GetParent())
    pParent->OnNotify(this, PWL_NOTIFY_MOUSEMOVE, 0, reinterpret_cast<intptr_t>(&pt));
  return 1;
}

void CPWL_SBButton::GetArrowPoints(CFX_PointF points[3]) const {
  const CFX_PointF c = GetClientRect().Center();
  const float x = c.x;
  const float y = c.y;
  const bool bMin = m_eSBButtonType == PSBT_MIN;
  if (m_eScrollBarType == SBT_HSCROLL) {
    if (bMin) {
      points[0] = {x - 1, y};
      points[1] = {x + 1, y + 2};
      points[2] = {x + 1, y - 2};
    } else {
      points[0] = {x + 1, y};
      points[1] = {x - 1, y + 2};
      points[2] = {x - 1, y - 2};
    }
  } else if (bMin) {
    points[0] = {x - 2, y - 1};
    points[1] = {x + 2, y - 1};
    points[2] = {x, y + 1};
  } else {
    points[0] = {x - 2, y + 1};
    points[1] = {x + 2, y + 1};
    points[2] = {x, y - 1};
  }
}

void CPWL_SBButton::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  CPWL_Wnd::GetThisAppearanceStream(sAppStream);
  if (!IsVisible()) return;
  const CFX_FloatRect w = GetWindowRect();
  if (w.IsEmpty()) return;
  CFX_ByteTextBuf sButton;
  sButton << "q\n";
  if (m_eSBButtonType != PSBT_POS && w.Width() > 4 && w.Height() > 2) {
    CFX_PointF pts[3];
    GetArrowPoints(pts);
    sButton << "0 g\n";
    sButton << pts[0].x << " " << pts[0].y << " m\n";
    sButton << pts[1].x << " " << pts[1].y << " l\n";
    sButton << pts[2].x << " " << pts[2].y << " l\n";
    sButton << pts[0].x << " " << pts[0].y << " l f\n";
  }
  sButton << "Q\n";
  sAppStream << sButton;
}

void CPWL_SBButton::DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) {
  if (!IsVisible()) return;
  const CFX_FloatRect w = GetWindowRect();
  if (w.IsEmpty()) return;
  const int32_t nAlpha = GetTransparency();
  const FX_ARGB kDisabledGray = PWL_ColorToARGB(PWL_Color(COLORTYPE_GRAY, 0.5f), 255);
  const bool bArrow = m_eSBButtonType != PSBT_POS;

  if (m_eScrollBarType == SBT_HSCROLL) {
    CPWL_Wnd::DrawThisAppearance(pDevice, pUser2Device);
    if (bArrow && w.Width() > 4 && w.Height() > 2) {
      CFX_PointF pts[3];
      GetArrowPoints(pts);
      PWL_DrawFillArea(pDevice, pUser2Device, pts, 3, Gray(nAlpha, 0));
    }
    return;
  }

  // Outline and inner light edge.
  PWL_DrawStrokeRect(pDevice, pUser2Device, w, Gray(nAlpha, 100), 0.0f);
  PWL_DrawStrokeRect(pDevice, pUser2Device, PWL_DeflateRect(w, 0.5f), Gray(nAlpha, 255), 1.0f);
  if (bArrow) {
    const CFX_FloatRect rcFace = PWL_DeflateRect(w, 1.0f);
    if (IsEnabled())
      PWL_DrawGrayGradient(pDevice, pUser2Device, 1, 0, rcFace, nAlpha, 80, 220);
    else
      PWL_DrawFillRect(pDevice, pUser2Device, rcFace, 0xFFFFFFFF);
    if (w.Height() > 6) {
      static const float kMin[7][2] = {{4, 4}, {4, 3}, {6, 5}, {8, 3}, {8, 4}, {6, 6}, {4, 4}};
      static const float kMax[7][2] = {{4, 5}, {4, 6}, {6, 4}, {8, 6}, {8, 5}, {6, 3}, {4, 5}};
      const auto& chevron = m_eSBButtonType == PSBT_MIN ? kMin : kMax;
      CFX_PointF pts[7];
      for (int i = 0; i < 7; ++i)
        pts[i] = CFX_PointF(w.left + chevron[i][0], w.bottom + chevron[i][1]);
      PWL_DrawFillArea(pDevice, pUser2Device, pts, 7,
                       IsEnabled() ? Gray(nAlpha, 255) : kDisabledGray);
    }
    return;
  }

  // The thumb.
  if (!IsEnabled()) {
    PWL_DrawFillRect(pDevice, pUser2Device, PWL_DeflateRect(w, 0.5f), 0xFFFFFFFF);
  } else {
    static const int32_t kLevels[10] = {210, 220, 240, 240, 210, 180, 150, 150, 180, 210};
    for (int i = 0; i < 10; ++i) {
      const float x = w.left + 1.5f + static_cast<float>(i);
      PWL_DrawStrokeLine(pDevice, pUser2Device, CFX_PointF(x, w.top - 1),
                         CFX_PointF(x, w.bottom + 1), Gray(nAlpha, kLevels[i]), 1.0f);
    }
  }
  if (w.Height() > 8) {
    const CFX_PointF c = GetClientRect().Center();
    const FX_ARGB crGrip = IsEnabled() ? Gray(nAlpha, 120) : kDisabledGray;
    for (const float dy : {-2.25f, -0.25f, 1.75f}) {
      PWL_DrawStrokeLine(pDevice, pUser2Device, CFX_PointF(c.x - 2.5f, c.y + dy),
                         CFX_PointF(c.x + 2.5f, c.y + dy), crGrip, 1.0f);
    }
  }
}
