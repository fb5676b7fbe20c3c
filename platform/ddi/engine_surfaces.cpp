// Devices, surfaces and palettes of the engine services. Handles are numbers
// into tables of this process (this library is shared, so the spooler
// stand-in and the driver see the same tables); a stale handle finds nothing.

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ddi/engine_internal.h"
#include "platform/ddi/engine_objects.h"
#include "platform/ddi/engine_services.h"
#include "platform/ddi/last_error.h"

namespace platform::ddi {
namespace {

struct DeviceRecord {
  DHPDEV pdev = nullptr;
  HPALETTE palette = nullptr;
};

struct PaletteRecord {
  ULONG mode = 0;
  std::vector<ULONG> colors;
};

struct Tables {
  std::mutex lock;
  uintptr_t next = 0x1000;
  std::map<uintptr_t, std::unique_ptr<SurfaceRecord>> surfaces;
  std::map<uintptr_t, DeviceRecord> devices;
  std::map<uintptr_t, PaletteRecord> palettes;
  ULONG nextUniq = 1;
};

Tables& GetTables() {
  static Tables* tables = new Tables();  // lives as long as the process
  return *tables;
}

uintptr_t NewHandle(Tables& t) {
  t.next += 4;
  return t.next;
}

SurfaceRecord* FindSurface(Tables& t, HSURF hsurf) {
  auto it = t.surfaces.find(reinterpret_cast<uintptr_t>(hsurf));
  return it == t.surfaces.end() ? nullptr : it->second.get();
}

// Bits per pixel of an uncompressed format; 0 for others.
int BitsOf(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

HSURF AddSurface(std::unique_ptr<SurfaceRecord> record) {
  Tables& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  const uintptr_t id = NewHandle(t);
  record->hsurf = reinterpret_cast<HSURF>(id);
  record->iUniq = t.nextUniq++;
  t.surfaces[id] = std::move(record);
  return reinterpret_cast<HSURF>(id);
}

}  // namespace

namespace {
// Blocks from this size on are mapped pages of their own.
constexpr size_t kMappedBytes = size_t{1} << 20;
}  // namespace

ZeroedMemory::~ZeroedMemory() {
  if (!data_) return;
  if (size_ >= kMappedBytes)
    munmap(data_, size_);
  else
    std::free(data_);
}

bool ZeroedMemory::Allocate(size_t size) {
  if (data_ || size == 0) return false;
  if (size < kMappedBytes) {
    data_ = static_cast<uint8_t*>(std::calloc(size, 1));
  } else {
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    data_ = static_cast<uint8_t*>(p);
  }
  size_ = data_ ? size : 0;
  return data_ != nullptr;
}

int BitsPerPixel(ULONG format) { return BitsOf(format); }

SurfaceRecord* GetSurfaceRecord(SURFOBJ* pso) { return static_cast<SurfaceRecord*>(pso); }

HDEV CreateDevice() {
  Tables& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  const uintptr_t id = NewHandle(t);
  t.devices[id] = DeviceRecord();
  return reinterpret_cast<HDEV>(id);
}

void BindDevice(HDEV hdev, DHPDEV dhpdev, HPALETTE palette) {
  Tables& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.devices.find(reinterpret_cast<uintptr_t>(hdev));
  if (it == t.devices.end()) return;
  it->second.pdev = dhpdev;
  it->second.palette = palette;
  // Surfaces associated before the PDEV was known learn it now.
  for (auto& entry : t.surfaces) {
    if (entry.second->device == hdev) entry.second->dhpdev = dhpdev;
  }
}

DHPDEV GetDevicePdev(HDEV hdev) {
  Tables& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.devices.find(reinterpret_cast<uintptr_t>(hdev));
  return it == t.devices.end() ? nullptr : it->second.pdev;
}

void DeleteDevice(HDEV hdev) {
  Tables& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  t.devices.erase(reinterpret_cast<uintptr_t>(hdev));
}

FLONG GetSurfaceHooks(HSURF hsurf) {
  Tables& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  SurfaceRecord* record = FindSurface(t, hsurf);
  return record ? record->hooks : 0;
}

HDEV GetSurfaceDevice(HSURF hsurf) {
  Tables& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  SurfaceRecord* record = FindSurface(t, hsurf);
  return record ? record->device : nullptr;
}

int CountSurfaces() {
  Tables& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  return static_cast<int>(t.surfaces.size());
}

HSURF CreateSurfaceFromRows(LONG width, LONG height, ULONG iFormat, const void* rows,
                            LONG stride) {
  const int bits = BitsOf(iFormat);
  if (bits == 0 || width <= 0 || height <= 0 || !rows) return nullptr;
  const size_t rowBytes = (static_cast<size_t>(width) * bits + 7) / 8;
  if (stride < 0 || static_cast<size_t>(stride) < rowBytes) return nullptr;
  ::HBITMAP bitmap = EngCreateBitmap(SIZEL{width, height}, 0, iFormat, BMF_TOPDOWN, nullptr);
  if (!bitmap) return nullptr;
  HSURF hsurf = reinterpret_cast<HSURF>(bitmap);
  SURFOBJ* so = EngLockSurface(hsurf);
  for (LONG y = 0; y < height; ++y) {
    std::memcpy(static_cast<uint8_t*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta,
                static_cast<const uint8_t*>(rows) + static_cast<size_t>(y) * stride, rowBytes);
  }
  EngUnlockSurface(so);
  return hsurf;
}

HSURF CreateCompressedSurface(ULONG iFormat, const void* data, ULONG size, LONG width,
                              LONG height) {
  if ((iFormat != BMF_JPEG && iFormat != BMF_PNG && iFormat != BMF_JPX) || !data || size == 0) return nullptr;
  auto record = std::make_unique<SurfaceRecord>();
  record->own.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  record->sizlBitmap = SIZEL{width, height};
  record->cjBits = size;
  record->pvBits = record->own.data();
  record->pvScan0 = nullptr;
  record->lDelta = 0;
  record->iBitmapFormat = iFormat;
  record->iType = STYPE_BITMAP;
  return AddSurface(std::move(record));
}

}  // namespace platform::ddi

using platform::ddi::GetTables;
using platform::ddi::SurfaceRecord;

HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  const int bits = platform::ddi::BitsPerPixel(iFormat);
  if (bits == 0 || sizl.cx <= 0 || sizl.cy <= 0) {
    platform::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t minStride = ((static_cast<size_t>(sizl.cx) * bits + 31) / 32) * 4;
  size_t stride = lWidth > 0 ? static_cast<size_t>(lWidth) : minStride;
  if (stride < (static_cast<size_t>(sizl.cx) * bits + 7) / 8) {
    platform::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t total = stride * static_cast<size_t>(sizl.cy);
  if (total / stride != static_cast<size_t>(sizl.cy) || total > platform::ddi::kMaxSurfaceBytes) {
    platform::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto record = std::make_unique<SurfaceRecord>();
  uint8_t* memory = static_cast<uint8_t*>(pvBits);
  if (!memory) {
    if (!record->pixels.Allocate(total)) {
      platform::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    memory = record->pixels.data();
  }
  record->sizlBitmap = sizl;
  record->cjBits = static_cast<ULONG>(total);
  record->pvBits = memory;
  if (fl & BMF_TOPDOWN) {
    record->pvScan0 = memory;
    record->lDelta = static_cast<LONG>(stride);
  } else {
    record->pvScan0 = memory + total - stride;
    record->lDelta = -static_cast<LONG>(stride);
  }
  record->iBitmapFormat = iFormat;
  record->iType = STYPE_BITMAP;
  record->fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE |
                                               BMF_USERMEM));
  return reinterpret_cast<HBITMAP>(platform::ddi::AddSurface(std::move(record)));
}

HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0) {
    platform::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto record = std::make_unique<SurfaceRecord>();
  record->dhsurf = dhsurf;
  record->sizlBitmap = sizl;
  record->iBitmapFormat = iFormatCompat;
  record->iType = STYPE_DEVICE;
  return platform::ddi::AddSurface(std::move(record));
}

BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  auto& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  SurfaceRecord* record = platform::ddi::FindSurface(t, hsurf);
  auto device = t.devices.find(reinterpret_cast<uintptr_t>(hdev));
  if (!record || device == t.devices.end()) {
    platform::SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  record->device = hdev;
  record->hdev = hdev;
  record->dhpdev = device->second.pdev;
  record->hooks = flHooks;
  return TRUE;
}

SURFOBJ* EngLockSurface(HSURF hsurf) {
  auto& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  SurfaceRecord* record = platform::ddi::FindSurface(t, hsurf);
  if (!record) return nullptr;
  ++record->locks;
  return record;
}

void EngUnlockSurface(SURFOBJ* pso) {
  if (!pso) return;
  auto& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  SurfaceRecord* record = static_cast<SurfaceRecord*>(pso);
  if (record->locks > 0) --record->locks;
}

BOOL EngDeleteSurface(HSURF hsurf) {
  auto& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.surfaces.erase(reinterpret_cast<uintptr_t>(hsurf)) ? TRUE : FALSE;
}

BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!pso || !prcl) return FALSE;
  platform::ddi::BrushObject solid(iColor);
  return EngBitBlt(pso, nullptr, nullptr, nullptr, nullptr, prcl, nullptr, nullptr, &solid,
                   nullptr, 0xF0F0);
}

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                          FLONG flGreen, FLONG flBlue) {
  platform::ddi::PaletteRecord record;
  record.mode = iMode;
  if (iMode == PAL_INDEXED) {
    if (cColors == 0 || !pulColors) return nullptr;
    record.colors.assign(pulColors, pulColors + cColors);
  } else if (iMode == PAL_BITFIELDS) {
    record.colors = {flRed, flGreen, flBlue};
  } else if (iMode != PAL_RGB && iMode != PAL_BGR) {
    return nullptr;
  }
  auto& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  const uintptr_t id = platform::ddi::NewHandle(t);
  t.palettes[id] = std::move(record);
  return reinterpret_cast<HPALETTE>(id);
}

BOOL EngDeletePalette(HPALETTE hpal) {
  auto& t = GetTables();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.palettes.erase(reinterpret_cast<uintptr_t>(hpal)) ? TRUE : FALSE;
}
