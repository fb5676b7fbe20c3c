/*
 * Converts the program's window handles, accelerators and bitmaps to their Qt counterparts, and
 * keeps the icons for menu items. The conversions hold no state; the icon list does: AddMenuImage
 * appends to it and returns the index that GetMenuImage later takes.
 */
#include "app/ui/uimgr/ui_windows.h"

#include <QWidget>

#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/qt_string.h"

QWidget* WidgetFromHWnd(HWND hWnd) {
  return dynamic_cast<QWidget*>(platform::MessageWindow::FromHandle(hWnd));
}

HWND HWndFromWidget(QWidget* pWidget) {
  auto* window = dynamic_cast<platform::MessageWindow*>(pWidget);
  return window ? window->GetSafeHwnd() : nullptr;
}

IReader_FrameWnd* FrameFromHWnd(HWND hWnd) {
  return dynamic_cast<IReader_FrameWnd*>(platform::MessageWindow::FromHandle(hWnd));
}

IReader_FrameWnd* FrameOfWidget(QWidget* pWidget) {
  // Starts at the widget itself and climbs through parentWidget(), which crosses window borders,
  // so a dialog or floating pane finds its owner's frame.
  for (QWidget* w = pWidget; w; w = w->parentWidget()) {
    if (auto* frame = dynamic_cast<IReader_FrameWnd*>(w)) return frame;
  }
  return nullptr;
}

QKeySequence AccelToKeySequence(const PDE_Accel& accel) {
  int key = 0;
  // Without FVIRTKEY the key is a character: 'o' (0x6F) becomes 0x4F, which is Qt::Key_O. Codes
  // below 0x20 leave key at 0 and give an empty sequence.
  if (accel.fVirt & FVIRTKEY)
    key = platform::VirtualKeyToQtKey(accel.key);
  else if (accel.key >= 0x20)
    key = QChar(static_cast<char16_t>(accel.key)).toUpper().unicode();
  if (!key) return QKeySequence();
  int modifiers = 0;
  if (accel.fVirt & FCONTROL) modifiers |= Qt::ControlModifier;
  if (accel.fVirt & FSHIFT) modifiers |= Qt::ShiftModifier;
  if (accel.fVirt & FALT) modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key)));
}

CFX_WideString AccelDisplayText(const PDE_Accel& accel) {
  return platform::FromQString(AccelToKeySequence(accel).toString(QKeySequence::NativeText));
}

QImage ImageFromBitmap(const CFX_DIBitmap* pBitmap) {
  if (!pBitmap || pBitmap->GetWidth() <= 0 || pBitmap->GetHeight() <= 0) return QImage();
  QImage image(pBitmap->GetWidth(), pBitmap->GetHeight(), QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // A new QImage has undefined contents, so the loops must write every pixel.
    for (int x = 0; x < image.width(); ++x) line[x] = pBitmap->GetPixel(x, y);
  }
  return image;
}

namespace {

std::vector<QIcon>& MenuImages() {
  static std::vector<QIcon> images;
  return images;
}

}  // namespace

int AddMenuImage(const QImage& image16) {
  if (image16.isNull()) return -1;
  QIcon icon;
  // A 32x32 image yields a 16-px pixmap, a 24-px one scaled up from that, and the original at
  // ratio 2.0, which again counts as 16x16. A 20-px-wide image stays unscaled as the base.
  const QImage base = image16.width() >= 32 ? image16.scaled(16, 16, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation)
                                            : image16;
  icon.addPixmap(QPixmap::fromImage(base));
  icon.addPixmap(QPixmap::fromImage(
      base.scaled(24, 24, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  if (image16.width() >= 32) {
    QPixmap twice = QPixmap::fromImage(image16);
    twice.setDevicePixelRatio(2.0);
    icon.addPixmap(twice);
  }
  // Entries are only ever appended, so an index once returned stays valid.
  MenuImages().push_back(icon);
  return static_cast<int>(MenuImages().size()) - 1;
}

QIcon GetMenuImage(int index) {
  if (index < 0 || index >= static_cast<int>(MenuImages().size())) return QIcon();
  return MenuImages()[static_cast<size_t>(index)];
}
