#include "platform/ocrengine/ocr_image.h"

#include <leptonica/allheaders.h>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/CFX_ByteString.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_tiff.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_ProgressiveRenderer.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_RenderOptions.h"
#include "platform/ocrengine/ocr_pdf_image.h"
#include "platform/paths/utf16_conversion.h"

namespace ocrengine {

void PixDeleter::operator()(Pix* pix) const {
  if (pix) pixDestroy(&pix);
}

PixPtr PixFromBitmap(const CFX_DIBitmap& bitmap) {
  const int width = bitmap.GetWidth();
  const int height = bitmap.GetHeight();
  if (width <= 0 || height <= 0) return nullptr;
  const FXDIB_Format format = bitmap.GetFormat();
  const bool gray = format == FXDIB_8bppRgb || format == FXDIB_8bppMask || format == FXDIB_1bppMask;
  PixPtr pix(pixCreate(width, height, gray ? 8 : 32));
  if (!pix) return nullptr;
  l_uint32* data = pixGetData(pix.get());
  const int wpl = pixGetWpl(pix.get());
  for (int y = 0; y < height; ++y) {
    l_uint32* line = data + static_cast<size_t>(y) * wpl;
    const uint8_t* src = bitmap.GetScanline(y);
    if (format == FXDIB_8bppRgb) {
      // Four samples a word, the first in its high byte (Leptonica's order).
      const int whole = width / 4;
      for (int w = 0; w < whole; ++w) {
        const uint8_t* p = src + 4 * w;
        line[w] = (static_cast<l_uint32>(p[0]) << 24) | (static_cast<l_uint32>(p[1]) << 16) |
                  (static_cast<l_uint32>(p[2]) << 8) | p[3];
      }
      for (int x = whole * 4; x < width; ++x) SET_DATA_BYTE(line, x, src[x]);
    } else if (format == FXDIB_Rgb || format == FXDIB_Rgb32) {
      const int step = format == FXDIB_Rgb ? 3 : 4;
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = src + x * step;
        line[x] = (static_cast<l_uint32>(p[2]) << 24) | (static_cast<l_uint32>(p[1]) << 16) |
                  (static_cast<l_uint32>(p[0]) << 8);
      }
    } else {
      // Masks become gray of their coverage (ink dark); ARGB is laid on white.
      for (int x = 0; x < width; ++x) {
        FX_ARGB argb = bitmap.GetPixel(x, y);
        if (gray) {
          SET_DATA_BYTE(line, x, 255 - FXARGB_A(argb));
          continue;
        }
        const int a = FXARGB_A(argb);
        auto over = [a](int c) { return static_cast<l_uint32>((c * a + 255 * (255 - a) + 127) / 255); };
        line[x] = (over(FXARGB_R(argb)) << 24) | (over(FXARGB_G(argb)) << 16) | (over(FXARGB_B(argb)) << 8);
      }
    }
  }
  return gray ? ReduceBilevelGray(std::move(pix)) : std::move(pix);
}

PixPtr ReduceBilevelGray(PixPtr pix) {
  if (!pix || pixGetDepth(pix.get()) != 8 || pixGetColormap(pix.get())) return pix;
  const int width = pixGetWidth(pix.get()), height = pixGetHeight(pix.get());
  const l_uint32* data = pixGetData(pix.get());
  const int wpl = pixGetWpl(pix.get());
  for (int y = 0; y < height; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    for (int x = 0; x < width; ++x) {
      const int value = GET_DATA_BYTE(line, x);
      if (value != 0 && value != 255) return pix;
    }
  }
  PixPtr binary(pixThresholdToBinary(pix.get(), 128));
  if (!binary) return pix;
  pixCopyResolution(binary.get(), pix.get());
  return binary;
}

