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

CPDE_BaseBtn::CPDE_BaseBtn(QWidget* pParent) : QAbstractButton(pParent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void CPDE_BaseBtn::paintEvent(QPaintEvent*) {
  m_nState = hasFocus() ? (m_nState | kFocused) : (m_nState & ~kFocused);
  QPainter painter(this);
  const QRect rect = this->rect();
  if (m_nState & kHover)
    DrawHover(painter, rect);
  else if (m_nState & (kPressed | kToggled))
    DrawPressed(painter, rect);
  else if (!isEnabled())
    DrawDisabled(painter, rect);
  else
    DrawNormal(painter, rect);
}

void CPDE_BaseBtn::enterEvent(QEnterEvent*) {
  m_nState |= kHover | kTracked;
  update();
}

void CPDE_BaseBtn::leaveEvent(QEvent*) {
  m_nState &= ~(kHover | kTracked);
  update();
}

void CPDE_BaseBtn::mouseMoveEvent(QMouseEvent*) {
  if (!(m_nState & kTracked)) {
    m_nState |= kTracked | kHover;
    update();
  }
}

void CPDE_BaseBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return;
  m_nState |= kPressed;
  update();
}

void CPDE_BaseBtn::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !(m_nState & kPressed))
    return;
  m_nState ^= kToggled;
  m_nState &= ~kPressed;
  update();
  emit clicked(false);
}

void CPDE_BaseBtn::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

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
  painter.drawText(rect.adjusted(0, 0, -4, 0), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text());
}

void CPDE_LinkBtnEx::DrawHover(QPainter& painter, const QRect& rect) {
  DrawNormal(painter, rect);
  // Just under the baseline of the bottom-aligned text.
  const int y = rect.bottom() - QFontMetrics(font()).descent() + 2;
  painter.fillRect(QRect(rect.left(), y, QFontMetrics(font()).horizontalAdvance(text()), 1), m_Text);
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
