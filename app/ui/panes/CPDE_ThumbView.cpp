#include "app/ui/panes/CPDE_ThumbView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "api/IPDE_PDViewer.h"
#include "api/IPDE_ToRenderPage.h"
#include "app/core/CPDE_ViewerImpl.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FloatRect.h"

CPDE_ThumbView::CPDE_ThumbView(QWidget* pParent) : QAbstractScrollArea(pParent) {
  setObjectName("ThumbView");
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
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
