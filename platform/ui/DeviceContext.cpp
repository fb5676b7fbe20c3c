/*
 * Lets GDI-style calls and engine drawing share the pixels of one bitmap, reached through a
 * handle. The constructor registers the context in a table guarded by a mutex and, for a 32-bit
 * bitmap with a buffer, opens a painter directly on its memory. The painter follows the exact clip
 * region, while render devices get only its bounding box.
 */
#include "platform/ui/DeviceContext.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "engine/graphics/CFX_DIBitmap.h"

namespace platform {

namespace {

// Live contexts by handle; handles are never reused.
std::mutex g_Mutex;
std::unordered_map<uintptr_t, DeviceContext*>& Contexts() {
  static std::unordered_map<uintptr_t, DeviceContext*> contexts;
  return contexts;
}
std::atomic<uintptr_t> g_NextHandle{0x4D430000};

}  // namespace

DeviceContext::DeviceContext(CFX_DIBitmap* pBitmap) : m_pBitmap(pBitmap) {
  {
    std::lock_guard<std::mutex> lock(g_Mutex);
    const uintptr_t value = g_NextHandle.fetch_add(4);
    m_hDC = reinterpret_cast<HDC>(value);
    Contexts()[value] = this;
  }
  // The handle is registered even when this returns early. Such a context has no painter, and its
  // fill, line and blend calls do nothing.
  if (!pBitmap || pBitmap->GetBPP() != 32 || !pBitmap->GetBuffer())
    return;
  // Bytes B, G, R, A: Qt's (A)RGB32 on this little-endian machine.
  const QImage::Format format = pBitmap->HasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  // This QImage constructor wraps the buffer without copying it, so the bitmap's memory must
  // outlive the painter.
  m_pImage = std::make_unique<QImage>(pBitmap->GetBuffer(), pBitmap->GetWidth(), pBitmap->GetHeight(),
                                      pBitmap->GetPitch(), format);
  m_pPainter = std::make_unique<QPainter>(m_pImage.get());
}

DeviceContext::~DeviceContext() {
  // The painter has to end before the image it paints on is destroyed.
  m_pPainter.reset();
  m_pDevice.reset();
  std::lock_guard<std::mutex> lock(g_Mutex);
  Contexts().erase(reinterpret_cast<uintptr_t>(m_hDC));
}

DeviceContext* DeviceContext::FromHandle(HDC hDC) {
  if (!hDC)
    return nullptr;
  // The lock covers the lookup only; the caller must keep the context from being destroyed while
  // it uses the pointer.
  std::lock_guard<std::mutex> lock(g_Mutex);
  auto it = Contexts().find(reinterpret_cast<uintptr_t>(hDC));
  return it == Contexts().end() ? nullptr : it->second;
}

CFX_RenderDevice* DeviceContext::GetRenderDevice() {
  if (!m_pDevice && m_pBitmap) {
    auto pDevice = std::make_unique<CFX_FxgeDevice>();
    if (!pDevice->Attach(m_pBitmap))
      return nullptr;
    m_pDevice = std::move(pDevice);
  }
  // The clip is refreshed on each call, so a device fetched earlier does not follow a later clip
  // change until this is called again.
  if (m_pDevice)
    m_pDevice->SetClip_Rect(GetClipBox());
  return m_pDevice.get();
}

FX_RECT DeviceContext::GetClipBox() const {
  if (!m_pBitmap)
    return FX_RECT();
  const QRect full(0, 0, m_pBitmap->GetWidth(), m_pBitmap->GetHeight());
  const QRect box = m_bClipped ? m_Clip.boundingRect().intersected(full) : full;
  if (box.isEmpty())
    return FX_RECT();
  // Right and bottom are exclusive, whereas QRect::right() is left + width - 1. On a 100 x 50
  // bitmap, a clip from (80, 40) to (120, 60) gives (80, 40, 100, 50).
  return FX_RECT(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
}

void DeviceContext::SetClipRect(const FX_RECT& rect) {
  SetClipRegion(QRegion(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height())));
}

void DeviceContext::SetClipRegion(const QRegion& region) {
  m_Clip = region;
  // The flag tells an empty clip, which cuts everything, from having no clip at all.
  m_bClipped = true;
  if (m_pPainter)
    m_pPainter->setClipRegion(region);
}

void DeviceContext::ResetClip() {
  m_Clip = QRegion();
  m_bClipped = false;
  if (m_pPainter)
    m_pPainter->setClipping(false);
}

QColor DeviceContext::ColorOf(COLORREF color) {
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

void DeviceContext::FillSolidRect(const FX_RECT& rect, COLORREF color) {
  if (!m_pPainter || rect.Width() <= 0 || rect.Height() <= 0)
    return;
  m_pPainter->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ColorOf(color));
}

void DeviceContext::MoveTo(int x, int y) { m_Pen = QPoint(x, y); }

void DeviceContext::LineTo(int x, int y, COLORREF color) {
  if (!m_pPainter)
    return;
  // A GDI line leaves out its last pixel.
  const QPoint end(x, y);
  if (end != m_Pen) {
    QPen pen(ColorOf(color));
    pen.setWidth(0);
    m_pPainter->setPen(pen);
    m_pPainter->setRenderHint(QPainter::Antialiasing, false);
    // One pixel back towards the start on each axis that changes: a line from (2, 5) to (10, 5) is
    // drawn to (9, 5). The position still becomes (10, 5), so a following line draws that pixel.
    const QPoint step((end.x() > m_Pen.x()) - (end.x() < m_Pen.x()), (end.y() > m_Pen.y()) - (end.y() < m_Pen.y()));
    m_pPainter->drawLine(m_Pen, end - step);
  }
  m_Pen = end;
}

void DeviceContext::BlendRegion(const QRegion& region, COLORREF color, int alpha) {
  if (!m_pPainter || region.isEmpty())
    return;
  QColor fill = ColorOf(color);
  fill.setAlpha(std::clamp(alpha, 0, 255));
  m_pPainter->save();
  // setClipRegion replaces the painter's clip, so the context's own clip is intersected by hand.
  // The bounding box can then be filled in one call, and restore() brings the old clip back.
  m_pPainter->setClipRegion(m_bClipped ? region.intersected(m_Clip) : region);
  m_pPainter->fillRect(region.boundingRect(), fill);
  m_pPainter->restore();
}

}  // namespace platform

CFX_WindowsDevice::CFX_WindowsDevice(HDC hDC) {
  platform::DeviceContext* pDC = platform::DeviceContext::FromHandle(hDC);
  // A null or stale handle, a context without a bitmap or a failed Attach leaves IsValid() false.
  // The context's painter is not needed here.
  if (!pDC || !pDC->GetBitmap() || !Attach(pDC->GetBitmap()))
    return;
  SetClip_Rect(pDC->GetClipBox());
  m_bValid = true;
}
