/*
 * Shows a small page picture with a label beneath it, using a page viewer of its own. The holder
 * makes viewer, window and event handler in Prepare; Place, ShowPage and Show then steer the
 * window. When the viewer starts rendering, the handler marks the popup's key busy in the document
 * and starts the window's timer. Each tick continues the rendering if the document allows it and
 * repaints, until the finish event undoes both. DestroyThumbViewer takes the three objects down in
 * a fixed order, after which Prepare can make them anew.
 */
#include "app/shell/CPE_ThumbViewer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_ToRenderPage.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/qt_string.h"

namespace {

const QColor kBandColor(215, 215, 215);
const QColor kLabelColor(94, 94, 94);
// The same grey as kBandColor (215 is 0xD7), so the erased background of the picture runs into the
// bands without an edge.
constexpr FX_ARGB kBandArgb = 0xFFD7D7D7;

}  // namespace

CFX_WideString FormatThumbLabel(IPDE_PEDocument* pDoc, int nPage, int nPageCount) {
  CFX_WideString text;
  if (pDoc && pDoc->HasPageLabels()) {
    pDoc->GetPageLabel(text, nPage);
    return text;
  }
  text.Format(u"%d/%d", nPage + 1, nPageCount);
  return text;
}

// For a page of 10, 20, 110, 160, a cell bottom of 170 and text of 30 by 12, dx is 50 - 15 = 35
// and dy is 35 / 2 - 6 = 11, so the result is 45, 171, 75, 183.
FX_RECT ThumbLabelRect(const FX_RECT& page, const FX_RECT& cell, int nTextWidth, int nTextHeight) {
  const int w = page.right - page.left;
  const int g = cell.bottom - page.bottom;
  // The measured rectangle keeps the start's top-left corner.
  FX_RECT rect(page.left, page.bottom, page.left + nTextWidth, page.bottom + nTextHeight);
  const int dx = w / 2 - nTextWidth / 2;
  const int dy = (g + 25) / 2 - nTextHeight / 2;
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
  return rect;
}

// ---------------------------------------------------------------------------

CPE_ThumbViewer::CPE_ThumbViewer(IPDE_PDViewer* pViewer, IPDE_PEDocument* pDoc, QWidget* pParent)
    : QWidget(pParent), m_pViewer(pViewer), m_pDocument(pDoc) {
  setObjectName("classPageThumbViewer");
  setWindowTitle("classPageThumbViewer");
  setProperty("controlId", kControlId);
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&m_RenderTimer, &QTimer::timeout, this, [this] { OnRenderTick(); });
}

void CPE_ThumbViewer::SetPage(int nPage) {
  if (nPage == m_nCurrentPage)
    return;
  m_nCurrentPage = nPage;
  if (m_pViewer) {
    m_pViewer->GoToPageEx(nPage, 1);
    m_pViewer->SetZoom(3, 1.0, -1, -1, 1);
  }
  update();
}

void CPE_ThumbViewer::MakeRoundRegion() {
  if (m_bRegionMade)
    return;
  m_bRegionMade = true;
  QPainterPath path;
  // The corner ellipse is 5 by 5 pixels.
  path.addRoundedRect(QRectF(0, 10, width(), height() - 10), 2.5, 2.5);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

int CPE_ThumbViewer::OnRenderTick() {
  int advanced = 0;
  // Without a document there are no other renderers to wait for, so the rendering goes on.
  if (m_pViewer && (!m_pDocument || m_pDocument->IsPageRangeClear(kRendererKey))) {
    m_pViewer->ContinueRender();
    advanced = 1;
  }
  update();
  return advanced;
}

CFX_WideString CPE_ThumbViewer::GetLabel() const {
  if (m_nCurrentPage < 0)
    return CFX_WideString();
  return FormatThumbLabel(m_pDocument, m_nCurrentPage, m_pViewer ? m_pViewer->GetPageCount() : 0);
}

void CPE_ThumbViewer::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0 || m_nCurrentPage < 0)
    return;
  QPainter painter(this);
  painter.fillRect(rect(), kBandColor);
  // The QImage below borrows the bitmap's buffer without copying it, so it must not be kept beyond
  // this block.
  if (CFX_DIBitmap* pBitmap = m_pViewer ? m_pViewer->Render(1) : nullptr) {
    // The picture sits 5 pixels lower than the viewer's frame.
    const QImage image(pBitmap->GetBuffer(), pBitmap->GetWidth(), pBitmap->GetHeight(), pBitmap->GetPitch(),
                       QImage::Format_RGB32);
    painter.drawImage(QPoint(0, 5), image);
  }
  // The bands go over the picture to cover its edges, and the label goes on last. MakeRoundRegion
  // masks out rows 0 to 9, so 5 rows of the top band can be seen.
  painter.fillRect(QRect(0, 0, width(), 15), kBandColor);
  painter.fillRect(QRect(0, height() - 20, width(), 20), kBandColor);

  DrawPageLabel(&painter);
}

