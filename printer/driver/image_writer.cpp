// Images of the page: image XObjects, their placement, the queue of RGB
// images, the merge of long runs of them, and the capture of what the
// engine drew in GDI punt mode.

#include "printer/driver/image_writer.h"

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec.h"
#include "engine/graphics/fx_codec_jpx.h"
#include "platform/ddi/driver_ui.h"
#include "platform/ddi/engine_services.h"
#include "platform/ddi/gdi_dc.h"
#include "printer/driver/CFXC_JobContext.h"
#include "printer/driver/CFXC_Object.h"
#include "printer/driver/path_writer.h"
#include "printer/driver/pdf_encoders.h"
#include "printer/driver/png_reader.h"
#include "printer/driver/text_writer.h"

namespace {

// Queued images are merged (or flushed) at this count.
constexpr size_t kQueueLimit = 500;
// Above this many dirty rectangles only their bounding box is captured.
constexpr size_t kRectLimit = 500;
// Samples of pictures from lossy data up to this size are also tried
// lossless, which a drawing takes less room as.
constexpr size_t kSmallPictureBytes = 1 << 20;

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
    // In double, and back into a LONG clamped: the rectangles may span the
    // whole coordinate range.
    const double sw = double(s.right) - s.left, sh = double(s.bottom) - s.top;
    const double dw = double(dest->right) - dest->left, dh = double(dest->bottom) - dest->top;
    const RECTL d = *dest;
    auto at = [](LONG from, double offset) {
      return static_cast<LONG>(std::clamp(from + std::trunc(offset), double(INT32_MIN), double(INT32_MAX)));
    };
    dest->left = at(d.left, (double(cut.left) - s.left) * dw / sw);
    dest->right = at(d.left, (double(cut.right) - s.left) * dw / sw);
    dest->top = at(d.top, (double(cut.top) - s.top) * dh / sh);
    dest->bottom = at(d.top, (double(cut.bottom) - s.top) * dh / sh);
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

// The samples of JPEG 2000 data as a record of its own kind: gray, RGB, or
// CMYK for four components without channels of their own (an opacity); null
// for other data. Written as other pictures from lossy data are: JPEG where
// the settings allow it.
std::unique_ptr<ImageRecord> DecodeJpxSamples(const uint8_t* data, size_t size) {
  FXCodec_JpxInfo info;
  if (!FXCodec_JpxReadHeader(data, size, &info) || info.channels || info.palette ||
      (info.components != 1 && info.components != 3 && info.components != 4))
    return nullptr;
  FXCodec_JpxSamples decoded;
  if (!FXCodec_JpxDecodeSamples(data, size, &decoded) || decoded.components != info.components) return nullptr;
  auto image = std::make_unique<ImageRecord>();
  image->m_nWidth = decoded.width;
  image->m_nHeight = decoded.height;
  image->m_nComponents = decoded.components;
  image->m_nBits = decoded.components == 1 ? 8 : 24;
  image->m_bLossySource = true;
  image->m_Pixels = std::move(decoded.samples);
  return image;
}

std::unique_ptr<ImageRecord> DecodeCompressed(SURFOBJ* pso) {
  if (!pso->pvBits || pso->cjBits == 0) return nullptr;
  const uint8_t* data = static_cast<const uint8_t*>(pso->pvBits);
  if (pso->iBitmapFormat == BMF_JPX) {
    if (std::unique_ptr<ImageRecord> image = DecodeJpxSamples(data, pso->cjBits)) return image;
  }
  std::unique_ptr<CFX_DIBitmap> bitmap = FXCodec_DecodeImage(data, pso->cjBits);
  if (!bitmap) return nullptr;
  return RecordFromBitmap(*bitmap);
}

// The placement operators of an image on a device rectangle.
std::string Placement(CFXC_JobContext* job, const RECTL& dest, int objnum) {
  // A picture the spooler placed on a parallelogram: the unit square's
  // lower-left corner on the picture's lower-left one, its sides along the
  // picture's.
  if (auto placed = job->m_PlacedDests.find({dest.left, dest.top, dest.right, dest.bottom});
      placed != job->m_PlacedDests.end()) {
    const std::array<double, 6>& c = placed->second;
    double ulx = c[0], uly = c[1], urx = c[2], ury = c[3], llx = c[4], lly = c[5];
    double lrx = urx + llx - ulx, lry = ury + lly - uly;
    DeviceToPage(job, ulx, uly);
    DeviceToPage(job, llx, lly);
    DeviceToPage(job, lrx, lry);
    return "q " + Stream(lrx - llx) + " " + Stream(lry - lly) + " " + Stream(ulx - llx) + " " +
           Stream(uly - lly) + " " + Stream(llx) + " " + Stream(lly) + " cm /Im" + std::to_string(objnum) +
           " Do Q\n";
  }
  double x = dest.left, y = dest.bottom, r = dest.right, t = dest.top;
  // A picture whose edges the spooler gave within their pixels goes there.
  if (auto exact = job->m_ExactDests.find({dest.left, dest.top, dest.right, dest.bottom});
      exact != job->m_ExactDests.end()) {
    x = exact->second[0];
    t = exact->second[1];
    r = exact->second[2];
    y = exact->second[3];
  }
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
    case BMF_32BPP:
      if (pxlo && (pxlo->flXlate & XO_FROM_CMYK)) {
        // CMYK pixels stay CMYK, in the profile they come with.
        image->m_nComponents = 4;
        image->m_Pixels.resize(static_cast<size_t>(image->m_nWidth) * image->m_nHeight * 4);
        for (int i = 0; i < image->m_nHeight; ++i)
          std::memcpy(image->m_Pixels.data() + static_cast<size_t>(i) * image->m_nWidth * 4,
                      row(i) + static_cast<size_t>(src.left) * 4, static_cast<size_t>(image->m_nWidth) * 4);
        const ULONG size = XLATEOBJ_cGetSourceProfile(pxlo, 0, nullptr);
        if (size) {
          image->m_Profile.resize(size);
          XLATEOBJ_cGetSourceProfile(pxlo, size, image->m_Profile.data());
        }
        return image;
      }
      [[fallthrough]];
    case BMF_16BPP:
    case BMF_24BPP: {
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
  // RGB; gray and CMYK samples too (CMYK stored inverted, as Adobe's
  // CMYK JPEGs are, with their Adobe marker).
  const int components = image.m_nComponents;
  if (!image.m_Palette.empty() || image.m_nBitsPerComponent != 8 || image.m_nWidth <= 0 || image.m_nHeight <= 0 ||
      (components == 3 && image.m_nBits != 24) || (components != 1 && components != 3 && components != 4) ||
      image.m_Pixels.size() < static_cast<size_t>(image.m_nWidth) * image.m_nHeight * components)
    return std::string();
  jpeg_compress_struct cinfo = {};
  JpegError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.pub.output_message = OnJpegMessage;
  // The output buffer grows as libjpeg needs it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::string result;
  const size_t pitch = static_cast<size_t>(image.m_nWidth) * components;
  std::vector<uint8_t> inverted(components == 4 ? pitch : 0);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return std::string();
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.m_nWidth);
  cinfo.image_height = static_cast<JDIMENSION>(image.m_nHeight);
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  if (components == 4) cinfo.write_Adobe_marker = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t* row = image.m_Pixels.data() + pitch * cinfo.next_scanline;
    JSAMPROW line = const_cast<JSAMPROW>(row);
    if (components == 4) {
      for (size_t i = 0; i < pitch; ++i) inverted[i] = static_cast<uint8_t>(255 - row[i]);
      line = inverted.data();
    }
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  result.assign(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return result;
}

// Writes a stream once per job: the same dictionary and data written again
// (a logo or picture on many pages, a colour profile of many pictures)
// reuse the object written first. Answers the object number; images are
// listed on the page.
static int StoreStream(CFXC_JobContext* job, CFXC_Stream* stream, bool image) {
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
  if (image && std::find(job->m_PageImages.begin(), job->m_PageImages.end(), objnum) ==
                   job->m_PageImages.end())
    job->m_PageImages.push_back(objnum);
  return objnum;
}

static int StoreImageStream(CFXC_JobContext* job, CFXC_Stream* stream) {
  return StoreStream(job, stream, true);
}

namespace {

// A number of a colour space dictionary: up to five decimals, no trailing
// zeros.
std::string SpaceNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.5f", v);
  std::string t = text;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

// [/ICCBased n 0 R] of a profile (written once per job) for pictures of
// `components` samples; empty when the profile is not one for them.
std::string ProfileSpace(CFXC_JobContext* job, const std::string& profile, int components) {
  // The profile's colour space signature (bytes 16..19) must match.
  if (profile.size() < 132) return std::string();
  const std::string space = profile.substr(16, 4);
  const bool fits = (components == 1 && space == "GRAY") || (components == 3 && space == "RGB ") ||
                    (components == 4 && space == "CMYK");
  if (!fits) return std::string();
  CFXC_Stream stream;
  SetNumber(&stream.m_Dict, "/N", components);
  SetLiteral(&stream.m_Dict, "/Alternate",
             components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK");
  std::string z = DeflateBytes(profile);
  if (!z.empty() && z.size() < profile.size()) {
    stream.m_Data = std::move(z);
    SetLiteral(&stream.m_Dict, "/Filter", "/FlateDecode");
  } else {
    stream.m_Data = profile;
  }
  return "[/ICCBased " + std::to_string(StoreStream(job, &stream, false)) + " 0 R]";
}

// A calibrated colour space (CalGray or CalRGB) from the chromaticities of
// white and the primaries and the gamma of a PNG file: the primaries scaled
// so that full intensity is the white point (luminance 1).
std::string CalibratedSpace(const PngFile& png) {
  const double* c = png.chromaticities;
  if (c[1] <= 0 || png.fileGamma <= 0) return std::string();
  const double white[3] = {c[0] / c[1], 1, (1 - c[0] - c[1]) / c[1]};
  const std::string gamma = SpaceNumber(1 / png.fileGamma);
  std::string whiteText = "[" + SpaceNumber(white[0]) + " 1 " + SpaceNumber(white[2]) + "]";
  if (png.colorType == 0 || png.colorType == 4)
    return "[/CalGray << /WhitePoint " + whiteText + " /Gamma " + gamma + " >>]";
  double m[3][3];  // columns: the primaries' XYZ for luminance 1
  for (int p = 0; p < 3; ++p) {
    const double x = c[2 + 2 * p], y = c[3 + 2 * p];
    if (y <= 0) return std::string();
    m[0][p] = x / y;
    m[1][p] = 1;
    m[2][p] = (1 - x - y) / y;
  }
  // Scale factors s with m * s = white (Cramer's rule).
  auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  if (std::fabs(d) < 1e-12) return std::string();
  double s[3];
  for (int p = 0; p < 3; ++p) {
    double t[3][3];
    std::memcpy(t, m, sizeof(t));
    for (int r = 0; r < 3; ++r) t[r][p] = white[r];
    s[p] = det(t) / d;
  }
  std::string matrix;
  for (int p = 0; p < 3; ++p) {
    for (int r = 0; r < 3; ++r) matrix += (matrix.empty() ? "" : " ") + SpaceNumber(m[r][p] * s[p]);
  }
  return "[/CalRGB << /WhitePoint " + whiteText + " /Gamma [" + gamma + " " + gamma + " " + gamma +
         "] /Matrix [" + matrix + "] >>]";
}

// The colour space of a PNG file's colour samples (a palette's base space):
// its profile, its calibration, else the device space of its samples (the
// job's RGB space for colour). PDF/A-1b files get the RGB space for gray too
// (their palette is then a gray ramp).
std::string PngColorSpace(CFXC_JobContext* job, const PngFile& png) {
  const int components = png.colorType == 0 || png.colorType == 4 ? 1 : 3;
  std::string space;
  if (!png.iccProfile.empty()) space = ProfileSpace(job, png.iccProfile, components);
  if (space.empty() && png.hasChromaticities && !png.srgb) space = CalibratedSpace(png);
  if (space.empty() && components == 1 && !job->m_bPDFA1B) space = "/DeviceGray";
  return space;
}

}  // namespace

// Whether a picture's samples compressed as PNG rows (`filtered` bytes, and
// the decode parameters that say so) are smaller than compressed as they
// are: found in full for a small picture, else on a band of rows from its
// middle.
bool FiltersPay(const std::vector<uint8_t>& samples, int width, int height, int colors,
                size_t filtered) {
  constexpr size_t kBand = 32 * 1024;
  constexpr size_t kParameters = 72;
  const size_t stride = static_cast<size_t>(width) * colors;
  if (samples.size() <= 2 * kBand || stride == 0)
    return filtered + kParameters < DeflateBytes(samples.data(), samples.size()).size();
  const int rows = static_cast<int>(std::max<size_t>(2, kBand / stride));
  if (rows >= height) return true;
  const uint8_t* band = samples.data() + stride * ((height - rows) / 2);
  const std::string plain = DeflateBytes(band, stride * rows);
  const std::string png = DeflatePngRows(band, stride * rows, width, rows, colors);
  return png.empty() || plain.empty() || png.size() < plain.size();
}

static int SoftMaskXObject(CFXC_JobContext* job, int width, int height, const std::vector<uint8_t>& alpha,
                           const std::vector<double>& matte) {
  CFXC_Stream mask;
  if (!matte.empty()) {
    std::string text = "[";
    for (double v : matte) text += (text.size() > 1 ? " " : "") + std::string(FormatNumber(v).AsStringView());
    SetLiteral(&mask.m_Dict, "/Matte", CFX_ByteString(text + "]"));
  }
  SetLiteral(&mask.m_Dict, "/Type", "/XObject");
  SetLiteral(&mask.m_Dict, "/Subtype", "/Image");
  SetNumber(&mask.m_Dict, "/Width", width);
  SetNumber(&mask.m_Dict, "/Height", height);
  SetLiteral(&mask.m_Dict, "/ColorSpace", "/DeviceGray");
  SetNumber(&mask.m_Dict, "/BitsPerComponent", 8);
  std::string z = DeflatePngRows(alpha.data(), alpha.size(), width, height, 1);
  if (!z.empty() && !FiltersPay(alpha, width, height, 1, z.size())) z.clear();
  const bool predicted = !z.empty();
  if (!predicted) z = DeflateBytes(alpha.data(), alpha.size());
  if (!z.empty() && z.size() < alpha.size()) {
    mask.m_Data = std::move(z);
    SetLiteral(&mask.m_Dict, "/Filter", "/FlateDecode");
    if (predicted)
      SetLiteral(&mask.m_Dict, "/DecodeParms",
                 CFX_ByteString("<< /Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns " +
                                std::to_string(width) + " >>"));
  } else {
    mask.m_Data.assign(alpha.begin(), alpha.end());
  }
  return StoreStream(job, &mask, false);
}

int WriteGrayImageXObject(CFXC_JobContext* job, int width, int height, const std::vector<uint8_t>& values) {
  ImageRecord image;
  image.m_nWidth = width;
  image.m_nHeight = height;
  image.m_nBits = 8;
  image.m_nComponents = 1;
  image.m_nBitsPerComponent = 8;
  image.m_ColorSpace = "/DeviceGray";
  image.m_bLossless = true;
  image.m_Pixels = values;
  return WriteImageXObject(job, &image);
}

int WriteImageXObject(CFXC_JobContext* job, ImageRecord* image) {
  CFXC_Stream stream;
  CFXC_Dictionary& dict = stream.m_Dict;
  SetLiteral(&dict, "/Type", "/XObject");
  SetLiteral(&dict, "/Subtype", "/Image");
  SetNumber(&dict, "/Width", image->m_nWidth);
  SetNumber(&dict, "/Height", image->m_nHeight);
  const bool palette = !image->m_Palette.empty();
  const std::string rgb = std::to_string(job->m_nColorSpaceObjNum) + " 0 R";
  if (image->m_bStencil) {
    SetLiteral(&dict, "/ImageMask", "true");
    if (image->m_nStencilPaint) SetLiteral(&dict, "/Decode", "[1 0]");
  } else if (palette) {
    const std::string base = image->m_ColorSpace.empty() ? rgb : image->m_ColorSpace;
    std::string cs = "[/Indexed " + base + " " + std::to_string(image->m_Palette.size() - 1) + " <";
    char hex[8];
    for (uint32_t c : image->m_Palette) {
      std::snprintf(hex, sizeof(hex), "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      cs += hex;
    }
    cs += "> ]";
    SetLiteral(&dict, "/ColorSpace", CFX_ByteString(cs));
    SetNumber(&dict, "/BitsPerComponent", image->m_nBits);
  } else {
    if (image->m_nComponents == 4 && job->m_bPDFA1B) {
      // PDF/A-1b keeps every colour in the RGB space: the inks taken away
      // from white.
      std::vector<uint8_t> rgbPixels;
      rgbPixels.reserve(image->m_Pixels.size() / 4 * 3);
      for (size_t p = 0; p + 3 < image->m_Pixels.size(); p += 4) {
        const int k = image->m_Pixels[p + 3];
        for (int i = 0; i < 3; ++i)
          rgbPixels.push_back(static_cast<uint8_t>((255 - image->m_Pixels[p + i]) * (255 - k) / 255));
      }
      image->m_Pixels = std::move(rgbPixels);
      image->m_nComponents = 3;
      image->m_Profile.clear();
      image->m_ColorSpace.clear();
    }
    std::string cs = image->m_ColorSpace;
    if (cs.empty() && !image->m_Profile.empty())
      cs = ProfileSpace(job, image->m_Profile, image->m_nComponents);
    if (cs.empty())
      cs = image->m_nComponents == 1 ? "/DeviceGray" : image->m_nComponents == 4 ? "/DeviceCMYK" : rgb;
    SetLiteral(&dict, "/ColorSpace", CFX_ByteString(cs));
    SetNumber(&dict, "/BitsPerComponent", image->m_nBitsPerComponent);
  }
  // RGB pictures go as JPEG where the settings allow lossy compression;
  // gray and CMYK ones too when they came from lossy data.
  std::string jpeg;
  if (job->m_bImageCompress && !palette && !image->m_bLossless && image->m_Deflated.empty() &&
      !image->m_bStencil &&
      (image->m_nComponents == 3 || (image->m_bLossySource && image->m_nComponents != 2)))
    jpeg = EncodeJpeg(*image);
  // A small picture decoded from lossy data that is no photograph (a
  // drawing, few colours) may take less lossless.
  if (!jpeg.empty() && image->m_bLossySource && image->m_Pixels.size() <= kSmallPictureBytes) {
    std::string z = DeflateBytes(image->m_Pixels.data(), image->m_Pixels.size());
    if (!z.empty() && z.size() < jpeg.size()) jpeg.clear();
  }
  if (!image->m_Deflated.empty()) {
    // PNG rows: the predictor of each row leads it.
    stream.m_Data = image->m_Deflated;
    SetLiteral(&dict, "/Filter", "/FlateDecode");
    const int colors = palette ? 1 : image->m_nComponents;
    const int bits = palette ? image->m_nBits : image->m_nBitsPerComponent;
    SetLiteral(&dict, "/DecodeParms",
               CFX_ByteString("<< /Predictor 15 /Colors " + std::to_string(colors) +
                              " /BitsPerComponent " + std::to_string(bits) + " /Columns " +
                              std::to_string(image->m_nWidth) + " >>"));
  } else if (!jpeg.empty()) {
    std::string z = DeflateBytes(jpeg);
    if (!z.empty() && z.size() + 20 < jpeg.size()) {
      stream.m_Data = std::move(z);
      SetLiteral(&dict, "/Filter", "[/FlateDecode /DCTDecode]");
    } else {
      stream.m_Data = std::move(jpeg);
      SetLiteral(&dict, "/Filter", "/DCTDecode");
    }
    if (image->m_nComponents == 4) SetLiteral(&dict, "/Decode", "[1 0 1 0 1 0 1 0]");
  } else {
    // 8-bit colours go as PNG rows, whose filters leave smooth pictures
    // far smaller than their samples alone; a small picture goes in the
    // smaller of that and its samples compressed as they are.
    const bool rows = !palette && !image->m_bStencil && image->m_nBitsPerComponent == 8;
    std::string z = rows ? DeflatePngRows(image->m_Pixels.data(), image->m_Pixels.size(),
                                          image->m_nWidth, image->m_nHeight, image->m_nComponents)
                         : std::string();
    if (!z.empty() && !FiltersPay(image->m_Pixels, image->m_nWidth, image->m_nHeight,
                                  image->m_nComponents, z.size()))
      z.clear();
    if (!z.empty() && z.size() < image->m_Pixels.size()) {
      stream.m_Data = std::move(z);
      SetLiteral(&dict, "/Filter", "/FlateDecode");
      SetLiteral(&dict, "/DecodeParms",
                 CFX_ByteString("<< /Predictor 15 /Colors " + std::to_string(image->m_nComponents) +
                                " /BitsPerComponent 8 /Columns " + std::to_string(image->m_nWidth) +
                                " >>"));
    } else {
      z = DeflateBytes(image->m_Pixels.data(), image->m_Pixels.size());
      if (!z.empty() && z.size() < image->m_Pixels.size()) {
        stream.m_Data = std::move(z);
        SetLiteral(&dict, "/Filter", "/FlateDecode");
      } else {
        stream.m_Data.assign(image->m_Pixels.begin(), image->m_Pixels.end());
      }
    }
  }
  if (!image->m_Alpha.empty())
    SetReference(&dict, "/SMask", SoftMaskXObject(job, image->m_nWidth, image->m_nHeight, image->m_Alpha, {}));
  if (image->m_bInterpolate) SetLiteral(&dict, "/Interpolate", "true");
  image->m_nObjNum = StoreImageStream(job, &stream);
  return image->m_nObjNum;
}

void PlaceImage(CFXC_JobContext* job, ImageRecord* image, const RECTL& dest, std::string& stream) {
  FlushText(job);
  stream += Placement(job, dest, WriteImageXObject(job, image));
}

std::unique_ptr<ImageRecord> CreatePngImageRecord(CFXC_JobContext* job, const uint8_t* data,
                                                  size_t size, bool bDecode) {
  PngFile png;
  if (!ParsePngFile(data, size, &png)) return nullptr;
  const bool gray = png.colorType == 0 || png.colorType == 4;
  const bool indexed = png.colorType == 3;
  const bool alphaChannel = png.colorType == 4 || png.colorType == 6;
  const bool alpha = alphaChannel || !png.transparency.empty();
  auto image = std::make_unique<ImageRecord>();
  image->m_nWidth = png.width;
  image->m_nHeight = png.height;
  image->m_bLossless = true;
  image->m_ColorSpace = PngColorSpace(job, png);
  const int depth = std::min(png.bitDepth, 8);
  if (indexed) {
    for (size_t i = 0; i + 2 < png.palette.size() && i / 3 < (size_t{1} << depth); i += 3)
      image->m_Palette.push_back(png.palette[i] | (png.palette[i + 1] << 8) |
                                 (uint32_t{png.palette[i + 2]} << 16));
    image->m_nBits = depth;
  } else {
    image->m_nComponents = gray ? 1 : 3;
    image->m_nBitsPerComponent = depth;
    if (gray && image->m_ColorSpace.empty()) {
      // No gray space of its own (PDF/A-1b): a gray ramp over the RGB space.
      for (uint32_t i = 0, n = 1u << depth; i < n; ++i) {
        const uint32_t v = i * 255 / (n - 1);
        image->m_Palette.push_back(v | (v << 8) | (v << 16));
      }
      image->m_nBits = depth;
    }
  }
  if (!bDecode && !alpha && !png.interlaced && png.bitDepth <= 8) {
    image->m_Deflated = std::move(png.deflated);
    return image;
  }
  std::vector<uint8_t> rows;
  if (!InflatePngRows(png, &rows)) {
    // Interlaced (or damaged) data: the engine's decoder gives RGB.
    std::unique_ptr<CFX_DIBitmap> bitmap = FXCodec_DecodeImage(data, size);
    if (!bitmap) return nullptr;
    std::unique_ptr<ImageRecord> rgb = RecordFromBitmap(*bitmap);
    rgb->m_bLossless = true;
    if (bitmap->HasAlpha()) {
      rgb->m_Alpha.resize(static_cast<size_t>(rgb->m_nWidth) * rgb->m_nHeight);
      for (int y = 0; y < rgb->m_nHeight; ++y)
        for (int x = 0; x < rgb->m_nWidth; ++x)
          rgb->m_Alpha[static_cast<size_t>(y) * rgb->m_nWidth + x] =
              static_cast<uint8_t>(bitmap->GetPixel(x, y) >> 24);
    }
    return rgb;
  }
  // Sample i of a row at the file's depth (16-bit samples as their high byte).
  const size_t stride = png.Stride();
  auto sample = [&](const uint8_t* row, size_t i) -> int {
    switch (png.bitDepth) {
      case 16: return row[2 * i];
      case 8: return row[i];
      default: {
        const size_t bit = i * png.bitDepth;
        return (row[bit / 8] >> (8 - png.bitDepth - bit % 8)) & ((1 << png.bitDepth) - 1);
      }
    }
  };
  auto sample16 = [&](const uint8_t* row, size_t i) -> int {
    return png.bitDepth == 16 ? (row[2 * i] << 8) | row[2 * i + 1] : sample(row, i);
  };
  const int samples = png.Samples();
  const int colors = samples - (alphaChannel ? 1 : 0);
  const size_t pixels = static_cast<size_t>(png.width) * png.height;
  if (alpha) image->m_Alpha.assign(pixels, 255);
  const bool repack = alphaChannel || png.bitDepth == 16;
  if (repack) {
    image->m_Pixels.resize(pixels * colors);
  } else {
    image->m_Pixels = rows;
  }
  auto trns = [&](int k) {
    return k * 2 + 1 < static_cast<int>(png.transparency.size())
               ? (png.transparency[2 * k] << 8) | png.transparency[2 * k + 1]
               : -1;
  };
  for (int y = 0; y < png.height; ++y) {
    const uint8_t* row = rows.data() + stride * y;
    for (int x = 0; x < png.width; ++x) {
      const size_t p = static_cast<size_t>(y) * png.width + x;
      if (repack) {
        for (int k = 0; k < colors; ++k)
          image->m_Pixels[p * colors + k] = static_cast<uint8_t>(sample(row, x * samples + k));
      }
      if (!alpha) continue;
      if (alphaChannel) {
        image->m_Alpha[p] = static_cast<uint8_t>(sample(row, x * samples + colors));
      } else if (indexed) {
        const size_t index = sample(row, x);
        if (index < png.transparency.size()) image->m_Alpha[p] = png.transparency[index];
      } else {
        bool match = true;
        for (int k = 0; k < colors && match; ++k) match = sample16(row, x * samples + k) == trns(k);
        if (match) image->m_Alpha[p] = 0;
      }
    }
  }
  if (alpha && std::all_of(image->m_Alpha.begin(), image->m_Alpha.end(),
                           [](uint8_t a) { return a == 255; }))
    image->m_Alpha.clear();
  return image;
}

static int JpxSurfaceXObject(CFXC_JobContext* job, SURFOBJ* pso, bool interpolate);

void DrawImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo, const RECTL& destRect,
               const RECTL& srcRect, BOOL bInvert, bool interpolate) {
  if (!psoSrc) return;
  if (psoSrc->iBitmapFormat == BMF_JPEG || psoSrc->iBitmapFormat == BMF_JPX) {
    FlushImageQueue(job);
    if (!bInvert && psoSrc->iBitmapFormat == BMF_JPEG) {
      DrawJpegImage(job, static_cast<const uint8_t*>(psoSrc->pvBits), psoSrc->cjBits, destRect,
                    interpolate);
      return;
    }
    if (!bInvert) {
      // The whole picture, like a JPEG source.
      const int objnum = JpxSurfaceXObject(job, psoSrc, interpolate);
      if (!objnum) return;
      FlushText(job);
      job->GetPageContent() += Placement(job, destRect, objnum);
      return;
    }
    std::unique_ptr<ImageRecord> image = DecodeCompressed(psoSrc);
    if (!image) return;
    Invert(image.get());
    image->m_bInterpolate = interpolate;
    PlaceImage(job, image.get(), destRect, job->GetPageContent());
    return;
  }
  if (psoSrc->iBitmapFormat == BMF_PNG) {
    // The whole picture, like a JPEG source.
    FlushImageQueue(job);
    std::unique_ptr<ImageRecord> image =
        bInvert ? DecodeCompressed(psoSrc)
                : CreatePngImageRecord(job, static_cast<const uint8_t*>(psoSrc->pvBits),
                                       psoSrc->cjBits, false);
    if (!image) {
      ReportDropped(u"its PNG data cannot be read.");
      return;
    }
    if (bInvert) Invert(image.get());
    image->m_Alpha.clear();  // a plain copy draws every pixel
    image->m_bInterpolate = interpolate;
    PlaceImage(job, image.get(), destRect, job->GetPageContent());
    return;
  }
  RECTL src = srcRect, dest = destRect;
  if (!ClipSource(psoSrc, &src, &dest)) return;
  std::unique_ptr<ImageRecord> image = CreateImageRecord(psoSrc, pxlo, src);
  if (!image) return;
  if (bInvert) Invert(image.get());
  image->m_bInterpolate = interpolate;
  // In GDI punt mode nothing flushes the queue before the engine's areas
  // are captured: images are placed at once there.
  if (image->m_Palette.empty() && image->m_nComponents == 3 && !job->m_bGDIPunt) {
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

static int JpegXObject(CFXC_JobContext* job, const uint8_t* data, size_t size, bool interpolate = false,
                       int smask = 0);

// A soft mask image of alpha values (0 transparent .. 255 opaque).
static int SoftMaskXObject(CFXC_JobContext* job, int width, int height, const std::vector<uint8_t>& alpha,
                           const std::vector<double>& matte = {});

BOOL DrawAlphaImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo, const RECTL& destRect,
                    const RECTL& srcRect, const BLENDOBJ* blend, const PictureAlpha* given) {
  if (job->m_bPDFA1B || job->m_nPDFVersion < 14) return FALSE;
  if (!psoSrc || !blend) return TRUE;
  const int constant = blend->BlendFunction.SourceConstantAlpha;
  if (constant == 0) return TRUE;
  if (given && psoSrc->iBitmapFormat == BMF_JPEG && given->width > 0 && given->height > 0 &&
      given->values.size() == static_cast<size_t>(given->width) * given->height) {
    // The JPEG data as it is, its alpha (times the constant) as its mask.
    std::vector<uint8_t> values = given->values;
    if (constant < 255)
      for (uint8_t& a : values) a = static_cast<uint8_t>((a * constant + 127) / 255);
    FlushImageQueue(job);
    const int mask = SoftMaskXObject(job, given->width, given->height, values, given->matte);
    const int objnum = JpegXObject(job, static_cast<const uint8_t*>(psoSrc->pvBits), psoSrc->cjBits, false, mask);
    if (!objnum) return TRUE;
    FlushText(job);
    job->GetPageContent() += Placement(job, destRect, objnum);
    return TRUE;
  }
  std::unique_ptr<ImageRecord> image;
  RECTL dest = destRect;
  if (psoSrc->iBitmapFormat == BMF_PNG) {
    image = CreatePngImageRecord(job, static_cast<const uint8_t*>(psoSrc->pvBits), psoSrc->cjBits, true);
  } else if (psoSrc->iBitmapFormat == BMF_JPEG || psoSrc->iBitmapFormat == BMF_JPX) {
    image = DecodeCompressed(psoSrc);
  } else {
    RECTL src = srcRect;
    if (!ClipSource(psoSrc, &src, &dest)) return TRUE;
    image = CreateImageRecord(psoSrc, pxlo, src);
    if (image && (blend->BlendFunction.AlphaFormat & AC_SRC_ALPHA) &&
        psoSrc->iBitmapFormat == BMF_32BPP && image->m_Palette.empty()) {
      // The fourth byte is alpha; the colours are premultiplied by it.
      image->m_Alpha.resize(static_cast<size_t>(image->m_nWidth) * image->m_nHeight);
      const uint8_t* scan0 = static_cast<const uint8_t*>(psoSrc->pvScan0);
      for (int y = 0; y < image->m_nHeight; ++y) {
        const uint8_t* in = scan0 + static_cast<ptrdiff_t>(src.top + y) * psoSrc->lDelta +
                            static_cast<size_t>(src.left) * 4;
        for (int x = 0; x < image->m_nWidth; ++x) {
          const size_t p = static_cast<size_t>(y) * image->m_nWidth + x;
          const int a = in[4 * x + 3];
          image->m_Alpha[p] = static_cast<uint8_t>(a);
          for (int k = 0; k < 3; ++k) {
            uint8_t& c = image->m_Pixels[p * 3 + k];
            c = a ? static_cast<uint8_t>(std::min(255, (c * 255 + a / 2) / a)) : 0;
          }
        }
      }
    }
  }
  if (!image) return TRUE;
  if (constant < 255) {
    if (image->m_Alpha.empty())
      image->m_Alpha.assign(static_cast<size_t>(image->m_nWidth) * image->m_nHeight, 255);
    for (uint8_t& a : image->m_Alpha) a = static_cast<uint8_t>((a * constant + 127) / 255);
  }
  FlushImageQueue(job);
  PlaceImage(job, image.get(), dest, job->GetPageContent());
  return TRUE;
}

BOOL DrawStencilImage(CFXC_JobContext* job, SURFOBJ* psoSrc, XLATEOBJ* pxlo, const RECTL& destRect,
                      const RECTL& srcRect, BRUSHOBJ* pbo, ROP4 rop4) {
  if (!psoSrc || psoSrc->iBitmapFormat != BMF_1BPP || !pbo || pbo->iSolidColor == 0xFFFFFFFF ||
      (rop4 != 0xB8B8 && rop4 != 0xE2E2))
    return FALSE;
  RECTL src = srcRect, dest = destRect;
  if (!ClipSource(psoSrc, &src, &dest)) return TRUE;
  std::unique_ptr<ImageRecord> image = CreateImageRecord(psoSrc, pxlo, src);
  if (!image) return TRUE;
  // The raster operation works on the source's colours: 0xB8 paints where
  // the source is black, 0xE2 where it is white; which index that is
  // follows the palette.
  const bool zeroIsBlack = image->m_Palette.empty() || (image->m_Palette[0] & 0xFFFFFF) == 0;
  const bool paintBlack = rop4 == 0xB8B8;
  image->m_bStencil = true;
  image->m_nStencilPaint = zeroIsBlack == paintBlack ? 0 : 1;
  image->m_Palette.clear();
  image->m_nComponents = 1;
  image->m_nBitsPerComponent = 1;
  image->m_nBits = 1;
  FlushImageQueue(job);
  FlushText(job);
  std::string& stream = job->GetPageContent();
  const int objnum = WriteImageXObject(job, image.get());
  const std::string cmyk = CmykColorOperator(job, pbo, R2_COPYPEN, false);
  if (!cmyk.empty()) {
    stream += "q " + cmyk + Placement(job, dest, objnum) + "Q\n";
    return TRUE;
  }
  SetFillColor(job, stream, BRUSHOBJ_ulGetBrushColor(pbo));
  stream += Placement(job, dest, objnum);
  return TRUE;
}

namespace {

// The ICC profile a JPEG carries in its APP2 "ICC_PROFILE" markers (joined
// in their order); empty when none.
std::string JpegProfile(const uint8_t* data, size_t size) {
  std::map<int, std::string> parts;
  for (size_t at = 2; at + 4 <= size && data[at] == 0xFF;) {
    const int marker = data[at + 1];
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      at += 2;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;
    const size_t length = (data[at + 2] << 8) | data[at + 3];
    if (length < 2 || at + 2 + length > size) break;
    const uint8_t* body = data + at + 4;
    if (marker == 0xE2 && length >= 16 && std::memcmp(body, "ICC_PROFILE\0", 12) == 0)
      parts[body[12]].assign(reinterpret_cast<const char*>(body + 14), length - 16);
    at += 2 + length;
  }
  std::string profile;
  for (const auto& part : parts) profile += part.second;
  return profile;
}

// Whether a JPEG has an Adobe APP14 marker (CMYK stored inverted).
bool HasAdobeMarker(const uint8_t* data, size_t size) {
  for (size_t at = 2; at + 4 <= size && data[at] == 0xFF;) {
    const int marker = data[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;
    const size_t length = (data[at + 2] << 8) | data[at + 3];
    if (length < 2 || at + 2 + length > size) break;
    if (marker == 0xEE && length >= 7 && std::memcmp(data + at + 4, "Adobe", 5) == 0) return true;
    at += 2 + length;
  }
  return false;
}

}  // namespace

// JPEG bytes as an image XObject, unchanged: gray, RGB or CMYK in the
// profile the JPEG carries or the device space; 0 when its header cannot be
// read (dropped with a log line).
static int JpegXObject(CFXC_JobContext* job, const uint8_t* data, size_t size, bool interpolate, int smask) {
  if (!data || size == 0) return 0;
  jpeg_decompress_struct cinfo = {};
  JpegError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnJpegError;
  err.pub.output_message = OnJpegMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    ReportDropped(u"its JPEG data cannot be read.");
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) longjmp(err.jump, 1);
  const int width = static_cast<int>(cinfo.image_width);
  const int height = static_cast<int>(cinfo.image_height);
  const bool gray = cinfo.out_color_space == JCS_GRAYSCALE;
  const int components = cinfo.num_components;
  jpeg_destroy_decompress(&cinfo);
  // CMYK is kept where the file may hold device CMYK (not in PDF/A-1b,
  // whose colours are all in the RGB space).
  if (width <= 0 || height <= 0 || (components != 1 && components != 3 &&
                                    (components != 4 || job->m_bPDFA1B))) {
    ReportDropped(u"its JPEG data has no gray, RGB or CMYK pixels.");
    return 0;
  }

  CFXC_Stream stream;
  CFXC_Dictionary& dict = stream.m_Dict;
  SetLiteral(&dict, "/Type", "/XObject");
  SetLiteral(&dict, "/Subtype", "/Image");
  SetNumber(&dict, "/Width", width);
  SetNumber(&dict, "/Height", height);
  SetNumber(&dict, "/BitsPerComponent", 8);
  SetLiteral(&dict, "/Filter", "/DCTDecode");
  const std::string profile = JpegProfile(data, size);
  std::string space = profile.empty() ? std::string() : ProfileSpace(job, profile, components);
  if (!space.empty()) {
    SetLiteral(&dict, "/ColorSpace", CFX_ByteString(space));
  } else if (components == 4) {
    SetLiteral(&dict, "/ColorSpace", "/DeviceCMYK");
  } else if (gray) {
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
  // Adobe's CMYK JPEGs store the inks inverted.
  if (components == 4 && HasAdobeMarker(data, size))
    SetLiteral(&dict, "/Decode", "[1 0 1 0 1 0 1 0]");
  if (interpolate) SetLiteral(&dict, "/Interpolate", "true");
  if (smask) SetReference(&dict, "/SMask", smask);
  stream.m_Data.assign(reinterpret_cast<const char*>(data), size);
  return StoreImageStream(job, &stream);
}

// JPEG 2000 data is kept as it is where the file may hold it (PDF 1.5 on,
// not PDF/A-1b): gray, RGB or CMYK of 8 to 16 bits in sRGB, gray, CMYK or
// no space of its own, without a palette or channels of its own, which
// every reader draws alike. Else it is decoded and written as other
// pictures are.
static bool KeepsJpx(CFXC_JobContext* job, const uint8_t* data, size_t size, FXCodec_JpxInfo* info) {
  if (job->m_nPDFVersion < 15 || job->m_bPDFA1B || !FXCodec_JpxReadHeader(data, size, info)) return false;
  const int own = info->colourSpace;
  const bool spaceFits = own == 0 || (info->components == 1 && own == 17) ||
                         (info->components == 3 && own == 16) || (info->components == 4 && own == 12);
  return (info->components == 1 || info->components == 3 || info->components == 4) &&
         info->bitsPerComponent >= 8 && info->bitsPerComponent <= 16 && !info->sign && !info->palette &&
         !info->channels && spaceFits;
}

// The image XObject of JPEG 2000 data that KeepsJpx accepted.
static int JpxXObject(CFXC_JobContext* job, const uint8_t* data, size_t size, const FXCodec_JpxInfo& info,
                      bool interpolate) {
  CFXC_Stream stream;
  CFXC_Dictionary& dict = stream.m_Dict;
  SetLiteral(&dict, "/Type", "/XObject");
  SetLiteral(&dict, "/Subtype", "/Image");
  SetNumber(&dict, "/Width", info.width);
  SetNumber(&dict, "/Height", info.height);
  // No BitsPerComponent: readers take the depth (8 to 16) from the data.
  SetLiteral(&dict, "/Filter", "/JPXDecode");
  // The space given overrides the data's own, as for the JPEG pictures.
  if (info.components == 3) {
    SetReference(&dict, "/ColorSpace", job->m_nColorSpaceObjNum);
  } else if (info.components == 4) {
    // Some readers draw four components only with their depth given.
    SetLiteral(&dict, "/ColorSpace", "/DeviceCMYK");
    SetNumber(&dict, "/BitsPerComponent", info.bitsPerComponent);
  } else {
    SetLiteral(&dict, "/ColorSpace", "/DeviceGray");
  }
  if (interpolate) SetLiteral(&dict, "/Interpolate", "true");
  stream.m_Data.assign(reinterpret_cast<const char*>(data), size);
  return StoreImageStream(job, &stream);
}

// The image XObject of a BMF_JPX surface: its data kept, or decoded.
static int JpxSurfaceXObject(CFXC_JobContext* job, SURFOBJ* pso, bool interpolate) {
  const uint8_t* data = static_cast<const uint8_t*>(pso->pvBits);
  FXCodec_JpxInfo info;
  if (data && KeepsJpx(job, data, pso->cjBits, &info))
    return JpxXObject(job, data, pso->cjBits, info, interpolate);
  std::unique_ptr<ImageRecord> image = DecodeCompressed(pso);
  if (!image) {
    ReportDropped(u"its JPEG 2000 data cannot be read.");
    return 0;
  }
  image->m_bInterpolate = interpolate;
  return WriteImageXObject(job, image.get());
}

void DrawJpegImage(CFXC_JobContext* job, const uint8_t* data, size_t size, const RECTL& dest,
                   bool interpolate) {
  const int objnum = JpegXObject(job, data, size, interpolate);
  if (!objnum) return;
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
  if (psoSrc->iBitmapFormat == BMF_JPEG || psoSrc->iBitmapFormat == BMF_PNG ||
      psoSrc->iBitmapFormat == BMF_JPX) {
    // Compressed pictures are shown whole.
  } else {
    RECTL src = srcRect;
    RECTL cut = srcRect;
    if (!ClipSource(psoSrc, &cut, nullptr)) return;
    if (cut.left != src.left || cut.top != src.top || cut.right != src.right ||
        cut.bottom != src.bottom) {
      // The corners move with the part of the source that stays.
      if (src.left > src.right) std::swap(src.left, src.right);
      if (src.top > src.bottom) std::swap(src.top, src.bottom);
      // In double: the source rectangle may span the whole LONG range.
      const double width = double(src.right) - src.left, height = double(src.bottom) - src.top;
      const double u0 = (double(cut.left) - src.left) / width;
      const double u1 = (double(cut.right) - src.left) / width;
      const double v0 = (double(cut.top) - src.top) / height;
      const double v1 = (double(cut.bottom) - src.top) / height;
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
    if (!image) return;
  }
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
  int objnum = 0;
  if (psoSrc->iBitmapFormat == BMF_JPEG) {
    objnum = JpegXObject(job, static_cast<const uint8_t*>(psoSrc->pvBits), psoSrc->cjBits);
  } else if (psoSrc->iBitmapFormat == BMF_JPX) {
    objnum = JpxSurfaceXObject(job, psoSrc, false);
  } else {
    if (!image)
      image = CreatePngImageRecord(job, static_cast<const uint8_t*>(psoSrc->pvBits), psoSrc->cjBits, false);
    if (image) {
      image->m_Alpha.clear();  // a plain copy draws every pixel
      objnum = WriteImageXObject(job, image.get());
    }
  }
  if (!objnum) return;
  FlushText(job);
  std::string& stream = job->GetPageContent();
  if (Y0 != Y2 && X3 != X2) {
    stream += "q " + Stream(X3 - X2) + " 0 0 " + Stream(Y0 - Y2) + " " + Stream(X2) + " " +
              Stream(Y2) + " cm 1 " + Stream((Y3 - Y2) / (Y0 - Y2)) + " " +
              Stream((X0 - X2) / (X3 - X2)) + " 1 0 0 cm ";
  } else {
    stream += "q " + Stream(X3 - X2) + " " + Stream(Y3 - Y2) + " " + Stream(X0 - X2) + " " +
              Stream(Y0 - Y2) + " " + Stream(X2) + " " + Stream(Y2) + " cm ";
  }
  stream += "/Im" + std::to_string(objnum) + " Do Q\n";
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
  // A capture lies on its rectangle, whatever picture was placed on a
  // parallelogram with the same bounds.
  job->m_PlacedDests.erase({r.left, r.top, r.right, r.bottom});
  job->GetPageContent() += Placement(job, r, WriteImageXObject(job, &image));
}
