/*
 * Paints the previewed page's background through one of two branches: a filled rectangle, or a
 * bitmap held by m_Source. Both build a placement matrix from the borrowed settings and then
 * append the page's display matrix. The settings must be set before a source is loaded, and must
 * outlive their use here, since every draw reads them afresh.
 */
#include "pagedesign/preview/CPDE_PDBackgroundView.h"

#include <cmath>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "pagedesign/format/_tagPDE_PD_BGSETTINGS.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "pagedesign/preview/preview_drawing.h"
#include "pagedesign/source/PreviewSource.h"

CPDE_PDBackgroundView::CPDE_PDBackgroundView() = default;
CPDE_PDBackgroundView::~CPDE_PDBackgroundView() = default;

void CPDE_PDBackgroundView::OnSourceFound(std::unique_ptr<CFX_DIBitmap> bitmap) { m_Source.Adopt(std::move(bitmap)); }

int CPDE_PDBackgroundView::LoadSourceFile(CPDE_PageDesignModule* pModule) {
  return m_pSettings ? m_Source.Load(m_pSettings->m_SourceKind, &m_pSettings->m_SourceFile, pModule) : 0;
}

void CPDE_PDBackgroundView::SetSourcePage(int pageIndex) {
  m_Source.SetPage(pageIndex, m_pSettings ? &m_pSettings->m_SourceFile : nullptr);
}

void CPDE_PDBackgroundView::OnPreDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC) {
  CPDE_PDPreviewPage* pSnapshot = pPreview ? pPreview->GetPreviewPage() : nullptr;
  CPDF_Page* pPage = pSnapshot ? pSnapshot->GetPage() : nullptr;
  if (!m_pSettings || !pPage || !pDevice) return;
  // A page outside the range gets no background, and a scale of practically zero would leave
  // nothing visible.
  if (!m_pSettings->m_PageRange.Contains(pPreview->GetPageIndex()) || NearlyEqual3(m_pSettings->m_Scale, 0))
    return;
  CFX_Matrix display;
  pSnapshot->GetDisplayMatrix(display, 0);
  const FX_ARGB color = PreviewArgb(m_pSettings->m_Color, m_pSettings->m_Opacity);
  // Kind 3 is drawn from the bitmap below; every other kind becomes a plain rectangle.
  if (m_pSettings->m_SourceKind != 3) {
    CFX_FloatRect box;
    GetDisplayedPageBox(pPage, &box);
    // Only the page's size is kept, moved to the origin: a box from 100 to 712 across and 50 to
    // 842 up gives 612 by 792.
    const CFX_FloatRect content(0, 0, std::fabs(box.right - box.left), std::fabs(box.top - box.bottom));
    CFX_Matrix matrix;
    m_pSettings->GetPlacementMatrix(matrix, content, pPage);
    // Placement works in page space, so the display matrix has to come second.
    matrix.Concat(display);
    CFX_PathData path;
    path.AppendRect(content.left, content.bottom, content.right, content.top);
    CFX_GraphStateData state;
    pDevice->DrawPath(&path, &matrix, &state, color, color, FXFILL_WINDING);
    return;
  }
  PreviewSource* pSource = m_Source.Get();
  if (!pSource || !pSource->GetBitmap()) return;
  // Here the content is measured in bitmap pixels, so a 200 by 100 picture is placed as a 200 by
  // 100 box.
  const CFX_FloatRect content(0, 0, static_cast<float>(pSource->GetBitmapWidth()),
                              static_cast<float>(pSource->GetBitmapHeight()));
  CFX_Matrix matrix;
  m_pSettings->GetPlacementMatrix(matrix, content, pPage);
  matrix.Concat(display);
  pSource->SetSourceBox(content);
  pSource->DrawSourceBitmap(matrix, m_pSettings->m_Opacity, pDevice);
}
