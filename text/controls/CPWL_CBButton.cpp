#include "text/controls/CPWL_CBButton.h"

#include "engine/core/CFX_ByteTextBuf.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"

namespace {

constexpr float kTolerance = 0.0001f;


}  // namespace

int32_t CPWL_CBButton::OnLButtonDown(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonDown(point);
  SetCapture();
  if (CPWL_Wnd* pParent = GetParent()) pParent->OnNotify(this, PWL_NOTIFY_LBUTTONDOWN, 0, PWL_PackPoint(point));
  return 1;
}

int32_t CPWL_CBButton::OnLButtonUp(const CFX_PointF& point) {
  CPWL_Wnd::OnLButtonUp(point);
  ReleaseCapture();
  return 1;
}

bool CPWL_CBButton::GetTriangle(CFX_PointF* points) const {
  const CFX_FloatRect rcWindow = GetWindowRect();
  if (!IsVisible() || rcWindow.IsEmpty()) return false;
  if (rcWindow.Width() - 6.0f < kTolerance || rcWindow.Height() - 3.0f < kTolerance) return false;
  const CFX_PointF center = rcWindow.Center();
  points[0] = CFX_PointF(center.x - 3.0f, center.y + 1.5f);
  points[1] = CFX_PointF(center.x + 3.0f, center.y + 1.5f);
  points[2] = CFX_PointF(center.x, center.y - 1.5f);
  return true;
}

void CPWL_CBButton::GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) {
  CPWL_Wnd::GetThisAppearanceStream(sAppStream);
  CFX_PointF pts[3];
  if (!GetTriangle(pts)) return;
  sAppStream << "q\n0 g\n" << pts[0].x << " " << pts[0].y << " m\n" << pts[1].x << " " << pts[1].y
             << " l\n" << pts[2].x << " " << pts[2].y << " l\n" << pts[0].x << " " << pts[0].y
             << " l f\nQ\n";
}

void CPWL_CBButton::DrawThisAppearance(CFX_RenderDevice* pDevice,
                                       const CFX_Matrix* pUser2Device) {
  CPWL_Wnd::DrawThisAppearance(pDevice, pUser2Device);
  CFX_PointF pts[3];
  if (!GetTriangle(pts)) return;
  CFX_PathData path;
  path.MoveTo(pts[0].x, pts[0].y);
  path.LineTo(pts[1].x, pts[1].y);
  path.LineTo(pts[2].x, pts[2].y);
  path.LineTo(pts[0].x, pts[0].y);
  pDevice->DrawPath(&path, pUser2Device, nullptr,
                    PWL_ColorToARGB(PWL_Color(COLORTYPE_GRAY, 0), GetTransparency()), 0,
                    FXFILL_ALTERNATE);
}
