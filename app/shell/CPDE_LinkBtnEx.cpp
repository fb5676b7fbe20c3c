#include "app/shell/CPDE_LinkBtnEx.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "api/IPDE_App.h"
#include "app/core/image_resources.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/qt_string.h"

CPDE_LinkBtnEx::CPDE_LinkBtnEx(QWidget* pParent) : CPDE_BaseBtn(pParent) {
  setCursor(Qt::PointingHandCursor);
}

void CPDE_LinkBtnEx::SetLinkFont(const QString& face, int nSize, int nWeight) {
  QFont font(face);
  font.setPointSizeF(nSize / 10.0);
  font.setWeight(static_cast<QFont::Weight>(nWeight));
  setFont(font);
}

QRect CPDE_LinkBtnEx::SetLink(const CFX_WideString& text, int bFit) {
  m_Link = text;
  setText(platform::ToQString(text));
  QRect rect = geometry();
  if (bFit) {
    const QRect needed = QFontMetrics(font()).boundingRect(QRect(0, 0, 1000, 50), Qt::TextSingleLine,
                                                           platform::ToQString(text));
    const int bottom = rect.bottom();
    rect.setWidth(needed.width() + 2);
    rect.setTop(bottom - needed.height() - 2);
    rect.setBottom(bottom);
    setGeometry(rect);
  }
  update();
  return rect;
}

void CPDE_LinkBtnEx::DrawNormal(QPainter& painter, const QRect& rect) {
  painter.fillRect(rect, m_Background);
  painter.setPen(m_Text);
  painter.setFont(font());
  // Bottom-aligned 4 pixels above the button's bottom, where the hover
  // underline runs.
  painter.drawText(rect.adjusted(0, 0, 0, -4), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip,
                   text());
}

void CPDE_LinkBtnEx::DrawHover(QPainter& painter, const QRect& rect) {
  DrawNormal(painter, rect);
  // A 1-pixel line 4 pixels above the bottom, across the button.
  painter.fillRect(QRect(rect.left(), rect.top() + rect.height() - 4, rect.width(), 1), m_Text);
}

CPDE_ImageFrame::CPDE_ImageFrame(QWidget* pParent, IPDE_App* pApp) : QWidget(pParent), m_pApp(pApp) {}

void CPDE_ImageFrame::SetImage(unsigned nImageId, QColor background) {
  m_nImageId = nImageId;
  m_Background = background;
  m_bLoaded = false;
  update();
}

void CPDE_ImageFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), m_Background);
  if (!m_bLoaded && m_nImageId) {
    // Loaded once; later paints reuse it.
    if (CFX_DIBitmap* pBitmap = m_pApp ? m_pApp->LoadCachedImage(nullptr, m_nImageId) : nullptr)
      m_Image = ImageFromBitmap(pBitmap);
    else if (auto pOwn = LoadProgramImage(m_nImageId))
      m_Image = ImageFromBitmap(pOwn.get());
    m_bLoaded = true;
  }
  if (!m_Image.isNull()) {
    const QPoint at((width() - m_Image.width()) / 2, (height() - m_Image.height()) / 2);
    painter.drawImage(at, m_Image);
  }
}