std::unique_ptr<CFX_DIBitmap> BitmapFromPix(Pix* source) {
  if (!source) return nullptr;
  PixPtr converted;
  Pix* pix = source;
  const int depth = pixGetDepth(source);
  if (depth != 8 && depth != 32) {
    converted.reset(pixConvertTo8(source, FALSE));
    pix = converted.get();
  } else if (depth == 8 && pixGetColormap(source)) {
    converted.reset(pixRemoveColormap(source, REMOVE_CMAP_BASED_ON_SRC));
    pix = converted.get();
  }
  if (!pix) return nullptr;
  const bool gray = pixGetDepth(pix) == 8;
  const int width = pixGetWidth(pix);
  const int height = pixGetHeight(pix);
  auto bitmap = std::make_unique<CFX_DIBitmap>();
  if (!bitmap->Create(width, height, gray ? FXDIB_8bppRgb : FXDIB_Rgb)) return nullptr;
  const l_uint32* data = pixGetData(pix);
  const int wpl = pixGetWpl(pix);
  for (int y = 0; y < height; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    uint8_t* dest = bitmap->GetScanline(y);
    for (int x = 0; x < width; ++x) {
      if (gray) {
        dest[x] = static_cast<uint8_t>(GET_DATA_BYTE(line, x));
      } else {
        dest[x * 3] = static_cast<uint8_t>((line[x] >> 8) & 0xFF);
        dest[x * 3 + 1] = static_cast<uint8_t>((line[x] >> 16) & 0xFF);
        dest[x * 3 + 2] = static_cast<uint8_t>((line[x] >> 24) & 0xFF);
      }
    }
  }
  return bitmap;
}

PixPtr ScaleToSquarePixels(PixPtr pix, int xResolution, int yResolution, int* resolution) {
  if (!pix || xResolution <= 0 || yResolution <= 0 || xResolution == yResolution) {
    *resolution = std::max(xResolution, yResolution);
    return pix;
  }
  const int target = std::max(xResolution, yResolution);
  *resolution = target;
  // The resolutions come from the file. Axes more than 16 times apart are no
  // scanner's, and a result past 2^27 pixels is more than any page needs:
  // the image is then left as it is rather than grown to gigabytes.
  const double ratio = static_cast<double>(target) / std::min(xResolution, yResolution);
  const double pixels = static_cast<double>(pixGetWidth(pix.get())) * pixGetHeight(pix.get()) * ratio;
  if (ratio > 16 || pixels > static_cast<double>(1 << 27)) return pix;
  return PixPtr(pixScale(pix.get(), static_cast<float>(target) / xResolution,
                         static_cast<float>(target) / yResolution));
}

