// Images of the page: image XObjects, their placement, the queue of RGB
// images, the merge of long runs of them, and the capture of what the
// engine drew in GDI punt mode.

#include "printer/driver/image_writer.h"

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "platform/ddi/driver_ui.h"
#include "platform/ddi/engine_services.h"
#include "platform/ddi/gdi_dc.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/pdf_encoders.h"
#include "printer/driver/text_writer.h"

namespace {

// Queued images are merged (or flushed) at this count.
constexpr size_t kQueueLimit = 500;
// Above this many dirty rectangles only their bounding box is captured.
constexpr size_t kRectLimit = 500;

std::string Stream(double v) { return FormatStreamNumber(v); }

// libjpeg reports errors through error_exit, which must not return: it jumps
// back to the setjmp of the function that started the work.
struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void OnJpegError(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void OnJpegMessage(j_common_ptr) {}

RECTL Union(const RECTL& a, const RECTL& b) {
  return RECTL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// Cuts the source rectangle to the bitmap and the destination in proportion,
// so the part that stays keeps its place. False when nothing stays.
bool ClipSource(SURFOBJ* pso, RECTL* src, RECTL* dest) {
  const LONG w = pso->sizlBitmap.cx, h = pso->sizlBitmap.cy;
  RECTL s = *src;
  if (s.left > s.right) std::swap(s.left, s.right);
  if (s.top > s.bottom) std::swap(s.top, s.bottom);
  const RECTL cut{std::max<LONG>(s.left, 0), std::max<LONG>(s.top, 0), std::min(s.right, w),
                  std::min(s.bottom, h)};
  if (cut.left >= cut.right || cut.top >= cut.bottom) return false;
  if (dest && (cut.left != s.left || cut.top != s.top || cut.right != s.right ||
               cut.bottom != s.bottom)) {
    const double sw = s.right - s.left, sh = s.bottom - s.top;
    const double dw = dest->right - dest->left, dh = dest->bottom - dest->top;
    const RECTL d = *dest;
    dest->left = d.left + static_cast<LONG>((cut.left - s.left) * dw / sw);
    dest->right = d.left + static_cast<LONG>((cut.right - s.left) * dw / sw);
    dest->top = d.top + static_cast<LONG>((cut.top - s.top) * dh / sh);
    dest->bottom = d.top + static_cast<LONG>((cut.bottom - s.top) * dh / sh);
  }
  *src = cut;
  return true;
}

void Invert(ImageRecord* image) {
  if (image->m_Palette.empty()) {
    for (uint8_t& b : image->m_Pixels) b = static_cast<uint8_t>(~b);
  } else {
    for (uint32_t& c : image->m_Palette) c = ~c & 0xFFFFFF;
  }
}

// An RGB record of a decoded bitmap (a compressed source the writer cannot
// pass through).
std::unique_ptr<ImageRecord> RecordFromBitmap(const CFX_DIBitmap& bitmap) {
  auto image = std::make_unique<ImageRecord>();
  image->m_nWidth = bitmap.GetWidth();
  image->m_nHeight = bitmap.GetHeight();
  image->m_nBits = 24;
  image->m_Pixels.resize(static_cast<size_t>(image->m_nWidth) * image->m_nHeight * 3);
  uint8_t* out = image->m_Pixels.data();
  for (int y = 0; y < image->m_nHeight; ++y) {
    for (int x = 0; x < image->m_nWidth; ++x) {
      const FX_ARGB c = bitmap.GetPixel(x, y);
      *out++ = static_cast<uint8_t>(c >> 16);
      *out++ = static_cast<uint8_t>(c >> 8);
      *out++ = static_cast<uint8_t>(c);
    }
  }
  return image;
}

std::unique_ptr<ImageRecord> DecodeCompressed(SURFOBJ* pso) {
  if (!pso->pvBits || pso->cjBits == 0) return nullptr;
  std::unique_ptr<CFX_DIBitmap> bitmap =
      FXCodec_DecodeImage(static_cast<const uint8_t*>(pso->pvBits), pso->cjBits);
  return bitmap ? RecordFromBitmap(*bitmap) : nullptr;
}

// The placement operators of an image on a device rectangle.
std::string Placement(CFXC_JobContext* job, const RECTL& dest, int objnum) {
  double x = dest.left, y = dest.bottom, r = dest.right, t = dest.top;
  DeviceToPage(job, x, y);
  DeviceToPage(job, r, t);
  return "q " + Stream(r - x) + " 0 0 " + Stream(t - y) + " " + Stream(x) + " " + Stream(y) +
         " cm /Im" + std::to_string(objnum) + " Do Q\n";
}

void ReportDropped(const char16_t* why) {
  platform::ddi::GetDriverUiSink()->ReportStatus(std::u16string(u"An image was left out: ") + why);
}

}  // namespace

std::unique_ptr<ImageRecord> CreateImageRecord(SURFOBJ* pso, XLATEOBJ* pxlo, const RECTL& srcRect) {
  if (!pso || !pso->pvScan0) return nullptr;
  RECTL src = srcRect;
  if (!ClipSource(pso, &src, nullptr)) return nullptr;
  auto image = std::make_unique<ImageRecord>();
  image->m_nWidth = src.right - src.left;
  image->m_nHeight = src.bottom - src.top;
  const uint8_t* scan0 = static_cast<const uint8_t*>(pso->pvScan0);
  auto row = [&](int i) { return scan0 + static_cast<ptrdiff_t>(src.top + i) * pso->lDelta; };
  switch (pso->iBitmapFormat) {
    case BMF_1BPP:
    case BMF_4BPP:
    case BMF_8BPP: {
      const int bits = pso->iBitmapFormat == BMF_1BPP ? 1 : pso->iBitmapFormat == BMF_4BPP ? 4 : 8;
      image->m_nBits = bits;
      const size_t maxEntries = size_t{1} << bits;
      if (pxlo && pxlo->pulXlate && pxlo->cEntries) {
        const size_t n = std::min<size_t>(pxlo->cEntries, maxEntries);
        image->m_Palette.assign(pxlo->pulXlate, pxlo->pulXlate + n);
      } else {
        // No translation table: a gray ramp over the index range.
        for (size_t i = 0; i < maxEntries; ++i) {
          const uint32_t g = static_cast<uint32_t>(i * 255 / (maxEntries - 1));
          image->m_Palette.push_back(g | (g << 8) | (g << 16));
        }
      }
      const size_t rowBytes = (static_cast<size_t>(bits) * image->m_nWidth + 7) / 8;
      image->m_Pixels.assign(rowBytes * image->m_nHeight, 0);
      for (int i = 0; i < image->m_nHeight; ++i) {
        const uint8_t* in = row(i);
        uint8_t* out = image->m_Pixels.data() + rowBytes * i;
        if (bits == 8) {
          std::memcpy(out, in + src.left, rowBytes);
          continue;
        }
        const int perByte = 8 / bits;
        const int mask = (1 << bits) - 1;
        for (int x = 0; x < image->m_nWidth; ++x) {
          const int sx = src.left + x;
          const int value = (in[sx / perByte] >> ((perByte - 1 - sx % perByte) * bits)) & mask;
          out[x / perByte] |= static_cast<uint8_t>(value << ((perByte - 1 - x % perByte) * bits));
        }
      }
      return image;
    }
    case BMF_16BPP:
    case BMF_24BPP:
    case BMF_32BPP: {
      const int bytes = pso->iBitmapFormat == BMF_16BPP ? 2 : pso->iBitmapFormat == BMF_24BPP ? 3 : 4;
      image->m_nBits = 24;
      image->m_Pixels.resize(static_cast<size_t>(image->m_nWidth) * image->m_nHeight * 3);
      uint8_t* out = image->m_Pixels.data();
      for (int i = 0; i < image->m_nHeight; ++i) {
        const uint8_t* in = row(i) + static_cast<size_t>(src.left) * bytes;
        for (int x = 0; x < image->m_nWidth; ++x, in += bytes) {
          ULONG value = 0;
          for (int b = 0; b < bytes; ++b) value |= static_cast<ULONG>(in[b]) << (8 * b);
          const ULONG c = XLATEOBJ_iXlate(pxlo, value);
          *out++ = static_cast<uint8_t>(c);
          *out++ = static_cast<uint8_t>(c >> 8);
          *out++ = static_cast<uint8_t>(c >> 16);
        }
      }
      return image;
    }
    default:
      return nullptr;
  }
}

std::string EncodeJpeg(const ImageRecord& image) {
  if (image.m_nBits != 24 || image.m_nWidth <= 0 || image.m_nHeight <= 0) return std::string();
  jpeg_compress_struct cinfo = {};
  JpegError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.pub.output_message = OnJpegMessage;
  // The output buffer grows as libjpeg needs it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::string result;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return std::string();
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.m_nWidth);
  cinfo.image_height = static_cast<JDIMENSION>(image.m_nHeight);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t pitch = static_cast<size_t>(image.m_nWidth) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW line = const_cast<JSAMPROW>(image.m_Pixels.data() + pitch * cinfo.next_scanline);
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  result.assign(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return result;
}

// Writes an image XObject once per job: the same dictionary and data drawn
// again (a logo or picture on many pages) reuses the object written first.
// Answers the object number and lists the image on the page.
static int StoreImageStream(CFXC_JobContext* job, CFXC_Stream* stream) {
  std::string key;
  SerializeObject(key, &stream->m_Dict);
  const std::string& data = stream->m_Data;
  const unsigned long crc =
      crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  char digest[64];
  std::snprintf(digest, sizeof(digest), "|%zu|%016zx|%08lx", data.size(),
                std::hash<std::string>()(data), crc);
  key += digest;
  int& objnum = job->m_WrittenImages[key];
  if (objnum == 0) {
    objnum = job->NextObjectNumber();
    job->WriteObject(objnum, stream);
  }
  if (std::find(job->m_PageImages.begin(), job->m_PageImages.end(), objnum) == job->m_PageImages.end())
    job->m_PageImages.push_back(objnum);
  return objnum;
}

int WriteImageXObject(CFXC_JobContext* job, ImageRecord* image) {
  CFXC_Stream stream;
  CFXC_Dictionary& dict = stream.m_Dict;
  SetLiteral(&dict, "/Type", "/XObject");
  SetLiteral(&dict, "/Subtype", "/Image");
  SetNumber(&dict, "/Width", image->m_nWidth);
  SetNumber(&dict, "/Height", image->m_nHeight);
  const bool palette = !image->m_Palette.empty();
  if (palette) {
    std::string cs = "[/Indexed " + std::to_string(job->m_nColorSpaceObjNum) + " 0 R " +
                     std::to_string(image->m_Palette.size() - 1) + " <";
    char hex[8];
    for (uint32_t c : image->m_Palette) {
      std::snprintf(hex, sizeof(hex), "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      cs += hex;
    }
    cs += "> ]";
    SetLiteral(&dict, "/ColorSpace", CFX_ByteString(cs));
    SetNumber(&dict, "/BitsPerComponent", image->m_nBits);
  } else {
    SetReference(&dict, "/ColorSpace", job->m_nColorSpaceObjNum);
    SetNumber(&dict, "/BitsPerComponent", 8);
  }
  std::string jpeg;
  if (job->m_bImageCompress && !palette) jpeg = EncodeJpeg(*image);
  if (!jpeg.empty()) {
    std::string z = DeflateBytes(jpeg);
    if (!z.empty() && z.size() + 20 < jpeg.size()) {
      stream.m_Data = std::move(z);
      SetLiteral(&dict, "/Filter", "[/FlateDecode /DCTDecode]");
    } else {
      stream.m_Data = std::move(jpeg);
      SetLiteral(&dict, "/Filter", "/DCTDecode");
    }
  } else {
    std::string z = DeflateBytes(image->m_Pixels.data(), image->m_Pixels.size());
    if (!z.empty() && z.size() < image->m_Pixels.size()) {
      stream.m_Data = std::move(z);
      SetLiteral(&dict, "/Filter", "/FlateDecode");
    } else {
      stream.m_Data.assign(image->m_Pixels.begin(), image->m_Pixels.end());
    }
  }
  image->m_nObjNum = StoreImageStream(job, &stream);
  return image->m_nObjNum;
}

void PlaceImage(CFXC_JobContext* job, ImageRecord* image, const RECTL& dest, std::string& stream) {
  FlushText(job);
  stream += Placement(job, dest, WriteImageXObject(job, image));
}

void DrawImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo, const RECTL& destRect,
               const RECTL& srcRect, BOOL bInvert) {
  if (!psoSrc) return;
  if (psoSrc->iBitmapFormat == BMF_JPEG) {
    FlushImageQueue(job);
    if (!bInvert) {
      DrawJpegImage(job, static_cast<const uint8_t*>(psoSrc->pvBits), psoSrc->cjBits, destRect);
      return;
    }
    std::unique_ptr<ImageRecord> image = DecodeCompressed(psoSrc);
    if (!image) return;
    Invert(image.get());
    PlaceImage(job, image.get(), destRect, job->GetPageContent());
    return;
  }
  if (psoSrc->iBitmapFormat == BMF_PNG) return;
  RECTL src = srcRect, dest = destRect;
  if (!ClipSource(psoSrc, &src, &dest)) return;
  std::unique_ptr<ImageRecord> image = CreateImageRecord(psoSrc, pxlo, src);
  if (!image) return;
  if (bInvert) Invert(image.get());
  if (image->m_Palette.empty()) {
    job->m_ImageQueue.push_back(std::move(image));
    job->m_QueueSrcRects.push_back(src);
    job->m_QueueDestRects.push_back(dest);
    if (job->m_ImageQueue.size() >= kQueueLimit) FlushImageQueue(job);
    return;
  }
  // Earlier queued images go first, so the drawing order holds.
  FlushImageQueue(job);
  PlaceImage(job, image.get(), dest, job->GetPageContent());
}

void DrawJpegImage(CFXC_JobContext* job, const uint8_t* data, size_t size, const RECTL& dest) {
  if (!data || size == 0) return;
  jpeg_decompress_struct cinfo = {};
  JpegError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.pub.output_message = OnJpegMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    ReportDropped(u"its JPEG data cannot be read.");
    return;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) longjmp(err.jump, 1);
  const int width = static_cast<int>(cinfo.image_width);
  const int height = static_cast<int>(cinfo.image_height);
  const bool gray = cinfo.out_color_space == JCS_GRAYSCALE;
  const int components = cinfo.num_components;
  jpeg_destroy_decompress(&cinfo);
  if (width <= 0 || height <= 0 || (components != 1 && components != 3)) {
    ReportDropped(u"its JPEG data has no gray or RGB pixels.");
    return;
  }

  CFXC_Stream stream;
  CFXC_Dictionary& dict = stream.m_Dict;
  SetLiteral(&dict, "/Type", "/XObject");
  SetLiteral(&dict, "/Subtype", "/Image");
  SetNumber(&dict, "/Width", width);
  SetNumber(&dict, "/Height", height);
  SetNumber(&dict, "/BitsPerComponent", 8);
  SetLiteral(&dict, "/Filter", "/DCTDecode");
  if (gray) {
    std::string cs = "[/Indexed " + std::to_string(job->m_nColorSpaceObjNum) + " 0 R 255 <";
    char hex[8];
    for (int i = 0; i < 256; ++i) {
      std::snprintf(hex, sizeof(hex), "%02X%02X%02X", i, i, i);
      cs += hex;
    }
    cs += "> ]";
    SetLiteral(&dict, "/ColorSpace", CFX_ByteString(cs));
  } else {
    SetReference(&dict, "/ColorSpace", job->m_nColorSpaceObjNum);
  }
  stream.m_Data.assign(reinterpret_cast<const char*>(data), size);
  const int objnum = StoreImageStream(job, &stream);
  FlushText(job);
  job->GetPageContent() += Placement(job, dest, objnum);
}

void DrawParallelogramImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                            const POINTL points[3], const RECTL& srcRect) {
  if (!psoSrc) return;
  double P[3][2] = {{double(points[0].x), double(points[0].y)},
                    {double(points[1].x), double(points[1].y)},
                    {double(points[2].x), double(points[2].y)}};
  std::unique_ptr<ImageRecord> image;
  if (psoSrc->iBitmapFormat == BMF_JPEG) {
    image = DecodeCompressed(psoSrc);
  } else if (psoSrc->iBitmapFormat != BMF_PNG) {
    RECTL src = srcRect;
    RECTL cut = srcRect;
    if (!ClipSource(psoSrc, &cut, nullptr)) return;
    if (cut.left != src.left || cut.top != src.top || cut.right != src.right ||
        cut.bottom != src.bottom) {
      // The corners move with the part of the source that stays.
      if (src.left > src.right) std::swap(src.left, src.right);
      if (src.top > src.bottom) std::swap(src.top, src.bottom);
      const double u0 = double(cut.left - src.left) / (src.right - src.left);
      const double u1 = double(cut.right - src.left) / (src.right - src.left);
      const double v0 = double(cut.top - src.top) / (src.bottom - src.top);
      const double v1 = double(cut.bottom - src.top) / (src.bottom - src.top);
      auto at = [&](double u, double v, double* out) {
        for (int k = 0; k < 2; ++k)
          out[k] = P[0][k] + u * (P[1][k] - P[0][k]) + v * (P[2][k] - P[0][k]);
      };
      double Q[3][2];
      at(u0, v0, Q[0]);
      at(u1, v0, Q[1]);
      at(u0, v1, Q[2]);
      std::memcpy(P, Q, sizeof(P));
    }
    image = CreateImageRecord(psoSrc, pxlo, cut);
  }
  if (!image) return;
  double X2 = P[2][0], Y2 = P[2][1], X0 = P[0][0], Y0 = P[0][1];
  double X3 = P[1][0] - P[0][0] + P[2][0], Y3 = P[1][1] - P[0][1] + P[2][1];
  DeviceToPage(job, X2, Y2);
  DeviceToPage(job, X0, Y0);
  DeviceToPage(job, X3, Y3);
  // A parallelogram without area has nothing to show. One turned by a
  // quarter (Y0 = Y2 or X3 = X2 with an area) has no shear form, whose
  // division would be by zero: its single matrix maps the unit square.
  const double area = (X3 - X2) * (Y0 - Y2) - (Y3 - Y2) * (X0 - X2);
  if (area == 0) return;
  FlushImageQueue(job);
  FlushText(job);
  WriteImageXObject(job, image.get());
  std::string& stream = job->GetPageContent();
  if (Y0 != Y2 && X3 != X2) {
    stream += "q " + Stream(X3 - X2) + " 0 0 " + Stream(Y0 - Y2) + " " + Stream(X2) + " " +
              Stream(Y2) + " cm 1 " + Stream((Y3 - Y2) / (Y0 - Y2)) + " " +
              Stream((X0 - X2) / (X3 - X2)) + " 1 0 0 cm ";
  } else {
    stream += "q " + Stream(X3 - X2) + " " + Stream(Y3 - Y2) + " " + Stream(X0 - X2) + " " +
              Stream(Y0 - Y2) + " " + Stream(X2) + " " + Stream(Y2) + " cm ";
  }
  stream += "/Im" + std::to_string(image->m_nObjNum) + " Do Q\n";
}

