#include "platform/ddi/gdi_bitmap.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/graphics/CFX_DIBitmap.h"
#include "platform/ddi/gdi_dc.h"

namespace platform {
namespace {

constexpr uint32_t kBitmapKind = 0x85000000u;
constexpr uint32_t kSerialMask = 0x00FFFFFFu;

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uint32_t, std::shared_ptr<CFX_DIBitmap>> bitmaps;
  uint32_t nextSerial = 1;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // lives as long as the process
  return *table;
}

}  // namespace

HBITMAP CreateBitmapHandle(std::unique_ptr<CFX_DIBitmap> bitmap) {
  if (!bitmap || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return 0;
  HandleTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  if (table.bitmaps.size() >= kSerialMask) return 0;
  // The serial wraps after 16 million handles; skip the ones still in use.
  for (;;) {
    uint32_t serial = table.nextSerial++ & kSerialMask;
    if (serial == 0) continue;
    HBITMAP handle = kBitmapKind | serial;
    if (table.bitmaps.count(handle)) continue;
    table.bitmaps.emplace(handle, std::shared_ptr<CFX_DIBitmap>(bitmap.release()));
    return handle;
  }
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1 || width <= 0 || height <= 0) return 0;
  FXDIB_Format format = FXDIB_Invalid;
  switch (bitsPerPixel) {
    case 1:
    case 8: format = FXDIB_8bppRgb; break;
    case 24: format = FXDIB_Rgb; break;
    case 32: format = FXDIB_Rgb32; break;
    default: return 0;
  }
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  if (!bitmap->Create(width, height, format)) return 0;
  if (bits) {
    const size_t rowBits = static_cast<size_t>(width) * bitsPerPixel;
    const size_t srcPitch = ((rowBits + 15) / 16) * 2;
    const uint8_t* src = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = src + srcPitch * static_cast<size_t>(y);
      uint8_t* dest = bitmap->GetScanline(y);
      if (bitsPerPixel == 1) {
        for (int x = 0; x < width; ++x)
          dest[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
      } else {
        std::memcpy(dest, row, rowBits / 8);
      }
    }
  }
  return CreateBitmapHandle(std::move(bitmap));
}

std::shared_ptr<CFX_DIBitmap> GetBitmapFromHandle(HBITMAP handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  auto it = table.bitmaps.find(handle);
  return it == table.bitmaps.end() ? nullptr : it->second;
}

int GetObject(HGDIOBJ handle, int size, void* buffer) {
  std::shared_ptr<CFX_DIBitmap> bitmap = GetBitmapFromHandle(handle);
  if (!bitmap) return 0;
  if (!buffer) return static_cast<int>(sizeof(BITMAP));
  if (size <= 0) return 0;
  BITMAP info;
  info.bmWidth = bitmap->GetWidth();
  info.bmHeight = bitmap->GetHeight();
  info.bmWidthBytes = bitmap->GetPitch();
  info.bmBitsPixel = static_cast<WORD>(bitmap->GetBPP());
  info.bmBits = bitmap->GetBuffer();
  const int copied = size < static_cast<int>(sizeof(BITMAP)) ? size : static_cast<int>(sizeof(BITMAP));
  std::memcpy(buffer, &info, static_cast<size_t>(copied));
  return copied;
}

BOOL DeleteObject(HGDIOBJ handle) {
  if ((handle & 0xFF000000u) != kBitmapKind) return DeleteDrawingObject(handle);
  std::shared_ptr<CFX_DIBitmap> gone;  // released outside the lock
  HandleTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  auto it = table.bitmaps.find(handle);
  if (it == table.bitmaps.end()) return FALSE;
  gone = std::move(it->second);
  table.bitmaps.erase(it);
  return TRUE;
}

int CountBitmapHandles() {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> hold(table.lock);
  return static_cast<int>(table.bitmaps.size());
}

}  // namespace platform
