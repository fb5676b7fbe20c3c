#include "forms/CFFL_PushButton.h"

#include <algorithm>

#include "annot/framework/raster_ops.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/graphics/CFX_PathData.h"
#include "forms/CBF_Widget.h"
#include "forms/CFFL_IFormFiller.h"
#include "forms/CFFL_Module.h"
#include "text/controls/CPWL_PushButton.h"

namespace {

// The brush of the inverting press highlight (COLORREF).
constexpr COLORREF kInvertBrush = 0x8ECCFF;

void AppendRect(CFX_PathData& path, int l, int t, int r, int b) {
  if (r > l && b > t)
    path.AppendRect(static_cast<float>(l), static_cast<float>(b), static_cast<float>(r), static_cast<float>(t));
}

}  // namespace

int CFFL_PushButton::OnDraw(IPDE_PageView* pPageView, HDC hDC, CReader_Annot* pAnnot, CFX_RenderDevice* pDevice,
                            const CFX_Matrix* pMatrix, int nOption, int nOption2) {
  const int result = CFFL_Button::OnDraw(pPageView, hDC, pAnnot, pDevice, pMatrix, nOption, nOption2);
  CPDF_FormControl* pControl = m_pWidget->GetFormControl();
  if (!m_bMouseDown || !pControl || !pDevice)
    return result;
  const CFX_FloatRect rect = m_pWidget->GetAnnotRect();
  const float width = static_cast<float>(m_pWidget->GetBorderWidth());
  CFX_FloatRect inner(rect.left + width, rect.bottom + width, rect.right - width, rect.top - width);
  inner.Normalize();
  // Device boxes of the page view, or of the matrix the caller draws with.
  auto toDevice = [&](const CFX_FloatRect& box) {
    if (pPageView)
      return PageToDeviceRect(pPageView, box);
    CFX_FloatRect mapped = box;
    if (pMatrix)
      pMatrix->TransformRect(mapped);
    mapped.Normalize();
    return mapped.GetOutterRect();
  };
  FX_RECT outer = toDevice(rect), in = toDevice(inner);
  outer.Normalize();
  in.Normalize();
  CFX_PathData path;
  switch (pControl->GetHighlightingMode()) {
    case CPDF_FormControl::Invert:
      AppendRect(path, outer.left, outer.top, outer.right, outer.bottom);
      annot::DrawPathRop(pDevice, path, nullptr, nullptr, kInvertBrush, annot::R2_XORPEN);
      break;
    case CPDF_FormControl::Outline:
      // The band between the two boxes, as four rectangles.
      AppendRect(path, outer.left, outer.top, outer.right, std::min(in.top, outer.bottom));
      AppendRect(path, outer.left, std::max(in.bottom, outer.top), outer.right, outer.bottom);
      AppendRect(path, outer.left, in.top, std::min(in.left, outer.right), in.bottom);
      AppendRect(path, std::max(in.right, outer.left), in.top, outer.right, in.bottom);
      annot::DrawPathRop(pDevice, path, nullptr, nullptr, 0, annot::R2_NOT);
      break;
    default:
      break;
  }
  return result;
}

int CFFL_PushButton::OnChar(CReader_Annot* pAnnot, UINT nChar, UINT nFlags) {
  if (nChar != 13)
    return CFFL_Button::OnChar(pAnnot, nChar, nFlags);
  CFFL_IFormFiller* pFormFiller = GetFormFiller();
  if (!pFormFiller)
    return 0;
  int bChanged = 0, bExit = 0;
  pFormFiller->RunMouseUpAction(m_pWidget, GetCurPageView(), bChanged, bExit);
  return bExit ? 0 : 1;
}

CPWL_Wnd* CFFL_PushButton::CreateControl(const CPWL_CreateParam& cp, IPDE_PageView* pPageView) {
  (void)pPageView;
  auto* pButton = new CPWL_PushButton;
  pButton->Create(cp);
  return pButton;
}