void FlushImageQueue(CFXC_JobContext* job) {
  if (job->m_ImageQueue.empty()) return;
  if (job->m_ImageQueue.size() >= kQueueLimit && job->m_bMergeImages) {
    RECTL box = job->m_QueueDestRects.front();
    for (const RECTL& r : job->m_QueueDestRects) box = Union(box, r);
    MergeQueuedImages(job, box);
  } else {
    for (size_t i = 0; i < job->m_ImageQueue.size(); ++i)
      PlaceImage(job, job->m_ImageQueue[i].get(), job->m_QueueDestRects[i],
                 job->GetPageContent());
  }
  job->m_ImageQueue.clear();
  job->m_QueueSrcRects.clear();
  job->m_QueueDestRects.clear();
}

void MergeQueuedImages(CFXC_JobContext* job, const RECTL& box) {
  const int W = box.right - box.left, H = box.bottom - box.top;
  if (W <= 0 || H <= 0) return;
  platform::HDC screen = platform::GetDC(nullptr);
  platform::HDC memory = platform::CreateCompatibleDC(screen);
  platform::HBITMAP bitmap = platform::CreateCompatibleBitmap(screen, W, H);
  platform::HBRUSH brush = platform::CreateSolidBrush(0xFFFFFF);
  platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, 1, 0xFFFFFF);
  const platform::HGDIOBJ oldBitmap = platform::SelectObject(memory, bitmap);
  const platform::HGDIOBJ oldBrush = platform::SelectObject(memory, brush);
  const platform::HGDIOBJ oldPen = platform::SelectObject(memory, pen);
  platform::Rectangle(memory, 0, 0, W, H);
  for (size_t i = 0; i < job->m_ImageQueue.size(); ++i) {
    const ImageRecord& image = *job->m_ImageQueue[i];
    const RECTL& dest = job->m_QueueDestRects[i];
    const size_t pitch = (static_cast<size_t>(image.m_nWidth) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> rows(pitch * image.m_nHeight);
    for (int y = 0; y < image.m_nHeight; ++y)
      std::memcpy(rows.data() + pitch * y, image.m_Pixels.data() + size_t(image.m_nWidth) * 3 * y,
                  size_t(image.m_nWidth) * 3);
    platform::BITMAPINFO info = {};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = image.m_nWidth;
    info.bmiHeader.biHeight = -image.m_nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = platform::BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<uint32_t>(rows.size());
    platform::StretchDIBits(memory, dest.left - box.left, dest.top - box.top, dest.right - dest.left,
                  dest.bottom - dest.top, 0, 0, image.m_nWidth, image.m_nHeight, rows.data(),
                  &info, platform::DIB_RGB_COLORS, platform::SRCCOPY_ROP);
  }
  platform::BITMAPINFO info = {};
  info.bmiHeader.biSize = 40;
  platform::GetDIBits(memory, bitmap, 0, H, nullptr, &info, platform::DIB_RGB_COLORS);
  info.bmiHeader.biHeight = -H;
  std::vector<uint8_t> bits(info.bmiHeader.biSizeImage);
  const int got = platform::GetDIBits(memory, bitmap, 0, H, bits.data(), &info, platform::DIB_RGB_COLORS);
  platform::SelectObject(memory, oldPen);
  platform::SelectObject(memory, oldBrush);
  platform::SelectObject(memory, oldBitmap);
  platform::DeleteObject(bitmap);
  platform::DeleteObject(brush);
  platform::DeleteObject(pen);
  platform::DeleteDC(memory);
  platform::ReleaseDC(nullptr, screen);
  if (got != H) return;

  ImageRecord merged;
  merged.m_nWidth = W;
  merged.m_nHeight = H;
  merged.m_nBits = 24;
  merged.m_Pixels.resize(static_cast<size_t>(W) * H * 3);
  const size_t pitch = (static_cast<size_t>(W) * 3 + 3) / 4 * 4;
  for (int y = 0; y < H; ++y)
    std::memcpy(merged.m_Pixels.data() + size_t(W) * 3 * y, bits.data() + pitch * y, size_t(W) * 3);

  FlushText(job);
  std::vector<RECTL> clip = job->m_QueueDestRects;
  for (RECTL& r : clip) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
  }
  NormalizeRectList(clip);
  std::string& stream = job->GetPageContent();
  stream += "q\n";
  for (const RECTL& r : clip) {
    double x = r.left, y = r.bottom, rr = r.right, t = r.top;
    DeviceToPage(job, x, y);
    DeviceToPage(job, rr, t);
    stream += Stream(x) + " " + Stream(y) + " " + Stream(rr - x) + " " + Stream(t - y) + " re\n";
  }
  stream += "W n\n";
  WriteImageXObject(job, &merged);
  double x = box.left, y = box.bottom, r = box.right, t = box.top;
  DeviceToPage(job, x, y);
  DeviceToPage(job, r, t);
  stream += Stream(r - x) + " 0 0 " + Stream(t - y) + " " + Stream(x) + " " + Stream(y) +
            " cm\n/Im" + std::to_string(merged.m_nObjNum) + " Do Q\n";
}