namespace {

bool IsPdf(const std::vector<uint8_t>& data) {
  const size_t limit = std::min<size_t>(data.size(), 1024);
  static const char kMagic[] = "%PDF-";
  for (size_t i = 0; i + 5 <= limit; ++i)
    if (std::memcmp(data.data() + i, kMagic, 5) == 0) return true;
  return false;
}

// Draws every page of a PDF file (or the chosen ones) on white at 300 dpi.
HRESULT RenderPdfPages(const std::u16string& path, const std::vector<uint8_t>& data, const std::u16string* password,
                       const std::vector<int>* indexes, std::vector<LoadedPage>* pages) {
  CPDF_Parser parser;
  if (password) parser.SetPassword(platform::Utf16ToUtf8(*password).c_str());
  const DWORD code = parser.StartParse(data.data(), data.size());
  if (code == PDFPARSE_ERROR_PASSWORD)
    return platform::ReportError(HResultFromWin32(86),
                                 password ? u"The password does not open the PDF file."
                                          : u"The PDF file is protected by a password.");
  if (code != PDFPARSE_ERROR_SUCCESS || !parser.GetDocument())
    return platform::ReportError(HResultFromWin32(13), u"The PDF file \"" + path + u"\" cannot be read.");
  CPDF_Document* doc = parser.GetDocument();
  struct FontRelease {
    CPDF_Document* doc;
    ~FontRelease() { CPDF_Font::ReleaseDocumentFonts(doc); }
  } fontRelease{doc};

  const int count = doc->GetPageCount();
  std::vector<int> chosen;
  if (indexes) {
    chosen = *indexes;
  } else {
    for (int i = 0; i < count; ++i) chosen.push_back(i);
  }
  for (int index : chosen) {
    if (index < 0 || index >= count)
      return platform::ReportError(E_INVALIDARG, u"The file has no page " +
                                                     platform::Utf8ToUtf16(std::to_string(index)) + u".");
  }
  for (int index : chosen) {
    CPDF_Page page;
    CPDF_Dictionary* dict = doc->GetPage(index);
    if (!dict || !page.Load(doc, dict))
      return platform::ReportError(HResultFromWin32(13), u"A page of the PDF file \"" + path + u"\" cannot be read.");
    // Pages too large for 300 dpi are drawn at a lower resolution so that no
    // page image exceeds 100 million pixels.
    double dpi = kPdfRenderResolution;
    const double area = page.GetPageWidth() * page.GetPageHeight() * (dpi / 72.0) * (dpi / 72.0);
    if (area > 100.0e6) dpi *= std::sqrt(100.0e6 / area);
    const int width = std::max(1, static_cast<int>(std::ceil(page.GetPageWidth() * dpi / 72.0 - 0.01)));
    const int height = std::max(1, static_cast<int>(std::ceil(page.GetPageHeight() * dpi / 72.0 - 0.01)));
    CFX_DIBitmap bitmap;
    if (!bitmap.Create(width, height, FXDIB_Rgb32))
      return platform::ReportError(E_OUTOFMEMORY, u"There is not enough memory for the page image.");
    bitmap.Clear(0xFFFFFFFF);
    CFX_FxgeDevice device;
    if (!device.Attach(&bitmap)) return platform::ReportError(E_FAIL, u"The page cannot be drawn.");
    CFX_Matrix matrix;
    page.GetDisplayMatrix(matrix, 0, 0, width, height, 0);
    CPDF_RenderOptions options;
    CPDF_RenderContext context(&page);
    context.AppendObjectList(&page, &matrix);
    CPDF_ProgressiveRenderer renderer(&context, &device, &options);
    renderer.Start(nullptr);
    while (renderer.GetStatus() == CPDF_ProgressiveRenderer::ToBeContinued) renderer.Continue(nullptr);
    if (renderer.GetStatus() != CPDF_ProgressiveRenderer::Done)
      return platform::ReportError(E_FAIL, u"A page of the PDF file cannot be drawn.");
    LoadedPage out;
    out.pix = PixFromBitmap(bitmap);
    out.xResolution = out.yResolution = static_cast<int>(std::lround(dpi));
    if (!out.pix) return platform::ReportError(E_OUTOFMEMORY, u"There is not enough memory for the page image.");
    pages->push_back(std::move(out));
  }
  return S_OK;
}

// Reads the whole input file. Failures name the file and say what is wrong
// with it, each with its own code.
HRESULT ReadInputFile(const std::u16string& path, std::vector<uint8_t>* data) {
  const std::u16string quoted = u"\"" + path + u"\"";
  const std::string utf8 = platform::Utf16ToUtf8(path);
  if (utf8.empty()) return platform::ReportError(HResultFromWin32(2), u"No input file was named.");
  const int fd = ::open(utf8.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return platform::ReportError(HResultFromWin32(2), u"The file " + quoted + u" does not exist.");
    if (error == ENOTDIR)
      return platform::ReportError(HResultFromWin32(3), u"The folder of the file " + quoted + u" does not exist.");
    if (error == EACCES || error == EPERM)
      return platform::ReportError(HResultFromWin32(5),
                                   u"The file " + quoted + u" cannot be read: permission denied.");
    return platform::ReportError(HResultFromWin32(30), u"The file " + quoted + u" cannot be opened: " +
                                                           platform::Utf8ToUtf16(std::strerror(error)) + u".");
  }
  struct stat st;
  HRESULT hr = S_OK;
  if (::fstat(fd, &st) != 0) {
    hr = platform::ReportError(HResultFromWin32(30), u"The file " + quoted + u" cannot be read.");
  } else if (S_ISDIR(st.st_mode)) {
    hr = platform::ReportError(HResultFromWin32(5), u"The file " + quoted + u" is a folder, not an image.");
  } else if (!S_ISREG(st.st_mode)) {
    hr = platform::ReportError(HResultFromWin32(5), u"The file " + quoted + u" is not a regular file.");
  } else {
    data->clear();
    data->reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        hr = platform::ReportError(HResultFromWin32(30), u"The file " + quoted + u" cannot be read: " +
                                                             platform::Utf8ToUtf16(std::strerror(errno)) + u".");
        break;
      }
      if (n == 0) break;
      data->insert(data->end(), buffer, buffer + n);
    }
    if (SUCCEEDED(hr) && data->empty())
      hr = platform::ReportError(HResultFromWin32(13), u"The file " + quoted + u" is empty.");
  }
  ::close(fd);
  return hr;
}

