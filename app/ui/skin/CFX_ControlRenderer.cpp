#include "app/ui/skin/CFX_ControlRenderer.h"

#include <QPainter>

#include "platform/ui/ResourceModule.h"

QImage PrepareSkinImage(const QImage& source, QSize stateSize, COLORREF transparent, bool bFlip,
                        bool bMirror) {
  if (source.isNull()) return QImage();
  const qreal ratio = source.devicePixelRatio();
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  image.setDevicePixelRatio(1.0);
  if (transparent != kNoTransparentColor) {
    const QRgb key = qRgb(static_cast<int>(transparent & 0xFF), static_cast<int>((transparent >> 8) & 0xFF),
                          static_cast<int>((transparent >> 16) & 0xFF));
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) line[x] = 0;
      }
    }
  }
  const int stateHeight = static_cast<int>(stateSize.height() * ratio);
  if (bFlip && stateHeight > 0) {
    QImage flipped(image.size(), image.format());
    flipped.fill(Qt::transparent);
    QPainter painter(&flipped);
    for (int top = 0; top + stateHeight <= image.height(); top += stateHeight)
      painter.drawImage(QPoint(0, top), image.copy(0, top, image.width(), stateHeight).mirrored(false, true));
    painter.end();
    image = flipped;
  }
  if (bMirror) image = image.mirrored(true, false);
  image.setDevicePixelRatio(ratio);
  return image;
}

BOOL CFX_ControlRenderer::Create(const FX_RendererParams& params, BOOL bFlip, BOOL bRightToLeft) {
  CleanUp();
  m_Params = params;
  if (m_Params.sides.isNull()) m_Params.sides = m_Params.corners;
  const platform::ResourceModule* module = platform::ResourceModule::Find("Quillon");
  if (!module) return TRUE;
  QImage image = module->LoadImage2x(params.nImageId);
  if (image.isNull()) image = module->LoadImage(params.nImageId);
  if (image.isNull()) return TRUE;
  if (m_Params.stateSize.isEmpty()) m_Params.stateSize = image.deviceIndependentSize().toSize();
  const bool bMirror = bRightToLeft && params.transparent == kNoTransparentColor && image.hasAlphaChannel();
  m_Ratio = image.devicePixelRatio();
  m_Image = PrepareSkinImage(image, m_Params.stateSize, params.transparent, bFlip != FALSE, bMirror);
  return TRUE;
}

void CFX_ControlRenderer::MirrorHorizontally() {
  if (m_Image.isNull()) return;
  const qreal ratio = m_Image.devicePixelRatio();
  m_Image = m_Image.mirrored(true, false);
  m_Image.setDevicePixelRatio(ratio);
}

void CFX_ControlRenderer::CleanUp() {
  m_Image = QImage();
  m_Ratio = 1.0;
}

int CFX_ControlRenderer::GetStateCount() const {
  const int stateHeight = static_cast<int>(m_Params.stateSize.height() * m_Ratio);
  if (m_Image.isNull() || stateHeight <= 0) return 0;
  return m_Image.height() / stateHeight;
}

QImage CFX_ControlRenderer::State(int nState) const {
  if (nState < 0 || nState >= GetStateCount()) return QImage();
  const int w = static_cast<int>(m_Params.stateSize.width() * m_Ratio);
  const int h = static_cast<int>(m_Params.stateSize.height() * m_Ratio);
  QImage state = m_Image.copy(0, nState * h, w, h);
  state.setDevicePixelRatio(m_Ratio);
  return state;
}

void CFX_ControlRenderer::Draw(QPainter* pPainter, const QRect& rect, int nState) const {
  const QImage state = State(nState);
  if (state.isNull() || rect.isEmpty()) return;
  const QMargins c = m_Params.corners;
  const QMargins s = m_Params.sides;
  const int w = m_Params.stateSize.width();
  const int h = m_Params.stateSize.height();
  const qreal r = m_Ratio;
  // Source columns and rows (logical units), scaled by the ratio.
  const int sx[4] = {0, c.left(), w - c.right(), w};
  const int sy[4] = {0, c.top(), h - c.bottom(), h};
  const int left = std::min(s.left(), rect.width() / 2);
  const int right = std::min(s.right(), rect.width() - left);
  const int top = std::min(s.top(), rect.height() / 2);
  const int bottom = std::min(s.bottom(), rect.height() - top);
  const int dx[4] = {rect.left(), rect.left() + left, rect.right() + 1 - right, rect.right() + 1};
  const int dy[4] = {rect.top(), rect.top() + top, rect.bottom() + 1 - bottom, rect.bottom() + 1};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const QRectF source(sx[col] * r, sy[row] * r, (sx[col + 1] - sx[col]) * r, (sy[row + 1] - sy[row]) * r);
      const QRect target(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
      if (source.width() <= 0 || source.height() <= 0 || target.width() <= 0 || target.height() <= 0)
        continue;
      pPainter->drawImage(target, state, source);
    }
  }
}

void CFX_ControlRenderer::DrawCentered(QPainter* pPainter, const QRect& rect, int nState) const {
  const QImage state = State(nState);
  if (state.isNull()) return;
  const QSize size = m_Params.stateSize;
  const QPoint topLeft(rect.left() + (rect.width() - size.width()) / 2,
                       rect.top() + (rect.height() - size.height()) / 2);
  pPainter->drawImage(QRect(topLeft, size), state);
}
