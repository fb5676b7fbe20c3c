#include "platform/ddi/gdi_dc.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/graphics/CFX_DIBitmap.h"

namespace platform {
namespace {

constexpr uint32_t kKindMask = 0xFF000000u;
constexpr uint32_t kDcKind = 0x01000000u;
constexpr uint32_t kBrushKind = 0x10000000u;
constexpr uint32_t kPenKind = 0x30000000u;
constexpr uint32_t kBitmapKind = 0x85000000u;
// The screen's context is one fixed handle.
constexpr HDC kScreenDc = kDcKind | 1;

struct Context {
  HBITMAP bitmap = 0;
  HBRUSH brush = 0;
  HPEN pen = 0;
};

struct Tables {
  std::mutex lock;
  std::unordered_map<uint32_t, Context> contexts;
  std::unordered_map<uint32_t, COLORREF> brushes;
  std::unordered_map<uint32_t, COLORREF> pens;
  uint32_t next = 2;
};

Tables& State() {
  static Tables* tables = new Tables;  // lives as long as the process
  return *tables;
}

// A fresh handle of the kind; the caller holds the lock.
uint32_t NewHandle(Tables& t, uint32_t kind) {
  for (;;) {
    const uint32_t serial = t.next++ & 0x00FFFFFFu;
    if (serial < 2) continue;
    const uint32_t handle = kind | serial;
    if (!t.contexts.count(handle) && !t.brushes.count(handle) && !t.pens.count(handle))
      return handle;
  }
}

// The bitmap selected into a memory context; null for the screen or an
// unknown handle.
std::shared_ptr<CFX_DIBitmap> SelectedBitmap(HDC hdc, Context* out = nullptr) {
  HBITMAP handle = 0;
  {
    Tables& t = State();
    std::lock_guard<std::mutex> hold(t.lock);
    auto it = t.contexts.find(hdc);
    if (it == t.contexts.end()) return nullptr;
    handle = it->second.bitmap;
    if (out) *out = it->second;
  }
  return handle ? GetBitmapFromHandle(handle) : nullptr;
}

void PutPixel(CFX_DIBitmap* bitmap, int x, int y, COLORREF color) {
  if (x < 0 || y < 0 || x >= bitmap->GetWidth() || y >= bitmap->GetHeight()) return;
  uint8_t* p = bitmap->GetScanline(y) + x * 3;
  p[0] = static_cast<uint8_t>(color >> 16);
  p[1] = static_cast<uint8_t>(color >> 8);
  p[2] = static_cast<uint8_t>(color);
}

}  // namespace

HDC GetDC(void* hwnd) { return hwnd ? 0 : kScreenDc; }

int ReleaseDC(void*, HDC hdc) { return hdc == kScreenDc ? 1 : 0; }

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc != 0 && hdc != kScreenDc) {
    Tables& t = State();
    std::lock_guard<std::mutex> hold(t.lock);
    if (!t.contexts.count(hdc)) return 0;
  }
  Tables& t = State();
  std::lock_guard<std::mutex> hold(t.lock);
  const HDC handle = NewHandle(t, kDcKind);
  t.contexts.emplace(handle, Context());
  return handle;
}

