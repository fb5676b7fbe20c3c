/*
 * Paints through a QPainter behind an opaque HDC: a small heap record holding the painter's
 * pointer is cast to the handle, and the drawing calls cast it back before they paint. Brushes
 * yield a COLORREF that becomes a QColor, and bitmaps become a QImage first. A handle from
 * CreatePainterDC has to go back to DeletePainterDC, which frees the record and leaves the painter
 * alone.
 */
#include "platform/ui/device_context.h"

#include <QImage>
#include <QPainter>

#include <cstring>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ui/DlgProcDialog.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/window_functions.h"

namespace platform {
namespace {

struct PainterDC {
  QPainter* painter;
};

QPainter* PainterOf(HDC hdc) { return hdc ? reinterpret_cast<PainterDC*>(hdc)->painter : nullptr; }

// COLORREF keeps red in the low byte: 0x0000FF gives red 255, green 0, blue 0.
QColor ColorOf(COLORREF color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The bitmap's pixels as a 32-bit image (a copy).
QImage ToImage(const CFX_DIBitmap* bitmap) {
  const int width = bitmap->GetWidth();
  const int height = bitmap->GetHeight();
  QImage image(width, height, QImage::Format_RGB32);
  if (bitmap->GetFormat() == FXDIB_Rgb32 || bitmap->GetFormat() == FXDIB_Argb) {
    // Same byte order (B, G, R, A) as a 32-bit image: rows are copied.
    for (int y = 0; y < height; ++y) {
      std::memcpy(image.scanLine(y), bitmap->GetScanline(y), static_cast<size_t>(width) * 4);
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      // Forces the unused byte to 0xFF, as Format_RGB32 expects; an Argb bitmap therefore paints
      // opaque, its alpha dropped.
      for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
    }
    return image;
  }
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | (bitmap->GetPixel(x, y) & 0xFFFFFFu);
  }
  return image;
}

}  // namespace

HDC CreatePainterDC(QPainter* painter) {
  return painter ? reinterpret_cast<HDC>(new PainterDC{painter}) : nullptr;
}

void DeletePainterDC(HDC hdc) { delete reinterpret_cast<PainterDC*>(hdc); }

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  QPainter* painter = PainterOf(hdc);
  if (!painter || !rect || !brush) return 0;
  painter->fillRect(ToQRect(*rect), ColorOf(GetBrushColor(brush)));
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  QPainter* painter = PainterOf(hdc);
  // An empty or inverted rectangle is refused, since it has no edge rows or columns to paint.
  if (!painter || !rect || !brush || rect->right <= rect->left || rect->bottom <= rect->top)
    return 0;
  const QColor color = ColorOf(GetBrushColor(brush));
  const QRect r = ToQRect(*rect);
  painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
  // QRect::bottom() is top + height - 1, so for top 0 and bottom 10 this fills row 9, the last one
  // inside the exclusive edge; right() works the same way for columns.
  painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
  painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
  painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
  return 1;
}

BOOL DrawDIBitmap(HDC hdc, const RECT& dest, const CFX_DIBitmap* bitmap) {
  QPainter* painter = PainterOf(hdc);
  if (!painter || !bitmap || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return FALSE;
  painter->drawImage(ToQRect(dest), ToImage(bitmap));
  return TRUE;
}

BOOL DrawResourceBitmap(HDC hdc, HANDLE hInstance, UINT id, const RECT& dest) {
  QPainter* painter = PainterOf(hdc);
  // An instance with an empty section name skips the module search and ends as a null image, hence
  // FALSE.
  const CFX_ByteString section = GetInstanceResourceSection(hInstance);
  ResourceModule* module = section.IsEmpty() ? nullptr : ResourceModule::Find(section);
  const QImage image = module ? module->LoadImage(id) : QImage();
  if (!painter || image.isNull()) return FALSE;
  painter->drawImage(ToQRect(dest), image);
  return TRUE;
}

}  // namespace platform
