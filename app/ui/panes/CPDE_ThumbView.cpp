#include "app/ui/panes/CPDE_ThumbView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ViewerContentProvider.h"
#include "api/IPDE_ToRenderPage.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "engine/doc/CPDF_PageLabel.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FloatRect.h"

CPDE_ThumbView::CPDE_ThumbView(QWidget* pParent) : QAbstractScrollArea(pParent) {
  setObjectName("ThumbView");
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  m_FollowTimer.setInterval(250);
  connect(&m_FollowTimer, &QTimer::timeout, this, &CPDE_ThumbView::FollowCurrentPage);
}

CPDE_ThumbView::~CPDE_ThumbView() {
  if (m_pViewer)
    m_pViewer->Release();
}

void CPDE_ThumbView::SetContentProvider(IPDE_ViewerContentProvider* pProvider) {
  if (m_pViewer) {
    m_pViewer->Release();
    m_pViewer = nullptr;
  }
  m_pProvider = pProvider;
  m_nCurrentPage = -1;
  if (pProvider)
    m_pViewer = CreatePDViewer(pProvider, 1, 0, 0);
  if (m_pViewer) {
    m_pViewer->SetViewportSize(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
    m_pViewer->SetZoom(1, kDefaultZoom, -1, -1, 0);
    m_pViewer->GoToPageEx(0, 0);
  }
  UpdateBars();
  viewport()->update();
}

void CPDE_ThumbView::UpdateBars() {
  const int content = m_pViewer ? m_pViewer->GetContentHeight() : 0;
  verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(40);
  if (m_pViewer)
    verticalScrollBar()->setValue(m_pViewer->GetScrollY());
}

void CPDE_ThumbView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (m_pViewer)
    m_pViewer->SetViewportSize(std::max(1, viewport()->width()), std::max(1, viewport()->height()));
  UpdateBars();
}

void CPDE_ThumbView::scrollContentsBy(int, int) {
  if (m_pViewer)
    m_pViewer->SetScrollY(verticalScrollBar()->value(), 0, 0);
  viewport()->update();
}

void CPDE_ThumbView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  CFX_DIBitmap* pBitmap = m_pViewer ? m_pViewer->Render(0) : nullptr;
  if (!pBitmap) {
    painter.fillRect(viewport()->rect(), QColor(0xFB, 0xFB, 0xFB));
    return;
  }
  const QImage image(pBitmap->GetBuffer(), pBitmap->GetWidth(), pBitmap->GetHeight(), pBitmap->GetPitch(),
                     QImage::Format_RGB32);
  painter.drawImage(0, 0, image);
  DrawDecorations(painter);
}

void CPDE_ThumbView::DrawDecorations(QPainter& painter) {
  const QRect view = viewport()->rect();
  QFont plain = font();
  QFont bold = plain;
  bold.setBold(true);
  for (int i = 0; i < m_pViewer->GetPageCount(); ++i) {
    IPDE_ToRenderPage* pPage = m_pViewer->GetPage(i);
    if (!pPage)
      continue;
    FX_RECT cell;
    pPage->GetPageBox(cell);
    const QRect cellRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    if (!cellRect.intersects(view))
      continue;
    FX_RECT r;
    pPage->GetPageRect(r, 1);
    const QRect page(r.left, r.top, r.right - r.left, r.bottom - r.top);
    const bool current = i == m_nCurrentPage;
    // Shadow below and right, then a one-pixel frame just outside the page.
    painter.fillRect(page.right() + 2, page.top() + 3, 2, page.height(), QColor::fromRgba(kShadowColor));
    painter.fillRect(page.left() + 3, page.bottom() + 2, page.width(), 2, QColor::fromRgba(kShadowColor));
    painter.setPen(QColor::fromRgba(kFrameColor));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page.adjusted(-1, -1, 0, 0));
    if (current) {
      QPen pen(QColor::fromRgba(kCurrentColor), 3);
      pen.setJoinStyle(Qt::MiterJoin);
      painter.setPen(pen);
      painter.drawRect(page.adjusted(-3, -3, 2, 2));
    }
    // The caption strip: from below the page's frame to the cell's bottom.
    const QRect caption(cellRect.left(), page.bottom() + 5, cellRect.width(),
                        std::max(12, cellRect.bottom() - page.bottom() - 5));
    painter.setFont(current ? bold : plain);
    painter.setPen(current ? QColor::fromRgba(kCurrentColor) : QColor(0x30, 0x30, 0x30));
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, CaptionText(i));
  }
}

QString CPDE_ThumbView::CaptionText(int nPage) const {
  CPDF_Document* pDoc = m_pProvider ? m_pProvider->GetPDFDocument() : nullptr;
  if (!pDoc)
    return QString::number(nPage + 1);
  const CFX_WideString label = CPDF_PageLabel(pDoc).GetLabel(nPage);
  return label.IsEmpty() ? QString::number(nPage + 1) : QString::fromStdU16String(label.ToU16String());
}

void CPDE_ThumbView::SetCurrentPage(int nPage) {
  if (!m_pViewer || nPage < 0 || nPage >= m_pViewer->GetPageCount())
    nPage = -1;
  if (nPage == m_nCurrentPage)
    return;
  m_nCurrentPage = nPage;
  if (nPage >= 0)
    EnsurePageVisible(nPage);
  viewport()->update();
}

void CPDE_ThumbView::EnsurePageVisible(int nPage) {
  IPDE_ToRenderPage* pPage = m_pViewer->GetPage(nPage);
  if (!pPage)
    return;
  FX_RECT cell;
  pPage->GetPageBox(cell);
  const int height = viewport()->height();
  int dy = 0;
  if (cell.top < 0)
    dy = cell.top;
  else if (cell.bottom > height)
    dy = std::min(cell.bottom - height, cell.top);
  if (dy)
    verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

void CPDE_ThumbView::SetCurrentPageSource(std::function<int()> source) {
  m_CurrentSource = std::move(source);
  if (m_CurrentSource)
    m_FollowTimer.start();
  else
    m_FollowTimer.stop();
  FollowCurrentPage();
}

void CPDE_ThumbView::FollowCurrentPage() {
  if (m_CurrentSource && isVisible())
    SetCurrentPage(m_CurrentSource());
}

int CPDE_ThumbView::PageAt(const QPoint& pt) {
  if (!m_pViewer)
    return -1;
  for (int i = 0; i < m_pViewer->GetPageCount(); ++i) {
    IPDE_ToRenderPage* pPage = m_pViewer->GetPage(i);
    FX_RECT rect;
    if (!pPage)
      continue;
    pPage->GetPageRect(rect, 0);
    if (pt.x() >= rect.left && pt.x() < rect.right && pt.y() >= rect.top && pt.y() < rect.bottom)
      return i;
  }
  return -1;
}

void CPDE_ThumbView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  const int page = PageAt(event->position().toPoint());
  if (page >= 0)
    emit pageActivated(page);
}
