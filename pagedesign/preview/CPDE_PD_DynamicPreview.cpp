/*
 * Shows a live preview of one document page, with drawers painting beneath and above its content.
 * SetPage builds a new page snapshot and lays it out, and painting later goes from paintEvent
 * through RenderToImage and Paint to PaintPage or PaintSplit. Everything is painted into an
 * off-screen bitmap first and reaches the widget as one image. In split view the page is laid out
 * at full width, and its top and bottom parts are shown with a torn edge between them, using
 * regions that have to be built beforehand.
 */
#include "pagedesign/preview/CPDE_PD_DynamicPreview.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPolygon>

#include <cstdlib>

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIMgr.h"
#include "engine/doc/CPDF_OCContext.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "pagedesign/dialogs/page_design_dialogs.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/preview/CPDE_PDPreviewPage.h"
#include "pagedesign/preview/IPDE_PDPreDraw.h"
#include "pagedesign/preview/IPDE_PD_PostDraw.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/window_functions.h"

namespace {

// The image wraps the bitmap's buffer without copying it, so the bitmap must outlive the image.
// The format fits bitmaps created as FXDIB_Rgb32.
QImage ImageOf(CFX_DIBitmap& bitmap) {
  return QImage(bitmap.GetBuffer(), bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetPitch(), QImage::Format_RGB32);
}

// Both painters draw crisp one-pixel lines.
void UseFramePen(QPainter& painter, const QColor& color) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(color);
  pen.setWidth(0);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
}

}  // namespace

// This constructor sets m_pDocument as well; SetPage and GetPageCount prefer it and otherwise use
// the engine document.
CPDE_PD_DynamicPreview::CPDE_PD_DynamicPreview(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule)
    : m_pDocument(pDoc), m_pPDFDocument(pDoc ? pDoc->GetPDFDocument() : nullptr), m_pModule(pModule) {
  Init();
}

CPDE_PD_DynamicPreview::CPDE_PD_DynamicPreview(CPDF_Document* pDoc, CPDE_PageDesignModule* pModule)
    : m_pPDFDocument(pDoc), m_pModule(pModule) {
  Init();
}

CPDE_PD_DynamicPreview::~CPDE_PD_DynamicPreview() {
  m_pPreviewPage.reset();
  m_pOCContext.reset();
}

void CPDE_PD_DynamicPreview::Init() {
  m_pOptions = std::make_unique<CPDF_RenderOptions>();
  m_pOptions->m_ColorMode = RENDER_COLOR_NORMAL;
  m_pOptions->m_BackColor = 0xFFFFFFFF;
  m_pOptions->m_ForeColor = 0xFF000000;
  m_pOptions->m_Flags = 0;
  // Layers hidden for viewing stay hidden in the preview.
  if (m_pPDFDocument) {
    m_pOCContext = std::make_unique<CPDF_OCContext>(m_pPDFDocument, CPDF_OCContext::View);
    // The options hold a plain pointer to the context, so m_pOCContext must live as long as the
    // options are used for rendering.
    m_pOptions->m_pOCContext = m_pOCContext.get();
  }
  // The control paints every pixel itself; nothing is erased beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPDE_PD_DynamicPreview::AddPreDraw(IPDE_PDPreDraw* pCallback) {
  // Drawers are kept as plain pointers and called in the order they were added, so they must stay
  // alive while the control can paint. Null is ignored.
  if (pCallback) m_PreDraws.push_back(pCallback);
}

void CPDE_PD_DynamicPreview::AddPostDraw(IPDE_PD_PostDraw* pCallback) {
  if (pCallback) m_PostDraws.push_back(pCallback);
}

void CPDE_PD_DynamicPreview::SetSplitView(int split) {
  // Reduced to 0 or 1 because SetPage passes 1 - m_bSplit as the fit argument; any other value
  // would give a non-zero fit in split view.
  m_bSplit = split ? 1 : 0;
  // Before the control is attached only the flag is kept; PreSubclassWindow then builds the
  // regions.
  if (!m_bAttached) return;
  BuildTearRegions(rect());
  // The page keeps the layout it was made in until the index changes.
  SetPage(m_PageIndex);
  Redraw(0);
}

int CPDE_PD_DynamicPreview::SetPage(int pageIndex) {
  // The same index with a snapshot in hand returns at once, without a new layout or render.
  if (pageIndex == m_PageIndex && m_pPreviewPage) return 1;
  m_PageIndex = pageIndex;
  m_pPreviewPage = std::make_unique<CPDE_PDPreviewPage>();
  if (m_pDocument)
    m_pPreviewPage->LoadFromDocument(pageIndex, m_pDocument);
  else
    m_pPreviewPage->LoadFromPDFDocument(pageIndex, m_pPDFDocument);
  // One pixel is left free on each side for the frame that PaintPage draws around the page. A 300
  // by 400 control gives 1, 1 to 299, 399.
  FX_RECT client(1, 1, width() - 1, height() - 1);
  // Only an empty page box fails; a control not yet sized still shows the page later.
  if (!m_pPreviewPage->Layout(client, m_pOptions.get(), m_pFilter, 1 - m_bSplit)) return 0;
  update();
  return 1;
}

