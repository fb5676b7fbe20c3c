#include "app/shell/CPE_View.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <memory>

#include "api/IPDE_ViewerContentProvider.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/dialogs/shell/CReader_DlgDocumentProperties.h"
#include "app/dialogs/controls/CPDE_InputMethod.h"
#include "app/shell/CPE_Document.h"
#include "engine/core/IFX_Pause.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/pdf/CPDF_AnnotDisplayList.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "platform/ui/DpiProvider.h"

namespace {

constexpr int kPageGap = 8;
constexpr size_t kCachedPages = 6;
// Pages larger than this many pixels are not drawn.
constexpr double kMaxPagePixels = 64.0e6;

double PixelsPerPoint() { return platform::GetDpiProvider()->GetLogicalDpi() / 72.0; }

}  // namespace

CPE_View::CPE_View(CPE_Document* pDoc, QWidget* pParent)
    : QAbstractScrollArea(pParent), m_pDocument(pDoc) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  if (m_pDocument)
    m_pDocument->AddView(this);
  // The view's input-method events and queries go to it.
  m_pInputMethod = std::make_unique<CPDE_InputMethod>(this, nullptr);
}

CPE_View::~CPE_View() {
  m_pInputMethod.reset();
  if (m_pDocument)
    m_pDocument->RemoveView(this);
}

IPDE_InputMethod* CPE_View::GetInputMethod() const { return m_pInputMethod.get(); }

void CPE_View::OnInitialUpdate() {
  Relayout();
  if (!m_pDocument || !m_pDocument->GetEngineDocument())
    return;
  m_pDocument->ApplyViewerPreferences(this, 0);
  PostMessage(kPageReadyMessage);
}

LRESULT CPE_View::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The input method sees every message first (input-language changes).
  if (m_pInputMethod && m_pInputMethod->HandleMessage(message, wParam, lParam))
    return 1;
  CPE_DocumentImpl* pDoc = m_pDocument ? m_pDocument->GetDocumentImpl() : nullptr;
  if (message == CPE_DocumentImpl::kFocusAnnotMessage && pDoc)
    return pDoc->OnPostedFocusChange(reinterpret_cast<CReader_Annot*>(wParam));
  if (message == kPageReadyMessage && m_pDocument && m_pDocument->GetDocumentKind() != 1) {
    m_pDocument->RunDocumentJavaScripts();
    m_pDocument->ExecuteOpenAction(0);
  }
  if (message == WM_COMMAND && LOWORD(wParam) == 3185 && m_pDocument) {
    // Document Properties, at the page the UI manager's request names, if any.
    ShowDocumentPropertiesDialog(m_pDocument, GetCurrentPage(), window());
    return 0;
  }
  return 0;
}

void CPE_View::GotoPage(int nPage) {
  const QRect rect = GetPageRect(nPage);
  if (!rect.isEmpty())
    verticalScrollBar()->setValue(rect.top() - kPageGap);
}

void CPE_View::OnDocumentLoaded() { Relayout(); }

void CPE_View::OnDocumentClosed() {
  if (m_pDocument)
    m_pDocument->RemoveView(this);
  m_pDocument = nullptr;
  m_PageRects.clear();
  m_Cache.clear();
  viewport()->update();
}

void CPE_View::Relayout() {
  m_PageRects.clear();
  m_Cache.clear();
  m_nContentWidth = 0;
  m_nContentHeight = kPageGap;
  CPDF_Document* pDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  const int count = pDoc ? pDoc->GetPageCount() : 0;
  const double scale = PixelsPerPoint();
  for (int i = 0; i < count; ++i) {
    CPDF_Page page;
    CPDF_Dictionary* pDict = pDoc->GetPage(i);
    int width = 612 * scale;
    int height = 792 * scale;
    if (pDict && page.Load(pDoc, pDict, FALSE)) {
      width = static_cast<int>(std::ceil(page.GetPageWidth() * scale - 0.01));
      height = static_cast<int>(std::ceil(page.GetPageHeight() * scale - 0.01));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_PageRects.emplace_back(0, m_nContentHeight, width, height);
    m_nContentHeight += height + kPageGap;
    m_nContentWidth = std::max(m_nContentWidth, width + 2 * kPageGap);
  }
  UpdateScrollBars();
  viewport()->update();
}

void CPE_View::UpdateScrollBars() {
  const QSize area = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, m_nContentWidth - area.width()));
  horizontalScrollBar()->setPageStep(area.width());
  verticalScrollBar()->setRange(0, std::max(0, m_nContentHeight - area.height()));
  verticalScrollBar()->setPageStep(area.height());
  verticalScrollBar()->setSingleStep(40);
  horizontalScrollBar()->setSingleStep(40);
}

