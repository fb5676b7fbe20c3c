/*
 * Draws a curved wedge that joins a tip point to one edge of a window rectangle. ComputeRope
 * chooses the edge, stores the tip and two base points in the parent's coordinates and sizes the
 * widget around them. It has to run before SetRopeVisible can show anything, because m_bHasRope
 * starts false. paintEvent shifts the stored points by the widget's position and draws them
 * through an off-screen bitmap.
 */
#include "annot/popups/CPopup_Note_Rope.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"

namespace {

constexpr double kTwoPi = 6.2831855;
constexpr int kBaseWidth = 28;

// The base widens as the rope slants, so the wedge keeps about the same thickness across its
// direction: angle 0 gives 14, 60 degrees gives 28.
int HalfWidth(double angle) {
  const double c = std::cos(angle);
  // The negated test also catches NaN, and a cosine near zero never reaches the division.
  if (!(std::fabs(c) > 1e-6))
    return kBaseWidth / 2;
  // The clamp comes before the cast because converting an out-of-range double to int is undefined.
  const double t = kBaseWidth / (2 * c) + 0.5;
  return std::isfinite(t) ? static_cast<int>(std::clamp(t, -1e6, 1e6)) : kBaseWidth / 2;
}

// COLORREF has red in its low byte and FX_ARGB has blue there, so the two swap: 0x0000FF with
// alpha 0xB4 becomes 0xB4FF0000.
FX_ARGB ColorToArgb(COLORREF c, int alpha) {
  return (static_cast<FX_ARGB>(alpha) << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

CPopup_Note_Rope::CPopup_Note_Rope(QWidget* pParent) : QWidget(pParent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setEnabled(false);
  hide();
}

void CPopup_Note_Rope::ComputeRope(const POINT& tip, const FX_RECT& r, const FX_RECT& c) {
  m_Tip = tip;
  if (tip.x >= r.left && tip.x < r.right && tip.y >= r.top && tip.y < r.bottom) {
    hide();
    m_bHasRope = false;
    return;
  }
  const int captionMidY = (c.top + c.bottom) / 2;
  const int windowMidX = (r.left + r.right) / 2;
  // Two pi means the tip is not beyond that pair of edges; it exceeds any atan2 result, so the
  // other angle wins.
  double a1 = kTwoPi;
  double a2 = kTwoPi;
  QRect sideBox;
  QRect edgeBox;
  const bool bLeft = tip.x < r.left;
  const bool bRight = tip.x >= r.right;
  if (bLeft || bRight) {
    const int x0 = bLeft ? tip.x : r.right;
    const int x1 = bLeft ? r.left : tip.x;
    sideBox = QRect(QPoint(x0, std::min<int>(tip.y, r.top)), QPoint(x1, std::max<int>(tip.y, r.bottom)));
    a1 = std::atan2(static_cast<double>(captionMidY - tip.y), static_cast<double>(x1 - x0));
  }
  const bool bAbove = tip.y < r.top;
  const bool bBelow = tip.y >= r.bottom;
  if (bAbove || bBelow) {
    const int y0 = bAbove ? tip.y : r.bottom;
    const int y1 = bAbove ? r.top : tip.y;
    edgeBox = QRect(QPoint(std::min<int>(tip.x, r.left), y0), QPoint(std::max<int>(tip.x, r.right), y1));
    a2 = std::atan2(static_cast<double>(windowMidX - tip.x), static_cast<double>(y1 - y0));
  }
  QRect box;
  // The smaller slant wins. For window (100,100)-(300,200), caption 100 to 120 and tip (0,110), a1
  // is 0 and a2 stays two pi: the base lies on x 100, from y 124 to 96, clamped to 100.
  if (std::fabs(a2) > std::fabs(a1)) {
    const int x = bLeft ? r.left : r.right;
    const int t = HalfWidth(a1);
    m_Base1 = POINT{x, std::clamp(captionMidY + t, r.top, r.bottom)};
    m_Base2 = POINT{x, std::clamp(captionMidY - t, r.top, r.bottom)};
    box = sideBox;
  } else {
    const int y = bAbove ? r.top : r.bottom;
    const int t = HalfWidth(a2);
    m_Base1 = POINT{std::clamp(windowMidX - t, r.left, r.right), y};
    m_Base2 = POINT{std::clamp(windowMidX + t, r.left, r.right), y};
    box = edgeBox;
  }
  // The added column and row leave space for the shadow, which is drawn one pixel right and down.
  setGeometry(box.adjusted(0, 0, 1, 1));
  m_bHasRope = true;
  update();
}

void CPopup_Note_Rope::SetRopeColor(COLORREF color) {
  if (color == m_Color)
    return;
  m_Color = color;
  if (isVisible())
    RepaintWedge();
}

void CPopup_Note_Rope::SetRopeVisible(bool bVisible) {
  const bool bShow = bVisible && m_bHasRope;
  if (bShow == isVisible())
    return;
  setVisible(bShow);
  RepaintWedge();
}

void CPopup_Note_Rope::RepaintWedge() {
  if (QWidget* pParent = parentWidget()) {
    const int l = std::min({m_Tip.x, m_Base1.x, m_Base2.x});
    const int t = std::min({m_Tip.y, m_Base1.y, m_Base2.y});
    const int r = std::max({m_Tip.x, m_Base1.x, m_Base2.x});
    const int b = std::max({m_Tip.y, m_Base1.y, m_Base2.y});
    pParent->update(QRect(QPoint(l, t), QPoint(r + 2, b + 2)));
  }
  update();
}

void CPopup_Note_Rope::paintEvent(QPaintEvent* /*event*/) {
  if (!m_bHasRope || width() <= 0 || height() <= 0)
    return;
  CFX_FxgeDevice device;
  if (!device.Create(width(), height(), FXDIB_Argb))
    return;
  device.GetBitmap()->Clear(0);
  const float ox = static_cast<float>(x());
  const float oy = static_cast<float>(y());
  const float tx = m_Tip.x - ox, ty = m_Tip.y - oy;
  const float b1x = m_Base1.x - ox, b1y = m_Base1.y - oy;
  const float b2x = m_Base2.x - ox, b2y = m_Base2.y - oy;
  // The curves bend toward this centroid, which makes the wedge thin near the tip.
  const float gx = static_cast<float>(static_cast<int>((tx + b1x + b2x) / 3));
  const float gy = static_cast<float>(static_cast<int>((ty + b1y + b2y) / 3));
  auto wedge = [&](float dx, float dy) {
    CFX_PathData path;
    path.MoveTo(tx + dx, ty + dy);
    path.BezierTo(tx + 0.05f * (gx - tx) + dx, ty + 0.05f * (gy - ty) + dy, b1x + 0.95f * (gx - b1x) + dx,
                  b1y + 0.95f * (gy - b1y) + dy, b1x + dx, b1y + dy);
    path.LineTo(b2x + dx, b2y + dy);
    path.BezierTo(b2x + 0.95f * (gx - b2x) + dx, b2y + 0.95f * (gy - b2y) + dy, tx + 0.05f * (gx - tx) + dx,
                  ty + 0.05f * (gy - ty) + dy, tx + dx, ty + dy);
    return path;
  };
  CFX_GraphStateData shadow;
  shadow.m_LineWidth = 2;
  const CFX_PathData shifted = wedge(1, 1);
  device.DrawPath(&shifted, nullptr, &shadow, 0, 0x5A7D7D7D, 0);
  CFX_GraphStateData line;
  line.m_LineWidth = 1;
  const CFX_PathData path = wedge(0, 0);
  device.DrawPath(&path, nullptr, &line, ColorToArgb(m_Color, 0xB4), ColorToArgb(m_Color, 0xFF), 1);
  const CFX_DIBitmap* pBitmap = device.GetBitmap();
  // QImage only wraps the buffer, so device must live until drawImage returns.
  const QImage image(pBitmap->GetBuffer(), pBitmap->GetWidth(), pBitmap->GetHeight(), pBitmap->GetPitch(),
                     QImage::Format_ARGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}
