/*
 * Renders one page at 96 dpi into a memory bitmap, encodes it in the chosen format and writes the
 * bytes to a file. RenderPageToImageFile takes these steps in order and answers 0 at the first one
 * that fails, so no file is written unless encoding succeeded. ExtensionOf and Encode switch over
 * the same formats, and a new format needs a case in both.
 */
#include "app/core/PageImageExporter.h"

#include <cmath>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_bmp.h"
#include "engine/graphics/fx_codec_gif.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/graphics/fx_codec_png.h"
#include "engine/graphics/fx_codec_tiff.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_RenderContext.h"

namespace {

constexpr float kExportDpi = 96.0f;

const FX_WCHAR* ExtensionOf(int nFormat) {
  switch (nFormat) {
    case PageImageExporter::kBmp: return u".bmp";
    case PageImageExporter::kJpeg:
    case PageImageExporter::kJpeg2: return u".jpg";
    case PageImageExporter::kPng: return u".png";
    case PageImageExporter::kTiff: return u".tiff";
    case PageImageExporter::kGif: return u".gif";
    default: return nullptr;
  }
}

BOOL Encode(const CFX_DIBitmap* pBitmap, int nFormat, std::vector<uint8_t>* pOut) {
  CFX_DIBAttribute attr;
  // The resolution goes to the encoders that take attr; the GIF encoder is called without it.
  attr.m_nXDPI = attr.m_nYDPI = static_cast<int>(kExportDpi);
  attr.m_wDPIUnit = FXCODEC_RESUNIT_INCH;
  switch (nFormat) {
    case PageImageExporter::kBmp: return FXCodec_BmpEncode(pBitmap, &attr, pOut);
    case PageImageExporter::kJpeg:
    case PageImageExporter::kJpeg2: return FXCodec_JpegEncode(pBitmap, 90, &attr, pOut);
    case PageImageExporter::kPng: return FXCodec_PngEncode(pBitmap, FALSE, &attr, pOut);
    case PageImageExporter::kTiff: {
      const CFX_DIBAttribute* attrs[] = {&attr};
      return FXCodec_TiffEncode(&pBitmap, 1, attrs, FXCODEC_TIFF_LZW, pOut);
    }
    case PageImageExporter::kGif: return FXCodec_GifEncode(pBitmap, pOut);
    default: return FALSE;
  }
}

}  // namespace

int PageImageExporter::RenderPageToImageFile(int nPageIndex, CFX_WideString path, HDC hDC,
                                             int nFormat) {
  (void)hDC;
  if (!m_pDocument)
    return 0;
  // Looked up before any page work, so an unknown format is refused without rendering.
  const FX_WCHAR* extension = ExtensionOf(nFormat);
  if (!extension)
    return 0;
  CPDF_Dictionary* pPageDict = m_pDocument->GetPage(nPageIndex);
  if (!pPageDict)
    return 0;
  CPDF_Page page;
  if (!page.Load(m_pDocument, pPageDict))
    return 0;
  page.ParseContent();

  // Page sizes are in points of 1/72 inch, and adding 0.5 rounds to the nearest pixel: a 612 by
  // 792 page becomes 816 by 1056.
  const int width = static_cast<int>(page.GetPageWidth() / 72.0f * kExportDpi + 0.5f);
  const int height = static_cast<int>(page.GetPageHeight() / 72.0f * kExportDpi + 0.5f);
  if (width <= 0 || height <= 0)
    return 0;
  CFX_Matrix matrix;
  page.GetDisplayMatrix(matrix, 0, 0, width, height, 0);

  CFX_DIBitmap bitmap;
  if (!bitmap.Create(width, height, FXDIB_Rgb))
    return 0;
  // The page draws just its own content, so the white background has to be laid down before
  // rendering.
  bitmap.Clear(0xFFFFFFFF);
  CFX_FxgeDevice device;
  if (!device.Attach(&bitmap))
    return 0;
  CPDF_RenderContext context(&page);
  context.AppendObjectList(&page, &matrix);
  context.Render(&device);

  std::vector<uint8_t> data;
  if (!Encode(&bitmap, nFormat, &data))
    return 0;
  // The path is a by-value copy, so the caller's string does not change: "out" with kPng is
  // written as "out.png".
  path += extension;
  return FXCodec_WriteFile(path.UTF8Encode(), data) ? 1 : 0;
}
