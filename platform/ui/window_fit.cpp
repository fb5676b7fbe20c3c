/*
 * Works out how wide a title needs its window to be, then sizes and places the window within a
 * screen's work area. The screen is chosen first, then the frame's margins are measured or
 * assumed, then the size is settled. The position comes last because it depends on the final size.
 */
#include "platform/ui/window_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// The frame's icon, its three buttons and the margins around the title.
constexpr int kTitleBarExtras = 150;
// Frame sizes assumed while the window manager has not told them.
constexpr int kFrameSide = 8;
constexpr int kFrameTop = 32;

// The parent's screen wins, so a dialog is fitted where its owner is. A centre that lies on no
// screen falls through to the window's own position, then to the screen Qt assigned.
QScreen* ScreenOf(const QWidget* window) {
  if (const QWidget* parent = window->parentWidget()) {
    if (QScreen* screen = QGuiApplication::screenAt(parent->window()->frameGeometry().center())) return screen;
  }
  if (QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center())) return screen;
  return window->screen();
}

}  // namespace

int TitleFitWidth(const QWidget* window) {
  if (!window) return 0;
  QFont font = QApplication::font();
  font.setBold(true);
  const int width = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + kTitleBarExtras;
  const QScreen* screen = ScreenOf(window);
  // The cap leaves room for both frame sides: a work area 1920 wide allows 1904.
  return screen ? std::min(width, screen->availableGeometry().width() - 2 * kFrameSide) : width;
}

void FitWindowToScreen(QWidget* window) {
  if (!window || !window->isWindow()) return;
  const QScreen* screen = ScreenOf(window);
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame = window->frameGeometry();
  const QRect inner = window->geometry();
  int left = inner.left() - frame.left(), top = inner.top() - frame.top();
  int right = frame.right() - inner.right(), bottom = frame.bottom() - inner.bottom();
  if (frame == inner) {
    left = right = bottom = kFrameSide;
    top = kFrameTop;
  }
  const int maxWidth = area.width() - left - right;
  const int maxHeight = area.height() - top - bottom;
  // The title can widen the window but not narrow it. With a limit of 1000, an inner width of 300
  // and a title needing 420 give 420; an inner width of 1200 is cut to 1000 by the next line.
  int width = std::max(inner.width(), std::min(TitleFitWidth(window), maxWidth));
  width = std::max(std::min(width, maxWidth), 1);
  const int height = std::max(std::min(inner.height(), maxHeight), 1);
  if (width != inner.width() || height != inner.height()) {
    // A fixed size is kept fixed at the new size.
    if (window->minimumSize() == window->maximumSize()) {
      window->setFixedSize(width, height);
    } else {
      // The minimum is lowered first because resize() would not go below it.
      window->setMinimumSize(std::min(window->minimumWidth(), width), std::min(window->minimumHeight(), height));
      window->resize(width, height);
    }
  }
  // QRect::right() is the last pixel inside, hence the + 1. An area from 0 to 1919, width 400 and
  // sides of 8 allow x up to 1504. The inner max keeps clamp's bounds in order when the frame is
  // larger than the area, which then pins it to the left edge.
  const int x = std::clamp(inner.left() - left, area.left(), std::max(area.left(), area.right() + 1 - width - left - right));
  const int y = std::clamp(inner.top() - top, area.top(), std::max(area.top(), area.bottom() + 1 - height - top - bottom));
  // move() places the frame.
  if (x != inner.left() - left || y != inner.top() - top) window->move(x, y);
}

}  // namespace platform