void CPDE_PD_DynamicPreview::Redraw(int erase) {
  (void)erase;  // every pixel is painted: nothing to erase
  update();
}

int CPDE_PD_DynamicPreview::GetPageCount() const {
  if (m_pDocument) return m_pDocument->GetPageCount();
  return m_pPDFDocument ? m_pPDFDocument->GetPageCount() : 0;
}

void CPDE_PD_DynamicPreview::PreSubclassWindow() {
  setFocusPolicy(Qt::ClickFocus);
  m_bAttached = TRUE;
  // A page chosen earlier is kept; a negative index becomes page 0.
  SetPage(m_PageIndex >= 0 ? m_PageIndex : 0);
  if (m_bSplit) BuildTearRegions(rect());
}

platform::CDialog::ControlFactory CPDE_PD_DynamicPreview::Factory() {
  return AdoptAsControl(this);
}

void CPDE_PD_DynamicPreview::BuildTearRegions(const QRect& client) {
  const int left = client.left(), top = client.top();
  // Computed from the width and height because QRect::right() and bottom() name the last pixel
  // inside, one less than the edge needed here.
  const int right = client.left() + client.width(), bottom = client.top() + client.height();
  // The two halves leave a gap of about 8 pixels for the tear. A client 300 high gives 146, so the
  // upper band ends at 146 and the lower one starts at 154.
  const int half = std::abs(bottom - top) / 2 - 4;
  // The added tooth covers a width that is no multiple of 10: 205 gives 21 teeth, enough for 210
  // pixels.
  const int count = std::abs(right - left) / 10 + 1;
  QRegion upper(left, top, right - left, half);
  const int y = top + half;
  for (int k = 0; k < count; ++k) {
    QPolygon triangle;
    triangle << QPoint(left + 10 * k, y) << QPoint(left + 10 * k + 5, y + 5) << QPoint(left + 10 * k + 10, y);
    // The teeth are added to the upper band and point 5 pixels down into the gap.
    upper += QRegion(triangle, Qt::WindingFill);
  }
  const int edge = bottom - half;
  QRegion lower(left, edge, right - left, half);
  for (int k = 0; k < count; ++k) {
    // The lower half of a circle of diameter 10 centred on the edge.
    QRegion circle(left + 10 * k, edge - 5, 10, 10, QRegion::Ellipse);
    lower -= circle.intersected(QRegion(left + 10 * k, edge, 10, 5));
  }
  m_TopRegion = upper;
  m_BottomRegion = lower;
}

BOOL CPDE_PD_DynamicPreview::IsTopClipNeeded() const {
  if (!m_pPreviewPage) return FALSE;
  // Clipping is needed when the page is more than twice as tall as the region, as otherwise the
  // region would reach past the page's middle. With a region about 151 high, a page of 388 is
  // clipped and one of 250 is not.
  return m_TopRegion.boundingRect().height() < m_pPreviewPage->GetRect().Height() / 2.0 ? TRUE : FALSE;
}

BOOL CPDE_PD_DynamicPreview::IsBottomClipNeeded() const {
  if (!m_pPreviewPage) return FALSE;
  return m_BottomRegion.boundingRect().height() < m_pPreviewPage->GetRect().Height() / 2.0 ? TRUE : FALSE;
}

QColor CPDE_PD_DynamicPreview::SurroundColor() const {
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  IReader_Theme* pTheme = pUIMgr ? pUIMgr->GetTheme() : nullptr;
  // 0 is the theme's answer for a window it does not draw.
  if (const COLORREF themed = pTheme ? pTheme->GetBackground(platform::WindowFromWidget(parentWidget())) : 0)
    return platform::DeviceContext::ColorOf(themed);
  // The system's button-shadow colour.
  return palette().color(QPalette::Dark);
}

void CPDE_PD_DynamicPreview::PaintPage(platform::DeviceContext& dc) {
  if (!m_pPreviewPage) return;
  const FX_RECT r = m_pPreviewPage->GetRect();
  // One pixel larger than the page on each side, so the frame lies just outside the content.
  const QRect grown(r.left - 1, r.top - 1, r.Width() + 2, r.Height() + 2);
  QPainter* pPainter = dc.GetPainter();
  if (!pPainter) return;
  pPainter->fillRect(grown, QColor(QRgb(m_pOptions->m_BackColor | 0xFF000000)));
  UseFramePen(*pPainter, palette().color(QPalette::WindowText));
  // The last pixel inside is one less than left plus width: a frame starting at 0 and 300 wide is
  // drawn up to 299.
  const int l = grown.left(), t = grown.top(), rr = grown.left() + grown.width() - 1,
            b = grown.top() + grown.height() - 1;
  pPainter->drawLine(l, t, rr, t);
  pPainter->drawLine(rr, t, rr, b);
  pPainter->drawLine(rr, b, l, b);
  pPainter->drawLine(l, b, l, t);
  CFX_WindowsDevice device(dc.GetHandle());
  device.SetClip_Rect(r);
  // The order sets the layers. What the pre-draw callbacks paint shows through the transparent
  // parts of the content bitmap, the post-draw callbacks cover the content, and the annotations
  // lie over both.
  for (IPDE_PDPreDraw* pCallback : m_PreDraws) pCallback->OnPreDraw(this, &device, dc.GetHandle());
  m_pPreviewPage->DrawContent(&device);
  for (IPDE_PD_PostDraw* pCallback : m_PostDraws) pCallback->OnPostDraw(this, &device, dc.GetHandle());
  m_pPreviewPage->DrawAnnots(&device);
  if (m_bSplit) DrawTearMarks(*pPainter, grown, rect());
}

