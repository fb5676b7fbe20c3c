/*
 * Draws the margin guides and the header and footer texts over a previewed page. OnPostDraw takes
 * the page and its display matrix from the preview, gets the page-space margin edges from
 * MarginEdgesFor and hands them, mapped to the window, to DrawGuides. It then expands the
 * non-empty text slots and has DrawLaidOutText paint them. The settings are read afresh on each
 * call, so a repaint shows their current values.
 */
#include "pagedesign/preview/CPDE_PDHeaderFooterView.h"

#include <QPainter>
#include <QPen>

#include "api/IPDE_App.h"
#include "engine/pdf/CPDF_Page.h"
#include "pagedesign/elements/page_element_objects.h"
#include "pagedesign/format/PageDesignFormats.h"
#include "pagedesign/format/_tagPDE_PD_HAFSETTINGS.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"
#include "platform/ui/DeviceContext.h"
#include "text/engine/CPWL_FontMap.h"

namespace {

constexpr int kSlots = 6;

// The margin guides: a dotted one-pixel blue pen across the page at each
// edge of the margin rectangle.
void DrawGuides(QPainter* pPainter, const CFX_FloatRect& margins, const CFX_FloatRect& page) {
  pPainter->save();
  pPainter->setRenderHint(QPainter::Antialiasing, false);
  QPen pen(QColor(0, 0, 255));
  pen.setWidth(0);
  pen.setDashPattern({1, 1});
  pPainter->setPen(pen);
  const int x0 = static_cast<int>(page.left), x1 = static_cast<int>(page.right);
  const int y0 = static_cast<int>(page.bottom), y1 = static_cast<int>(page.top);
  for (float y : {margins.bottom, margins.top}) pPainter->drawLine(x0, static_cast<int>(y), x1, static_cast<int>(y));
  for (float x : {margins.left, margins.right}) pPainter->drawLine(static_cast<int>(x), y0, static_cast<int>(x), y1);
  pPainter->restore();
}

}  // namespace

PDE_MarginEdges MarginEdgesFor(int q, float left, float right, float bottom, float top, float topMargin,
                               float leftMargin, float bottomMargin, float rightMargin) {
  // Margins are named for the page as shown, edges for page space. With q 1 the page's left edge
  // shows at the top and so takes the top margin: a 612 by 792 box at the origin with margins top
  // 72, left 36, bottom 50 and right 20 gives left 72, right 562, top 772 and bottom 36.
  switch (q) {
    case 1: return {left + topMargin, right - bottomMargin, top - rightMargin, bottom + leftMargin};
    case 2: return {left + rightMargin, right - leftMargin, top - bottomMargin, bottom + topMargin};
    case 3: return {left + bottomMargin, right - topMargin, top - leftMargin, bottom + rightMargin};
    default: return {left + leftMargin, right - rightMargin, top - topMargin, bottom + bottomMargin};
  }
}

CPDE_PDHeaderFooterView::CPDE_PDHeaderFooterView(_tagPDE_PD_HAFSETTINGS* pSettings, IPDE_App* pApp)
    : m_pSettings(pSettings), m_pApp(pApp) {}

CPDE_PDHeaderFooterView::~CPDE_PDHeaderFooterView() = default;

void CPDE_PDHeaderFooterView::OnPostDraw(CPDE_PD_DynamicPreview* pPreview, CFX_RenderDevice* pDevice, HDC hDC) {
  CPDE_PDPreviewPage* pSnapshot = pPreview ? pPreview->GetPreviewPage() : nullptr;
  CPDF_Page* pPage = pSnapshot ? pSnapshot->GetPage() : nullptr;
  if (!m_pSettings || !pPage || !pDevice) return;
  const int pageIndex = pPreview->GetPageIndex();
  if (!m_pSettings->m_PageRange.Contains(pageIndex)) return;
  CFX_Matrix display;
  pSnapshot->GetDisplayMatrix(display, 1);

  // Without a painter the guides are left out, but the texts are still drawn, since they go
  // through pDevice.
  if (platform::DeviceContext* pDC = platform::DeviceContext::FromHandle(hDC); pDC && pDC->GetPainter()) {
    const CFX_FloatRect box = pPage->GetPageBBox();
    // A negative number has a negative remainder in C++, hence the added 4: -1 becomes 3, and 5
    // becomes 1.
    const int q = ((pPage->GetPageRotation() % 4) + 4) % 4;
    const PDE_MarginEdges e =
        MarginEdgesFor(q, box.left, box.right, box.bottom, box.top, m_pSettings->m_TopMargin,
                       m_pSettings->m_LeftMargin, m_pSettings->m_BottomMargin, m_pSettings->m_RightMargin);
    CFX_FloatRect margins(e.left, e.bottom, e.right, e.top);
    CFX_FloatRect page = box;
    display.TransformRect(margins);
    display.TransformRect(page);
    margins.Normalize();
    page.Normalize();
    DrawGuides(pDC->GetPainter(), margins, page);
  }

  IFX_Edit_FontMap* pFontMap = m_pApp ? m_pApp->GetFontMap(pPreview->GetPDFDocument()) : nullptr;
  PageDesignFormats formats;
  for (int slot = 0; slot < kSlots; ++slot) {
    const CFX_WideString& text = m_pSettings->GetSlotText(slot);
    if (text.IsEmpty()) continue;
    PDE_TextLayout layout;
    layout.text = formats.ExpandHeaderFooterText(m_pSettings, text, pageIndex, pPreview->GetPageCount(), TRUE);
    layout.fontName = m_pSettings->m_FontName;
    layout.fontSize = m_pSettings->m_FontSize;
    layout.color = m_pSettings->m_Color;
    layout.underline = m_pSettings->m_Underline;
    // The placement depends on the size of the laid-out text, so the matrix is built in a callback
    // that receives the text box. The slot matrix comes first and the display matrix after it:
    // text to page, then page to window.
    DrawLaidOutText(pFontMap, layout, 0xFF, pDevice, [&](const CFX_FloatRect& textBox) {
      CFX_Matrix matrix;
      m_pSettings->GetSlotMatrix(matrix, textBox, pPage, slot);
      matrix.Concat(display);
      return matrix;
    });
  }
}
