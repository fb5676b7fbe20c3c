#pragma once

// A drawing context over a back buffer: the HDC that window code, handlers
// and tools draw through. It holds a QPainter over the buffer's pixels and an
// engine render device (CFX_WindowsDevice) on the same bitmap, so GDI-style
// calls (filled rectangles, lines, translucent regions) and engine drawing
// land in one image. The handle stays valid while the context lives;
// FromHandle returns null for a handle of a context that is gone.

#include <QPainter>
#include <QRegion>

#include <memory>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "platform/ui/win_ui_types.h"

class CFX_DIBitmap;
class QImage;

namespace platform {

class DeviceContext {
 public:
  // Draws into pBitmap (32-bit formats), which the caller keeps alive.
  explicit DeviceContext(CFX_DIBitmap* pBitmap);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  HDC GetHandle() const { return m_hDC; }
  // The context behind a handle; null for null or a handle no longer valid.
  static DeviceContext* FromHandle(HDC hDC);

  bool IsValid() const { return m_pPainter != nullptr; }
  CFX_DIBitmap* GetBitmap() const { return m_pBitmap; }
  QPainter* GetPainter() const { return m_pPainter.get(); }
  // The engine render device on the same bitmap (created on first use).
  CFX_RenderDevice* GetRenderDevice();

  // The clip box (the whole bitmap without clip); drawing outside it is cut.
  FX_RECT GetClipBox() const;
  void SetClipRect(const FX_RECT& rect);
  void SetClipRegion(const QRegion& region);
  void ResetClip();

  // GDI-style drawing; colours are COLORREF (0x00BBGGRR).
  void FillSolidRect(const FX_RECT& rect, COLORREF color);
  void MoveTo(int x, int y);
  void LineTo(int x, int y, COLORREF color);
  // The region filled with the colour at constant alpha (0-255) over what is
  // there, as an alpha blend without source alpha.
  void BlendRegion(const QRegion& region, COLORREF color, int alpha);

  static QColor ColorOf(COLORREF color);

 private:
  CFX_DIBitmap* m_pBitmap;
  HDC m_hDC = nullptr;
  std::unique_ptr<QImage> m_pImage;
  std::unique_ptr<QPainter> m_pPainter;
  std::unique_ptr<CFX_FxgeDevice> m_pDevice;
  QRegion m_Clip;
  bool m_bClipped = false;
  QPoint m_Pen;
};

}  // namespace platform

// The engine render device of a drawing context: engine drawing on the
// context's bitmap, limited to the context's clip box when it is made.
class CFX_WindowsDevice : public CFX_FxgeDevice {
 public:
  explicit CFX_WindowsDevice(HDC hDC);
  bool IsValid() const { return m_bValid; }

 private:
  bool m_bValid = false;
};