BOOL DeleteDC(HDC hdc) {
  Tables& t = State();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.contexts.erase(hdc) ? TRUE : FALSE;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (hdc == 0 || width <= 0 || height <= 0) return 0;
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  if (!bitmap->Create(width, height, FXDIB_Rgb)) return 0;
  return CreateBitmapHandle(std::move(bitmap));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  Tables& t = State();
  std::lock_guard<std::mutex> hold(t.lock);
  const HBRUSH handle = NewHandle(t, kBrushKind);
  t.brushes.emplace(handle, color & 0xFFFFFF);
  return handle;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID || width < 0) return 0;
  Tables& t = State();
  std::lock_guard<std::mutex> hold(t.lock);
  const HPEN handle = NewHandle(t, kPenKind);
  t.pens.emplace(handle, color & 0xFFFFFF);
  return handle;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  const uint32_t kind = object & kKindMask;
  if (kind == kBitmapKind && !GetBitmapFromHandle(object)) return 0;
  Tables& t = State();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.contexts.find(hdc);
  if (it == t.contexts.end()) return 0;
  HGDIOBJ* slot = nullptr;
  if (kind == kBitmapKind) slot = &it->second.bitmap;
  if (kind == kBrushKind && t.brushes.count(object)) slot = &it->second.brush;
  if (kind == kPenKind && t.pens.count(object)) slot = &it->second.pen;
  if (!slot) return 0;
  const HGDIOBJ previous = *slot;
  *slot = object;
  // A context's first bitmap replaces the stock 1 x 1 one, which has no
  // handle of its own here; answering the object keeps "restore" harmless.
  return previous ? previous : object;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Context ctx;
  std::shared_ptr<CFX_DIBitmap> bitmap = SelectedBitmap(hdc, &ctx);
  if (!bitmap || right <= left || bottom <= top) return FALSE;
  COLORREF brush = 0, pen = 0;
  bool hasBrush = false, hasPen = false;
  {
    Tables& t = State();
    std::lock_guard<std::mutex> hold(t.lock);
    if (auto b = t.brushes.find(ctx.brush); b != t.brushes.end()) hasBrush = true, brush = b->second;
    if (auto p = t.pens.find(ctx.pen); p != t.pens.end()) hasPen = true, pen = p->second;
  }
  for (int y = std::max(top, 0); y < std::min(bottom, bitmap->GetHeight()); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, bitmap->GetWidth()); ++x) {
      const bool edge = x == left || x == right - 1 || y == top || y == bottom - 1;
      if (edge && hasPen)
        PutPixel(bitmap.get(), x, y, pen);
      else if (hasBrush)
        PutPixel(bitmap.get(), x, y, brush);
    }
  }
  return TRUE;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  std::shared_ptr<CFX_DIBitmap> bitmap = SelectedBitmap(hdc);
  if (!bitmap || !bits || !info || usage != DIB_RGB_COLORS || rop != SRCCOPY_ROP) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 24 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0)
    return 0;
  if (destWidth == 0 || destHeight == 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
  const int dibWidth = h.biWidth;
  const int dibHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool topDown = h.biHeight < 0;
  const size_t pitch = (static_cast<size_t>(dibWidth) * 3 + 3) / 4 * 4;
  const uint8_t* base = static_cast<const uint8_t*>(bits);
  int rows = 0;
  const int x0 = std::min(xDest, xDest + destWidth), x1 = std::max(xDest, xDest + destWidth);
  const int y0 = std::min(yDest, yDest + destHeight), y1 = std::max(yDest, yDest + destHeight);
  for (int y = std::max(y0, 0); y < std::min(y1, bitmap->GetHeight()); ++y) {
    // The source row whose centre maps nearest to this row's centre.
    const double v = (y + 0.5 - yDest) / destHeight;
    const int sy = ySrc + static_cast<int>(v * srcHeight);
    if (sy < 0 || sy >= dibHeight || sy < ySrc || sy >= ySrc + srcHeight) continue;
    const uint8_t* srcRow = base + pitch * static_cast<size_t>(topDown ? sy : dibHeight - 1 - sy);
    uint8_t* destRow = bitmap->GetScanline(y);
    for (int x = std::max(x0, 0); x < std::min(x1, bitmap->GetWidth()); ++x) {
      const double u = (x + 0.5 - xDest) / destWidth;
      const int sx = xSrc + static_cast<int>(u * srcWidth);
      if (sx < 0 || sx >= dibWidth || sx < xSrc || sx >= xSrc + srcWidth) continue;
      std::memcpy(destRow + x * 3, srcRow + sx * 3, 3);
    }
    ++rows;
  }
  return rows;
}

int GetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
  if (!hdc || !info || usage != DIB_RGB_COLORS) return 0;
  std::shared_ptr<CFX_DIBitmap> bitmap = GetBitmapFromHandle(handle);
  if (!bitmap || bitmap->GetFormat() != FXDIB_Rgb) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  const int width = bitmap->GetWidth(), height = bitmap->GetHeight();
  const size_t pitch = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  if (!bits) {
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<uint32_t>(pitch * static_cast<size_t>(height));
    return height;
  }
  if (h.biBitCount != 24 || h.biCompression != BI_RGB || h.biWidth != width ||
      (h.biHeight != height && h.biHeight != -height))
    return 0;
  const bool topDown = h.biHeight < 0;
  uint8_t* out = static_cast<uint8_t*>(bits);
  int copied = 0;
  // Scan line `start` is the first row of the DIB: the top row of a top-down
  // one, the bottom row otherwise.
  for (UINT i = 0; i < lines && start + i < static_cast<UINT>(height); ++i) {
    const int dibRow = static_cast<int>(start + i);
    const int y = topDown ? dibRow : height - 1 - dibRow;
    std::memcpy(out + pitch * i, bitmap->GetScanline(y), static_cast<size_t>(width) * 3);
    ++copied;
  }
  return copied;
}

BOOL DeleteDrawingObject(HGDIOBJ handle) {
  Tables& t = State();
  std::lock_guard<std::mutex> hold(t.lock);
  if ((handle & kKindMask) == kBrushKind) return t.brushes.erase(handle) ? TRUE : FALSE;
  if ((handle & kKindMask) == kPenKind) return t.pens.erase(handle) ? TRUE : FALSE;
  return FALSE;
}

}  // namespace platform