void CPE_ThumbViewer::DrawPageLabel(QPainter* pPainter) {
  FX_RECT page(0, 0, 0, 0);
  FX_RECT cell(0, 0, 0, 0);
  if (IPDE_ToRenderPage* pSlot = m_pViewer ? m_pViewer->GetPage(m_nCurrentPage) : nullptr) {
    pSlot->GetPageBox(cell);
    pSlot->GetPageRect(page, 0);
  }
  const QString text = platform::ToQString(GetLabel());
  // Measured in the painter's current font, then drawn centred in the
  // measured rectangle over the picture (no background).
  const QRect measured = pPainter->fontMetrics().boundingRect(QRect(0, 0, 0, 0), Qt::AlignLeft | Qt::TextSingleLine, text);
  const FX_RECT rect = ThumbLabelRect(page, cell, measured.width(), measured.height());
  pPainter->setPen(kLabelColor);
  pPainter->setBackgroundMode(Qt::TransparentMode);
  pPainter->drawText(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
}

// ---------------------------------------------------------------------------

void CPE_ThumbViewerEventHandler::OnEraseBackground(CFX_DIBitmap* pBitmap) {
  if (pBitmap)
    pBitmap->Clear(kBandArgb);
}

void CPE_ThumbViewerEventHandler::OnRenderStart() {
  if (m_pDocument)
    m_pDocument->SetPageFlag(CPE_ThumbViewer::kRendererKey, 1);
  // The timer's interval of 0 makes it fire whenever the event loop has dealt with its pending
  // events, so rendering advances between input events.
  if (m_pWnd)
    m_pWnd->StartRenderTimer();
}

void CPE_ThumbViewerEventHandler::OnRenderFinished() {
  if (m_pDocument)
    m_pDocument->SetPageFlag(CPE_ThumbViewer::kRendererKey, 0);
  if (m_pWnd)
    m_pWnd->StopRenderTimer();
}

// ---------------------------------------------------------------------------

CPE_ThumbViewerHolder::CPE_ThumbViewerHolder(IPDE_PEDocument* pDoc) : m_pDocument(pDoc), m_Placement(0, 0, 0, 0) {}

CPE_ThumbViewerHolder::~CPE_ThumbViewerHolder() { DestroyThumbViewer(); }

void CPE_ThumbViewerHolder::EnsureWindow() {
  // Needs SetParentWindow first. The parent would also delete this child window, so
  // DestroyThumbViewer has to run while the parent still exists.
  if (m_pWnd || !m_pParent)
    return;
  m_pWnd = new CPE_ThumbViewer(m_pViewer, m_pDocument, m_pParent);
  m_pWnd->hide();
}

void CPE_ThumbViewerHolder::EnsureViewer() {
  // Runs once per viewer; later calls just refresh resolution, viewport and layout mode below. If
  // it fails there is no window, and Show, Place and ShowPage do nothing.
  if (!m_pViewer) {
    IPDE_ViewerContentProvider* pProvider = m_pDocument ? m_pDocument->GetRenderContentProvider() : nullptr;
    if (!pProvider || !pProvider->GetPDFDocument())
      return;
    m_pViewer = CreatePDViewer(pProvider, 0, 0, 0);
    if (!m_pViewer)
      return;
    // The window comes before the handler, which takes its pointer for starting and stopping the
    // timer.
    EnsureWindow();
    m_pHandler = std::make_unique<CPE_ThumbViewerEventHandler>(m_pWnd, m_pDocument);
    m_pViewer->SetEventHandler(m_pHandler.get());
    m_pViewer->SetDrawAnnotations(1);
  }
  const int dpi = platform::GetDpiProvider()->GetLogicalDpi();
  m_pViewer->SetResolution(dpi, dpi);
  if (m_pWnd)
    m_pViewer->SetViewportSize(m_pWnd->width(), m_pWnd->height());
  m_pViewer->SetPageLayoutMode(0, 1);
}

void CPE_ThumbViewerHolder::Prepare() { EnsureViewer(); }

void CPE_ThumbViewerHolder::Show(int bShow) {
  if (!m_pWnd)
    return;
  if (bShow) {
    m_pWnd->show();
    m_pWnd->raise();
    m_pWnd->update();
    return;
  }
  // A rendering under way runs to its end, so its renderer key is freed.
  m_pWnd->hide();
  // Forgets page and place, so that the next drag passes the early returns of SetPage and Place
  // even for the same page and rectangle.
  m_pWnd->SetCurrentPage(-1);
  m_Placement = FX_RECT(0, 0, 0, 0);
}

void CPE_ThumbViewerHolder::Place(const FX_RECT& rect) {
  if (!m_pWnd || (!m_Placement.IsEmpty() && m_Placement == rect))
    return;
  m_Placement = rect;
  // A rectangle of 100, 50, 300, 280 gives a window at y 45 of 200 by 230 and a viewport of 200 by
  // 205. The other 25 rows are the 5 above the picture and the 20 of the bottom band.
  m_pWnd->setGeometry(rect.left, rect.top - 5, rect.Width(), rect.Height());
  ++m_nMoves;
  // Has to follow setGeometry, because the mask is built from the window's width and height.
  m_pWnd->MakeRoundRegion();
  if (m_pViewer)
    m_pViewer->SetViewportSize(m_pWnd->width(), m_pWnd->height() - 25);
}

void CPE_ThumbViewerHolder::ShowPage(int nPage) {
  if (m_pWnd)
    m_pWnd->SetPage(nPage);
}

void CPE_ThumbViewerHolder::DestroyThumbViewer() {
  if (m_pViewer) {
    // Detached first so that the viewer cannot call the handler while it is released; the window
    // goes last because viewer events reach it through the handler.
    m_pViewer->SetEventHandler(nullptr);
    m_pViewer->Release();
    m_pViewer = nullptr;
  }
  // A rendering cut short would leave the popup's key busy and hold back
  // the renderers with keys above it.
  if (m_pDocument && m_pHandler)
    m_pDocument->SetPageFlag(CPE_ThumbViewer::kRendererKey, 0);
  m_pHandler.reset();
  delete m_pWnd;
  m_pWnd = nullptr;
}
