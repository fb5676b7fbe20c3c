#include "app/core/image_resources.h"

#include "api/IPDE_ResourceSource.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "platform/ui/ResourceModule.h"

std::unique_ptr<CFX_DIBitmap> DecodeImageResource(const uint8_t* pData, size_t size) {
  if (!pData || size == 0)
    return nullptr;
  std::unique_ptr<CFX_DIBitmap> pBitmap = FXCodec_DecodeImage(pData, size);
  if (!pBitmap)
    return nullptr;
  switch (pBitmap->GetFormat()) {
    case FXDIB_8bppRgb:
    case FXDIB_Rgb:
      return pBitmap;
    case FXDIB_Rgb32:
      return pBitmap->ConvertFormat(FXDIB_Rgb) ? std::move(pBitmap) : nullptr;
    case FXDIB_Argb:
      break;
    default:
      return nullptr;
  }
  for (int y = 0; y < pBitmap->GetHeight(); ++y) {
    uint8_t* row = pBitmap->GetScanline(y);
    for (int x = 0; x < pBitmap->GetWidth(); ++x) {
      uint8_t* pixel = row + 4 * x;
      const int alpha = pixel[3];
      for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<uint8_t>(pixel[c] * alpha / 255);
    }
  }
  return pBitmap;
}

std::unique_ptr<CFX_DIBitmap> StretchBitmapTo16(const CFX_DIBitmap* pBitmap) {
  return pBitmap ? pBitmap->StretchTo(16, 16) : nullptr;
}

std::unique_ptr<CFX_DIBitmap> StretchBitmapTo24(const CFX_DIBitmap* pBitmap) {
  return pBitmap ? pBitmap->StretchTo(24, 24) : nullptr;
}

std::unique_ptr<CFX_DIBitmap> LoadProgramImage(unsigned int nResId) {
  const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon");
  const QImage image = pModule ? pModule->LoadImage(nResId) : QImage();
  if (image.isNull())
    return nullptr;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  auto pBitmap = std::make_unique<CFX_DIBitmap>();
  if (!pBitmap->Create(argb.width(), argb.height(), FXDIB_Argb))
    return nullptr;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      pBitmap->SetPixel(x, y, line[x]);
  }
  return pBitmap;
}

namespace {

PackImageReader& PackImageReaderSlot() {
  static PackImageReader reader = nullptr;
  return reader;
}

}  // namespace

void SetPackImageReader(PackImageReader reader) { PackImageReaderSlot() = reader; }

std::unique_ptr<CFX_DIBitmap> LoadSourceImage(IPDE_ResourceSource* pSource, unsigned int nResId) {
  if (!pSource)
    return nullptr;
  std::unique_ptr<CFX_DIBitmap> pBitmap(pSource->LoadImage(nResId));
  if (!pBitmap && pSource->GetIndex() && PackImageReaderSlot())
    pBitmap = PackImageReaderSlot()(pSource, nResId);
  return pBitmap;
}