void AddDirtyRect(CFXC_JobContext* job, const RECTL& rect) {
  RECTL r = rect;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min(r.right, job->m_nPageWidth);
  r.bottom = std::min(r.bottom, job->m_nPageHeight);
  if (r.left < r.right && r.top < r.bottom) job->m_DirtyRects.push_back(r);
}

void AddDirtyLine(CFXC_JobContext* job, LONG x1, LONG y1, LONG x2, LONG y2) {
  AddDirtyRect(job, RECTL{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

void NormalizeRectList(std::vector<RECTL>& rects) {
  if (rects.size() <= 1) return;
  RECTL box = rects.front();
  for (const RECTL& r : rects) box = Union(box, r);
  if (rects.size() > kRectLimit) {
    rects.assign(1, box);
    return;
  }
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (width <= 0 || height <= 0) return;
  const size_t pitch = (static_cast<size_t>(width) + 7) / 8;
  std::vector<uint8_t> mask(pitch * height, 0);
  for (const RECTL& r : rects) {
    for (LONG y = std::max(r.top, box.top); y < std::min(r.bottom, box.bottom); ++y) {
      uint8_t* row = mask.data() + pitch * (y - box.top);
      for (LONG x = std::max(r.left, box.left); x < std::min(r.right, box.right); ++x) {
        const LONG bit = x - box.left;
        row[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
      }
    }
  }
  std::vector<RECTL> bands;
  int top = 0;
  while (top < height) {
    const uint8_t* row = mask.data() + pitch * top;
    int bottom = top + 1;
    while (bottom < height && std::memcmp(row, mask.data() + pitch * bottom, pitch) == 0) ++bottom;
    for (int x = 0; x < width;) {
      if (!(row[x / 8] & (0x80 >> (x % 8)))) {
        ++x;
        continue;
      }
      int end = x;
      while (end < width && (row[end / 8] & (0x80 >> (end % 8)))) ++end;
      bands.push_back(RECTL{box.left + x, box.top + top, box.left + end, box.top + bottom});
      x = end;
    }
    top = bottom;
  }
  if (bands.size() <= rects.size()) rects = std::move(bands);
}

void CaptureSurfaceRect(CFXC_JobContext* job, SURFOBJ* pso, const RECTL& rect) {
  if (!pso || !pso->pvScan0 || pso->iBitmapFormat != BMF_24BPP) return;
  RECTL r = rect;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min(r.right, pso->sizlBitmap.cx);
  r.bottom = std::min(r.bottom, pso->sizlBitmap.cy);
  if (r.left >= r.right || r.top >= r.bottom) return;
  ImageRecord image;
  image.m_nWidth = r.right - r.left;
  image.m_nHeight = r.bottom - r.top;
  image.m_nBits = 24;
  const size_t rowBytes = static_cast<size_t>(image.m_nWidth) * 3;
  image.m_Pixels.resize(rowBytes * image.m_nHeight);
  const uint8_t* scan0 = static_cast<const uint8_t*>(pso->pvScan0);
  for (int i = 0; i < image.m_nHeight; ++i)
    std::memcpy(image.m_Pixels.data() + rowBytes * i,
                scan0 + static_cast<ptrdiff_t>(r.top + i) * pso->lDelta + r.left * 3, rowBytes);
  FlushText(job);
  job->GetPageContent() += Placement(job, r, WriteImageXObject(job, &image));
}
