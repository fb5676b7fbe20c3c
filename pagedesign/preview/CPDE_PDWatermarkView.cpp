/*
 * Draws the watermark of the working settings into the preview, either before or after the page
 * content. Both draw callbacks lead to Draw, which checks the page range and scale and then paints
 * either the bitmap held by m_Source or the text. Both kinds take their place from the settings'
 * GetPlacementMatrix, followed by the display matrix of the previewed page.
 */
#include "pagedesign/preview/CPDE_PDWatermarkView.h"

#include <cmath>

#include "api/IPDE_App.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "pagedesign/elements/page_element_objects.h"
#include "pagedesign/format/PDE_WARTEMARK_SETTINS.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/settings_xml.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "pagedesign/preview/preview_drawing.h"
#include "pagedesign/source/PreviewSource.h"
#include "text/engine/CPWL_FontMap.h"

namespace {
constexpr int kAllSteps = kPDE_PlaceRotate | kPDE_PlaceScale | kPDE_PlaceAlign;
}

CPDE_PDWatermarkView::CPDE_PDWatermarkView(PDE_WARTEMARK_SETTINS* pSettings, IPDE_App* pApp)
    : m_pSettings(pSettings), m_pApp(pApp) {}

CPDE_PDWatermarkView::~CPDE_PDWatermarkView() = default;

void CPDE_PDWatermarkView::OnSourceFound(std::unique_ptr<CFX_DIBitmap> bitmap) { m_Source.Adopt(std::move(bitmap)); }

int CPDE_PDWatermarkView::LoadSourceFile(CPDE_PageDesignModule* pModule) {
  // Returns 0 when there are no settings, otherwise what the source's Load returns.
  return m_pSettings ? m_Source.Load(m_pSettings->m_SourceKind, &m_pSettings->m_SourceFile, pModule) : 0;
}

void CPDE_PDWatermarkView::SetSourcePage(int pageIndex) {
  m_Source.SetPage(pageIndex, m_pSettings ? &m_pSettings->m_SourceFile : nullptr);
}

void CPDE_PDWatermarkView::OnPostDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC) {
  // The tests here and in OnPreDraw are opposites, so one repaint draws the watermark once. They
  // also guarantee Draw a non-null m_pSettings, which it uses unchecked.
  if (m_pSettings && m_pSettings->m_OnTop) Draw(pPreview, pDevice);
}

void CPDE_PDWatermarkView::OnPreDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC) {
  if (m_pSettings && !m_pSettings->m_OnTop) Draw(pPreview, pDevice);
}

void CPDE_PDWatermarkView::Draw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice) {
  CPDE_PDPreviewPage* pSnapshot = pPreview ? pPreview->GetPreviewPage() : nullptr;
  CPDF_Page* pPage = pSnapshot ? pSnapshot->GetPage() : nullptr;
  if (!pPage || !pDevice) return;
  if (!m_pSettings->m_PageRange.Contains(pPreview->GetPageIndex()) || NearlyEqual3(m_pSettings->m_Scale, 0))
    return;
  CFX_Matrix display;
  // The 0 asks for the matrix that treats a turned page as upright, so the placement is made for
  // the page as the viewer sees it.
  pSnapshot->GetDisplayMatrix(display, 0);
  if (m_pSettings->m_SourceKind == 3) {
    PreviewSource* pSource = m_Source.Get();
    if (!pSource || !pSource->GetBitmap()) return;
    // The content box is the bitmap's size in pixels, so a 200 by 100 picture gives (0, 0, 200,
    // 100). Placement and source box must use the same rectangle, or the picture would not land
    // where the matrix was computed for.
    const CFX_FloatRect content(0, 0, static_cast<float>(pSource->GetBitmapWidth()),
                                static_cast<float>(pSource->GetBitmapHeight()));
    CFX_Matrix matrix;
    m_pSettings->GetPlacementMatrix(matrix, content, pPage, kAllSteps);
    matrix.Concat(display);
    pSource->SetSourceBox(content);
    pSource->DrawSourceBitmap(matrix, m_pSettings->m_Opacity, pDevice);
    return;
  }
  if (m_pSettings->m_Text.IsEmpty()) return;
  PDE_TextLayout layout;
  layout.text = m_pSettings->m_Text;
  layout.fontName = m_pSettings->m_FontName;
  layout.fontSize = m_pSettings->m_FontSize;
  layout.color = m_pSettings->m_Color;
  layout.underline = m_pSettings->m_Underline;
  layout.plate = CFX_FloatRect(0, 0, 10, 10);
  IFX_Edit_FontMap* pFontMap = m_pApp ? m_pApp->GetFontMap(pPreview->GetPDFDocument()) : nullptr;
  // The opacity travels in the top byte of the colour and is passed on separately as alpha:
  // 0x80FF0000 gives 128.
  const FX_ARGB argb = PreviewArgb(m_pSettings->m_Color, m_pSettings->m_Opacity);
  // The placement needs the measured text box, so it is computed in the callback.
  DrawLaidOutText(pFontMap, layout, static_cast<int>(argb >> 24), pDevice, [&](const CFX_FloatRect& box) {
    CFX_Matrix matrix;
    m_pSettings->GetPlacementMatrix(matrix, box, pPage, kAllSteps);
    matrix.Concat(display);
    return matrix;
  });
}
