/*
 * Paints the whole button itself from flags, images and colours that the setters store. paintEvent
 * works from back to front: frame, background, edges, image, caption, focus rectangle. Press and
 * click handling stays with QPushButton, whose clicked signal reaches OnClicked, where a check box
 * flips its state. The focus and enable overrides drop the hover look of a flat button before the
 * base class goes on.
 */
#include "app/dialogs/controls/CFX_BitMapButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/window_styles.h"

namespace {

QColor SysColor(QPalette::ColorRole role) { return QApplication::palette().color(QPalette::Active, role); }
QColor Face() { return SysColor(QPalette::Button); }
QColor Shadow() { return SysColor(QPalette::Mid); }
QColor Highlight() { return SysColor(QPalette::Light); }
QColor DarkShadow() { return SysColor(QPalette::Shadow); }
QColor Light() { return SysColor(QPalette::Midlight); }

// A one-pixel frame in two colours: top-left and bottom-right.
void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  // The top and left lines stop one pixel short, so the top-right and bottom-left corners take the
  // second colour. In a 10 by 10 rectangle the top line covers columns 0 to 8 and the right line
  // column 9.
  p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

// A greyed copy of an image (a disabled button without a disabled image).
QImage Greyed(const QImage& image) {
  // Format_ARGB32 is not premultiplied, so the channels can be set without regard to alpha. The
  // writable scanLine() detaches the copy, leaving the source image unchanged.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int grey = qGray(line[x]);
      // Squeezes 0..255 into the lighter half: black gives 128, white 128 + 127 = 255.
      const int light = 128 + grey / 2;
      line[x] = qRgba(light, light, light, qAlpha(line[x]));
    }
  }
  return out;
}

}  // namespace

CFX_BitMapButton::CFX_BitMapButton(QWidget* parent) : QPushButton(parent) {
  setObjectName(QStringLiteral("CFX_BitMapButton"));
  SetDefaultColors(FALSE);
  // Connected before any caller can connect, so a caller's directly connected slot already finds
  // the new value in GetCheck().
  connect(this, &QPushButton::clicked, this, [this] { OnClicked(); });
}

CFX_BitMapButton::~CFX_BitMapButton() = default;

platform::CDialog::ControlFactory CFX_BitMapButton::Factory(CFX_BitMapButton** created) {
  return [created](QWidget* parent, const platform::DialogItemTemplate& item) -> QWidget* {
    auto* button = new CFX_BitMapButton(parent);
    button->ApplyTemplateStyle(item.style);
    if (created) *created = button;
    return button;
  };
}

void CFX_BitMapButton::ApplyTemplateStyle(DWORD style) {
  const DWORD type = style & platform::BS_TYPEMASK;
  if (type == platform::BS_DEFPUSHBUTTON) m_bIsDefault = TRUE;
  if (type == platform::BS_CHECKBOX || type == platform::BS_AUTOCHECKBOX || type == platform::BS_3STATE ||
      type == platform::BS_AUTO3STATE)
    m_bCheckBoxMode = TRUE;
  update();
}

void CFX_BitMapButton::SetImages(const QImage& active, const QImage& normal, const QImage& disabled) {
  m_Images[0] = active;
  m_Images[1] = normal;
  m_Images[2] = disabled;
  // paintEvent greys the image itself only while this is FALSE, so it must follow every change of
  // the third image, including the clearing by FreeImages.
  m_bHasDisabledImage = disabled.isNull() ? FALSE : TRUE;
  update();
}

void CFX_BitMapButton::SetBitmaps(const CFX_DIBitmap* active, const CFX_DIBitmap* normal,
                                  const CFX_DIBitmap* disabled) {
  SetImages(active ? ImageFromBitmap(active) : QImage(), normal ? ImageFromBitmap(normal) : QImage(),
            disabled ? ImageFromBitmap(disabled) : QImage());
}

void CFX_BitMapButton::FreeImages() { SetImages(QImage(), QImage(), QImage()); }

void CFX_BitMapButton::SetColors(int look, const QColor& background, const QColor& text, BOOL repaint) {
  if (look < 0 || look > 2) return;
  m_Colors[look][0] = background;
  m_Colors[look][1] = text;
  if (repaint) update();
}

void CFX_BitMapButton::SetDefaultColors(BOOL repaint) {
  // Copies the palette as it is now. The edge colours are read at each paint instead, so after a
  // palette change these stay until this runs again.
  for (auto& look : m_Colors) {
    look[0] = Face();
    look[1] = SysColor(QPalette::ButtonText);
  }
  if (repaint) update();
}

void CFX_BitMapButton::OnClicked() {
  setFocus();
  if (m_bCheckBoxMode) {
    m_bChecked = !m_bChecked;
    update();
  }
}

void CFX_BitMapButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is a second press.
  QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->globalPosition(), event->button(),
                    event->buttons(), event->modifiers());
  // In check-box mode both clicks of a double click toggle, so the check ends as it began.
  QPushButton::mousePressEvent(&press);
}