void CPDE_PD_DynamicPreview::DrawTearMarks(QPainter& painter, const QRect& grown, const QRect& client) {
  UseFramePen(painter, palette().color(QPalette::WindowText));
  // Must stay the same formula as in BuildTearRegions, or the marks would leave the edges of the
  // clip regions.
  const int half = std::abs(client.height()) / 2 - 4;
  const int w = grown.width();
  const int gl = grown.left(), gt = grown.top(), gb = grown.top() + grown.height();
  // The line is drawn only if the page reaches below the tear. With gl and gt 0, half 146 and w 20
  // its points are (0, 146), (4, 150), (10, 146), (14, 150) and (20, 146).
  if (gt + half < gb) {
    QPolygon zigzag;
    zigzag << QPoint(gl, gt + half);
    for (int i = 1; i <= w / 5; ++i)
      zigzag << (i % 2 ? QPoint(gl + 5 * i - 1, gt + half + 4) : QPoint(gl + 5 * i, gt + half));
    painter.drawPolyline(zigzag);
  }
  // Measured up from the page's bottom, because PaintSplit puts the lower copy's bottom on the
  // control's bottom; gb - half then falls on the edge of the lower region.
  if (gt < gb - half - 2) {
    for (int k = 0; k <= w / 10; ++k) {
      // The box from (gl - 1 + 10k, gb - half - 2) to (gl + 9 + 10k, gb - half + 4):
      // its lower half, left to right.
      const QRect box(gl - 1 + 10 * k, gb - half - 2, 10, 6);
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
      // half a turn from 180 degrees runs along the bottom.
      painter.drawArc(box, 180 * 16, 180 * 16);
    }
  }
}

void CPDE_PD_DynamicPreview::PaintSplit(platform::DeviceContext& dc, const QColor& surround) {
  if (!m_pPreviewPage) return;
  const FX_RECT r = m_pPreviewPage->GetRect();
  const QRect grown(r.left - 1, r.top - 1, r.Width() + 2, r.Height() + 2);
  CFX_DIBitmap pageBuffer;
  if (grown.width() <= 0 || grown.height() <= 0 ||
      !pageBuffer.Create(grown.width(), grown.height(), FXDIB_Rgb32))
    return;
  QPainter* pPainter = dc.GetPainter();
  {
    // The page is painted once into a buffer and drawn twice below. The block ends this context
    // before the buffer is read as an image.
    platform::DeviceContext page(&pageBuffer);
    if (!page.IsValid()) return;
    // What the control shows there (the surround) goes in first.
    QImage buffer = ImageOf(*dc.GetBitmap());
    page.GetPainter()->drawImage(0, 0, buffer, grown.left(), grown.top());
    PaintPage(page);
  }
  pPainter->fillRect(rect(), surround);
  const QImage pageImage = ImageOf(pageBuffer);
  // Each copy under its own clip (a clip switched off and set again is not
  // honoured by every paint engine: save and restore instead).
  pPainter->save();
  if (IsTopClipNeeded()) pPainter->setClipRegion(m_TopRegion);
  pPainter->drawImage(0, 0, pageImage);
  pPainter->restore();
  pPainter->save();
  if (IsBottomClipNeeded()) pPainter->setClipRegion(m_BottomRegion);
  // The second copy is moved so that its bottom meets the control's: a control 300 high and a
  // framed page of 390 give a y of -90.
  pPainter->drawImage(0, height() - grown.height(), pageImage);
  pPainter->restore();
}

void CPDE_PD_DynamicPreview::Paint(platform::DeviceContext& dc) {
  const QColor surround = SurroundColor();
  dc.GetPainter()->fillRect(rect(), surround);
  if (m_bSplit)
    PaintSplit(dc, surround);
  else
    PaintPage(dc);
}

QImage CPDE_PD_DynamicPreview::RenderToImage() {
  CFX_DIBitmap buffer;
  if (width() <= 0 || height() <= 0 || !buffer.Create(width(), height(), FXDIB_Rgb32)) return QImage();
  {
    // The context's life ends with the block, before the buffer is read.
    platform::DeviceContext dc(&buffer);
    if (!dc.IsValid()) return QImage();
    Paint(dc);
  }
  // The copy is needed because the wrapped buffer belongs to a local bitmap that is gone after the
  // return.
  return ImageOf(buffer).copy();
}

void CPDE_PD_DynamicPreview::paintEvent(QPaintEvent*) {
  const QImage image = RenderToImage();
  QPainter painter(this);
  // A null image, as from a control without size, paints nothing.
  if (!image.isNull()) painter.drawImage(0, 0, image);
}
