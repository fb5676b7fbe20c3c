#include "app/shell/CPE_PageNumView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_ViewPage.h"

namespace {

QFont BoxFont(int nHeight, int nWeight) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(nHeight);
  font.setWeight(static_cast<QFont::Weight>(nWeight));
  return font;
}

QColor FromColorRef(unsigned ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

}  // namespace

CPE_PageNumView::CPE_PageNumView(CPE_Preview* pPreview)
    : QWidget(pPreview),
      m_pPreview(pPreview),
      m_LargeFont(BoxFont(20, QFont::Bold)),
      m_SmallFont(BoxFont(12, QFont::Bold)) {
  setObjectName(QStringLiteral("PageNumView"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

CPE_PageNumView::~CPE_PageNumView() = default;

QString CPE_PageNumView::GetPageText() const {
  return QString::number(m_pPreview ? m_pPreview->GetCurrentPage() + 1 : 0);
}

QString CPE_PageNumView::GetCountText() const { return QString::number(m_pPreview ? m_pPreview->GetPageCount() : 0); }

void CPE_PageNumView::paintEvent(QPaintEvent*) {
  QPixmap buffer(size());
  buffer.fill(FromColorRef(0xD7D7D7));
  QPainter painter(&buffer);
  painter.setPen(QPen(Qt::black));
  const QString page = GetPageText();
  const QString count = GetCountText();
  painter.setFont(m_LargeFont);
  QRect pageRect = QFontMetrics(m_LargeFont).boundingRect(QRect(0, 0, 0, 0), Qt::TextSingleLine, page);
  pageRect.moveTo(pageRect.left() + 5, pageRect.top() + 5);
  painter.drawText(pageRect, Qt::AlignHCenter | Qt::TextSingleLine, page);
  const QRect separator(QPoint(pageRect.right() + 1 + 4, 5), QPoint(pageRect.right() + 1 + 6 - 1, height() - 5 - 1));
  painter.setFont(m_SmallFont);
  QRect countRect = QFontMetrics(m_SmallFont).boundingRect(QRect(0, 0, 0, 0), Qt::TextSingleLine, count);
  countRect.moveTo(countRect.left() + pageRect.width() + 12, countRect.top() + 4);
  painter.drawText(countRect, Qt::AlignHCenter | Qt::TextSingleLine, count);
  painter.fillRect(separator, FromColorRef(0x646464));
  painter.end();
  QPainter(this).drawPixmap(0, 0, buffer);
}

void CPE_PageNumView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CPE_PageNumView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CPE_PageNumView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// ---------------------------------------------------------------------------
// The page view window's side of the box.

CPE_PageNumView* CPE_Preview::GetPageNumView() {
  if (!m_pPageNumView)
    m_pPageNumView = new CPE_PageNumView(this);
  return m_pPageNumView;
}

void CPE_Preview::MeasurePageNumberBox(int* pWidth, int* pHeight) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(16);
  font.setWeight(QFont::Black);
  const QString text = QStringLiteral("%1 %2").arg(GetCurrentPage() + 1).arg(GetPageCount());
  const QRect rect = QFontMetrics(font).boundingRect(QRect(0, 0, 0, 0), Qt::TextSingleLine, text);
  if (pWidth)
    *pWidth = rect.width() + 20;
  if (pHeight)
    *pHeight = rect.height() + 10;
}

void CPE_Preview::PlacePageNumberBox() {
  // Only a document with pages has a page 0 object.
  if (!m_pViewer || GetPageCount() <= 0 || !GetViewPage(0))
    return;
  int width = 0;
  int height = 0;
  MeasurePageNumberBox(&width, &height);
  CPE_PageNumView* pBox = GetPageNumView();
  pBox->setGeometry(this->width() - width - 10, 30, width, height);
  pBox->update();
}

void CPE_Preview::ShowPageNumberBox(int bShow) {
  if (!bShow) {
    if (m_pPageNumView)
      m_pPageNumView->hide();
    KillTimer(kPageNumberBoxTimer);
    return;
  }
  if (!m_pViewer || GetPageCount() <= 0)
    return;
  PlacePageNumberBox();
  CPE_PageNumView* pBox = GetPageNumView();
  pBox->raise();
  pBox->show();
  pBox->update();
  SetTimer(kPageNumberBoxTimer, 1000);
}