void CFX_BitMapButton::focusOutEvent(QFocusEvent* event) {
  if (m_bFlat && m_bHover) {
    m_bHover = FALSE;
    update();
  }
  QPushButton::focusOutEvent(event);
}

void CFX_BitMapButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && m_bFlat && m_bHover) {
    m_bHover = FALSE;
    update();
  }
  QPushButton::changeEvent(event);
}

const QImage* CFX_BitMapButton::ImageToDraw(bool pressed, bool disabled) const {
  if (disabled && m_bHasDisabledImage) return &m_Images[2];
  // A check box chooses by pressed or checked alone; a push button also counts hover. If the
  // wanted image is null the other one serves, so a button with only a normal image keeps it while
  // pressed. Null comes back only when both are absent.
  const bool normalLook = m_bCheckBoxMode ? !pressed : (!pressed && !m_bHover);
  if (normalLook && !m_Images[1].isNull()) return &m_Images[1];
  if (!m_Images[0].isNull()) return &m_Images[0];
  return m_Images[1].isNull() ? nullptr : &m_Images[1];
}

void CFX_BitMapButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool pressed = isDown() || (m_bCheckBoxMode && m_bChecked);
  const bool focused = hasFocus();
  const bool disabled = !isEnabled();
  QRect r = rect();

  if (!m_bFlat && (focused || m_bIsDefault)) {
    Draw3dRect(p, r, Qt::black, Qt::black);
    r.adjust(1, 1, -1, -1);
  }
  const int look = (m_bHover || pressed) ? kActive : focused ? kFocus : kNormal;
  p.fillRect(r, m_Colors[look][0]);

  if (pressed) {
    if (!m_bFlat)
      Draw3dRect(p, r, Shadow(), Shadow());
    else if (m_bDrawBorder)
      Draw3dRect(p, r, Shadow(), Highlight());
  } else if (!m_bFlat) {
    Draw3dRect(p, r, Highlight(), DarkShadow());
    Draw3dRect(p, r.adjusted(1, 1, -1, -1), Light(), Shadow());
  } else if (m_bHover && m_bDrawBorder) {
    Draw3dRect(p, r, Highlight(), Shadow());
  }

  const QString caption = text();
  QRect captionRect = r;
  // A checked box counts as pressed for as long as it is checked, so only a push button shifts its
  // content by a pixel.
  const bool pushOffset = pressed && !m_bCheckBoxMode;
  if (const QImage* image = ImageToDraw(pressed, disabled)) {
    const int iw = image->width();
    const int ih = image->height();
    QPoint at;
    if (!caption.isEmpty()) {
      switch (m_nAlign) {
        case kImageTop:
          at = QPoint(r.left() + (r.width() - iw) / 2, r.top() + 3);
          captionRect.setTop(r.top() + ih);
          break;
        case kImageRight:
          // right() is the last column inside, hence the + 1. With columns 0 to 99 and a 16 pixel
          // image, x is 81, the image fills 81 to 96, and the caption ends at 80.
          at = QPoint(r.right() - 3 - iw + 1, r.top() + (r.height() - ih) / 2);
          captionRect = QRect(QPoint(r.left() + 3, r.top()), QPoint(at.x() - 1, r.bottom()));
          break;
        default:
          at = QPoint(r.left() + 3, r.top() + (r.height() - ih) / 2);
          captionRect.setLeft(r.left() + iw + 3);
          break;
      }
    } else {
      at = QPoint(r.left() + (r.width() - iw) / 2,
                  m_nAlign == kImageTop ? r.top() + (r.height() - ih) / 2 : r.top() + (r.height() - ih) / 2);
    }
    if (pushOffset) at += QPoint(1, 1);
    if (disabled && !m_bHasDisabledImage)
      p.drawImage(at, Greyed(*image));
    else
      p.drawImage(at, *image);
  }

  if (!caption.isEmpty()) {
    QRect textRect = captionRect;
    if (pushOffset) textRect.translate(1, 1);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    if (disabled) {
      // The light copy goes first, one pixel down and right, so that the dark text over it looks
      // engraved.
      p.setPen(Highlight());
      p.drawText(textRect.translated(1, 1), flags, caption);
      p.setPen(Shadow());
      p.drawText(textRect, flags, caption);
    } else {
      // The focused look changes the background only; a focused caption keeps the normal text
      // colour.
      p.setPen(m_Colors[(m_bHover || pressed) ? kActive : kNormal][1]);
      p.drawText(textRect, flags, caption);
    }
  }

  if (focused && (!m_bFlat || m_bDrawFlatFocus)) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Measured from the full widget, not from r: on a focused three-dimensional button the black
    // frame takes pixel 0 and the two edges pixels 1 and 2, so the focus rectangle starts just
    // inside them.
    option.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
}