const char16_t* ImageTypeName(FXCODEC_IMAGE_TYPE type) {
  switch (type) {
    case FXCODEC_IMAGE_BMP: return u"BMP";
    case FXCODEC_IMAGE_JPG: return u"JPEG";
    case FXCODEC_IMAGE_PNG: return u"PNG";
    case FXCODEC_IMAGE_GIF: return u"GIF";
    case FXCODEC_IMAGE_TIF: return u"TIFF";
    case FXCODEC_IMAGE_JPX: return u"JPEG 2000";
    default: return u"";
  }
}

int ToDpi(const CFX_DIBAttribute& attr, bool x) {
  const int value = x ? attr.m_nXDPI : attr.m_nYDPI;
  return FXCodec_ConvertResolution(value, attr.m_wDPIUnit, FXCODEC_RESUNIT_INCH);
}

}  // namespace

HRESULT LoadImageFilePages(const std::u16string& path, const std::u16string* password,
                           const std::vector<int>* indexes, std::vector<LoadedPage>* pages) {
  std::vector<uint8_t> data;
  HRESULT hr = ReadInputFile(path, &data);
  if (FAILED(hr)) return hr;
  if (IsPdf(data)) return RenderPdfPages(path, data, password, indexes, pages);

  std::vector<std::unique_ptr<CFX_DIBitmap>> bitmaps;
  std::vector<CFX_DIBAttribute> attrs;
  const FXCODEC_IMAGE_TYPE type = FXCodec_DetectImageType(data.data(), data.size());
  if (type == FXCODEC_IMAGE_TIF) {
    if (!FXCodec_TiffDecode(data.data(), data.size(), &bitmaps, &attrs)) bitmaps.clear();
  } else if (type != FXCODEC_IMAGE_UNKNOWN) {
    CFX_DIBAttribute attr;
    if (auto bitmap = FXCodec_DecodeImage(data.data(), data.size(), &attr)) {
      bitmaps.push_back(std::move(bitmap));
      attrs.push_back(attr);
    }
  }
  if (bitmaps.empty()) {
    const std::u16string quoted = u"\"" + path + u"\"";
    if (type == FXCODEC_IMAGE_UNKNOWN)
      return platform::ReportError(HResultFromWin32(13), u"The file " + quoted +
                                                             u" is not an image the engine can read (PNG, JPEG, "
                                                             u"TIFF, BMP, GIF or PDF).");
    return platform::ReportError(HResultFromWin32(13), u"The " + std::u16string(ImageTypeName(type)) +
                                                           u" image " + quoted +
                                                           u" cannot be decoded: its data are damaged or cut short.");
  }
  // A single JPEG or PNG image can go into a searchable PDF as it is.
  ImageBytes source;
  if (bitmaps.size() == 1 && (type == FXCODEC_IMAGE_JPG || type == FXCODEC_IMAGE_PNG)) {
    PdfImage image;
    if (PdfImageFromFile(data.data(), data.size(), &image))
      source = std::make_shared<const std::vector<uint8_t>>(std::move(data));
  }

  std::vector<int> chosen;
  if (indexes) {
    chosen = *indexes;
  } else {
    for (size_t i = 0; i < bitmaps.size(); ++i) chosen.push_back(static_cast<int>(i));
  }
  for (int index : chosen) {
    if (index < 0 || index >= static_cast<int>(bitmaps.size()))
      return platform::ReportError(E_INVALIDARG, u"The file has no page " +
                                                     platform::Utf8ToUtf16(std::to_string(index)) + u".");
  }
  for (int index : chosen) {
    LoadedPage page;
    page.pix = PixFromBitmap(*bitmaps[static_cast<size_t>(index)]);
    if (!page.pix) return platform::ReportError(E_OUTOFMEMORY, u"There is not enough memory for the page image.");
    const CFX_DIBAttribute& attr = attrs[static_cast<size_t>(index)];
    page.xResolution = ToDpi(attr, true);
    page.yResolution = ToDpi(attr, false);
    page.source = source;
    pages->push_back(std::move(page));
  }
  return S_OK;
}