QRect CPE_View::GetPageRect(int index) const {
  if (index < 0 || index >= static_cast<int>(m_PageRects.size()))
    return QRect();
  return m_PageRects[static_cast<size_t>(index)];
}

int CPE_View::GetCurrentPage() const {
  const int top = verticalScrollBar()->value();
  for (size_t i = 0; i < m_PageRects.size(); ++i) {
    if (m_PageRects[i].bottom() + kPageGap >= top)
      return static_cast<int>(i);
  }
  return m_PageRects.empty() ? 0 : static_cast<int>(m_PageRects.size()) - 1;
}

void CPE_View::GetVisiblePagePoint(float* x, float* y) const {
  const QRect rect = GetPageRect(GetCurrentPage());
  const double scale = PixelsPerPoint();
  const int left = std::max(0, horizontalScrollBar()->value() - kPageGap);
  const int top = std::max(0, verticalScrollBar()->value() - rect.top());
  if (x)
    *x = static_cast<float>(left / scale);
  if (y)
    *y = static_cast<float>(top / scale);
}

QImage CPE_View::RenderPage(int index) {
  CPDF_Document* pDoc = m_pDocument ? m_pDocument->GetEngineDocument() : nullptr;
  const QRect rect = GetPageRect(index);
  if (!pDoc || rect.isEmpty() || double(rect.width()) * rect.height() > kMaxPagePixels)
    return QImage();
  // The page comes from the document's page object, made on first use.
  CPE_DocumentImpl* pDocument = m_pDocument->GetDocumentImpl();
  IPDE_ViewerContentProvider* pProvider =
      pDocument ? pDocument->GetRenderContentProvider() : nullptr;
  CPDF_Page* pPage = pProvider ? pProvider->GetPDFPage(index) : nullptr;
  if (!pPage)
    return QImage();
  CPDF_Page& page = *pPage;
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(rect.width(), rect.height(), FXDIB_Rgb32))
    return QImage();
  bitmap.Clear(0xFFFFFFFF);
  CFX_FxgeDevice device;
  if (!device.Attach(&bitmap))
    return QImage();
  CFX_Matrix matrix;
  page.GetDisplayMatrix(matrix, 0, 0, rect.width(), rect.height(), 0);
  CPDF_RenderOptions options;
  options.m_bDrawAnnots = TRUE;
  CPDF_RenderContext context(&page);
  context.AppendObjectList(&page, &matrix);
  CPDF_AnnotDisplayList annots(&page);
  context.AppendAnnotList(&annots, &page, &matrix, FALSE,
                          ANNOTLIST_DRAW_ANNOTS | ANNOTLIST_DRAW_WIDGETS);
  CPDF_ProgressiveRenderer renderer(&context, &device, &options);
  IFX_Pause noPause;
  renderer.Start(&noPause);
  while (renderer.GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued)
    renderer.Continue(&noPause);
  // The pixels are B, G, R, x in memory: Qt's RGB32 on this machine.
  QImage image(bitmap.GetBuffer(), bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetPitch(),
               QImage::Format_RGB32);
  return image.copy();
}

const QImage& CPE_View::CachedPage(int index) {
  for (auto it = m_Cache.begin(); it != m_Cache.end(); ++it) {
    if (it->first == index) {
      m_Cache.splice(m_Cache.begin(), m_Cache, it);
      return m_Cache.front().second;
    }
  }
  m_Cache.emplace_front(index, RenderPage(index));
  if (m_Cache.size() > kCachedPages)
    m_Cache.pop_back();
  return m_Cache.front().second;
}

void CPE_View::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), QColor(0x80, 0x80, 0x80));
  const int dx = horizontalScrollBar()->value();
  const int dy = verticalScrollBar()->value();
  const int areaWidth = viewport()->width();
  const QRect visible(dx, dy, viewport()->width(), viewport()->height());
  for (size_t i = 0; i < m_PageRects.size(); ++i) {
    QRect rect = m_PageRects[i];
    // Pages are centred when the window is wider than the content.
    const int left = std::max(kPageGap, (std::max(areaWidth, m_nContentWidth) - rect.width()) / 2);
    rect.moveLeft(left);
    if (!rect.intersects(visible))
      continue;
    const QRect target = rect.translated(-dx, -dy);
    const QImage& image = CachedPage(static_cast<int>(i));
    if (image.isNull())
      painter.fillRect(target, Qt::white);
    else
      painter.drawImage(target.topLeft(), image);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(target.adjusted(-1, -1, 0, 0));
  }
}

void CPE_View::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void CPE_View::scrollContentsBy(int dx, int dy) {
  (void)dx;
  (void)dy;
  viewport()->update();
}