PixPtr PixFromImageBytes(const std::vector<uint8_t>& bytes) {
  CFX_DIBAttribute attr;
  std::unique_ptr<CFX_DIBitmap> bitmap =
      bytes.empty() ? nullptr : FXCodec_DecodeImage(bytes.data(), bytes.size(), &attr);
  return bitmap ? PixFromBitmap(*bitmap) : nullptr;
}

PixPtr Binarize(Pix* pix) {
  if (pixGetDepth(pix) == 1) return PixPtr(pixClone(pix));
  return PixPtr(pixConvertTo1(pix, 128));
}

PixPtr BinarizeForMeasures(Pix* pix, int* resolution) {
  const int depth = pixGetDepth(pix);
  if (*resolution > 200 && depth == 1) {
    // A black pixel in any of four keeps thin strokes and dots.
    PixPtr half(pixReduceRankBinary2(pix, 1, nullptr));
    if (half) {
      *resolution /= 2;
      return half;
    }
  }
  if (*resolution > 200 && (depth == 8 || depth == 32) && !pixGetColormap(pix)) {
    PixPtr half(pixScaleAreaMap2(pix));
    if (half) {
      *resolution /= 2;
      return Binarize(half.get());
    }
  }
  return Binarize(pix);
}

double MeasureSkewSlope(Pix* pix) {
  PixPtr binary = Binarize(pix);
  if (!binary) return 0.0;
  l_float32 angle = 0, confidence = 0;
  if (pixFindSkew(binary.get(), &angle, &confidence) != 0) return 0.0;
  return std::tan(static_cast<double>(angle) * M_PI / 180.0);
}

int DetectOrientationByTextShape(Pix* binary, int resolution) {
  if (!binary || pixGetDepth(binary) != 1) return -1;
  // The text-shape measure wants 150 to 300 dpi; finer pages are halved.
  PixPtr reduced;
  if (resolution > 300) reduced.reset(pixReduceRankBinary2(binary, 1, nullptr));
  l_float32 up = 0, left = 0;
  if (pixOrientDetect(reduced ? reduced.get() : binary, &up, &left, 0, 0) != 0) return -1;
  const float upStrength = std::fabs(up), leftStrength = std::fabs(left);
  const float best = std::max(upStrength, leftStrength), other = std::min(upStrength, leftStrength);
  // The limits Leptonica's own orientation correction uses.
  if (best < 8.0f || best < 2.5f * other) return -1;
  if (upStrength >= leftStrength) return up > 0 ? 0 : 2;
  return left < 0 ? 1 : 3;
}

int EstimateResolutionFromText(Pix* pix) {
  PixPtr binary = Binarize(pix);
  if (!binary) return 0;
  Boxa* boxes = pixConnCompBB(binary.get(), 8);
  if (!boxes) return 0;
  std::vector<int> heights;
  const int imageHeight = pixGetHeight(binary.get());
  const int count = boxaGetCount(boxes);
  for (int i = 0; i < count; ++i) {
    l_int32 x, y, w, h;
    if (boxaGetBoxGeometry(boxes, i, &x, &y, &w, &h) != 0) continue;
    if (h >= 4 && w <= 3 * h && h <= imageHeight / 8) heights.push_back(h);
  }
  boxaDestroy(&boxes);
  if (heights.size() < 20) return 0;
  std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
  const double median = heights[heights.size() / 2];
  // Marks of 11 pt body text are about 0.55 em high on the median.
  const double inches = 11.0 * 0.55 / 72.0;
  return static_cast<int>(std::lround(median / inches));
}

PixPtr RotateQuarterTurns(Pix* pix, int quarterTurns) {
  quarterTurns = ((quarterTurns % 4) + 4) % 4;
  if (quarterTurns == 0) return PixPtr(pixCopy(nullptr, pix));
  return PixPtr(pixRotateOrth(pix, quarterTurns));
}

}  // namespace ocrengine
