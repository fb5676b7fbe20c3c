#include "platform/spool/image_pictures.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include <zlib.h>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/fx_codec_jpeg.h"
#include "engine/graphics/fx_codec_jpx.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Color.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_ImageObject.h"
#include "engine/pdf/CPDF_Object.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "platform/spool/bmp_files.h"
#include "platform/spool/png_files.h"

namespace platform {
namespace {

// The largest image decoded here (samples); larger ones are drawn by the
// engine.
constexpr uint64_t kMaxSamples = uint64_t{1} << 28;

// An image colour space as far as a picture can keep it.
struct Space {
  enum class Kind { Other, Gray, Rgb, Cmyk, Indexed };
  Kind kind = Kind::Other;
  int comps = 0;
  std::string icc;  // ICCBased: the profile
  bool calibrated = false;
  double white[3] = {0.9505, 1, 1.089};
  double gamma[3] = {1, 1, 1};
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Indexed: the base space, the highest index and the base colours.
  std::shared_ptr<Space> base;
  int hival = 0;
  std::vector<uint8_t> lookup;
};

std::string StreamBytes(const CPDF_Stream* stream) {
  CPDF_StreamAcc acc;
  if (!stream || !acc.LoadAllData(stream)) return std::string();
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

void ReadNumbers(const CPDF_Array* array, double* out, int count) {
  if (!array || static_cast<int>(array->GetCount()) < count) return;
  for (int i = 0; i < count; ++i) out[i] = array->GetNumber(i);
}

bool ReadSpace(const CPDF_Object* object, const CPDF_Dictionary* resources, Space* space,
               int depth = 0) {
  if (!object || depth > 4) return false;
  const CPDF_Object* cs = object->GetDirect();
  if (!cs) return false;
  if (cs->IsName() && resources) {
    // A resource name (inline images): its definition.
    const CFX_ByteString name = cs->GetString();
    if (name != "DeviceGray" && name != "G" && name != "DeviceRGB" && name != "RGB" &&
        name != "DeviceCMYK" && name != "CMYK" && name != "Indexed" && name != "I") {
      const CPDF_Dictionary* spaces = resources->GetDict("ColorSpace");
      const CPDF_Object* defined = spaces ? spaces->GetElementValue(name.AsStringView()) : nullptr;
      return defined && ReadSpace(defined, nullptr, space, depth + 1);
    }
  }
  int comps = 0;
  const int family = CPDF_Color::GetFamilyOf(cs, &comps);
  const CPDF_Array* array = cs->AsArray();
  space->comps = comps;
  switch (family) {
    case PDFCS_DEVICEGRAY: space->kind = Space::Kind::Gray; return true;
    case PDFCS_DEVICERGB: space->kind = Space::Kind::Rgb; return true;
    case PDFCS_DEVICECMYK: space->kind = Space::Kind::Cmyk; return true;
    case PDFCS_CALGRAY:
    case PDFCS_CALRGB: {
      space->kind = family == PDFCS_CALGRAY ? Space::Kind::Gray : Space::Kind::Rgb;
      const CPDF_Dictionary* dict = array && array->GetCount() > 1 ? array->GetDict(1) : nullptr;
      if (!dict) return true;
      space->calibrated = true;
      ReadNumbers(dict->GetArray("WhitePoint"), space->white, 3);
      if (family == PDFCS_CALGRAY) {
        space->gamma[0] = dict->GetNumber("Gamma", 1);
      } else {
        ReadNumbers(dict->GetArray("Gamma"), space->gamma, 3);
        ReadNumbers(dict->GetArray("Matrix"), space->matrix, 9);
      }
      return space->white[1] > 0;
    }
    case PDFCS_ICCBASED: {
      const CPDF_Stream* stream = array && array->GetCount() > 1 ? array->GetStream(1) : nullptr;
      space->kind = comps == 1 ? Space::Kind::Gray : comps == 4 ? Space::Kind::Cmyk : Space::Kind::Rgb;
      space->icc = StreamBytes(stream);
      // A profile of other samples than the image's is no profile of it.
      const char* signature = comps == 1 ? "GRAY" : comps == 4 ? "CMYK" : "RGB ";
      if (space->icc.size() < 132 || space->icc.compare(16, 4, signature) != 0) space->icc.clear();
      return true;
    }
    case PDFCS_INDEXED: {
      if (!array || array->GetCount() < 4) return false;
      auto base = std::make_shared<Space>();
      if (!ReadSpace(array->GetElementValue(1), resources, base.get(), depth + 1) ||
          base->kind == Space::Kind::Indexed || base->kind == Space::Kind::Other)
        return false;
      space->kind = Space::Kind::Indexed;
      space->base = base;
      space->hival = std::clamp(array->GetInteger(2), 0, 255);
      const CPDF_Object* table = array->GetElementValue(3);
      std::string bytes;
      if (table && table->AsStream()) {
        bytes = StreamBytes(table->AsStream());
      } else if (table) {
        bytes = std::string(table->GetString().AsStringView());
      }
      space->lookup.assign(bytes.begin(), bytes.end());
      space->lookup.resize(static_cast<size_t>(space->hival + 1) * base->comps, 0);
      return true;
    }
    default: return false;
  }
}

// Packed samples of `comps` components at `bpc` bits.
struct Samples {
  int width = 0;
  int height = 0;
  int comps = 1;
  int bpc = 8;
  std::vector<uint8_t> data;

  size_t Stride() const { return (static_cast<size_t>(width) * comps * bpc + 7) / 8; }
  // Sample i of row y, raw.
  int Get(int y, size_t i) const {
    const uint8_t* row = data.data() + Stride() * y;
    switch (bpc) {
      case 16: return (row[2 * i] << 8) | row[2 * i + 1];
      case 8: return row[i];
      default: {
        const size_t bit = i * bpc;
        return (row[bit / 8] >> (8 - bpc - bit % 8)) & ((1 << bpc) - 1);
      }
    }
  }
};

bool HasFilter(const CPDF_Dictionary* dict, const char* name) {
  const CPDF_Object* filter = dict ? dict->GetElementValue("Filter") : nullptr;
  if (!filter) return false;
  if (const CPDF_Array* list = filter->AsArray()) {
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      if (list->GetString(i) == name) return true;
    }
    return false;
  }
  return filter->GetString() == name;
}

// The decoded samples of an image stream (every filter applied); false for
// JPEG 2000 data, sizes out of range or data that cannot be decoded.
bool DecodeSamples(const CPDF_Stream* stream, int comps, int bpc, Samples* samples) {
  const CPDF_Dictionary* dict = stream ? stream->GetDict() : nullptr;
  if (!dict || HasFilter(dict, "JPXDecode")) return false;
  samples->width = dict->GetInteger("Width");
  samples->height = dict->GetInteger("Height");
  samples->comps = comps;
  samples->bpc = bpc;
  if (samples->width <= 0 || samples->height <= 0 || comps <= 0 ||
      (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16) ||
      static_cast<uint64_t>(samples->width) * samples->height * comps > kMaxSamples)
    return false;
  CPDF_StreamAcc acc;
  if (!acc.LoadAllData(stream) || acc.GetSize() == 0) return false;
  samples->data = acc.DetachData();
  // Short data reads as zeros, as renderers draw it.
  samples->data.resize(samples->Stride() * samples->height, 0);
  return true;
}

// The decode range of each component: [min, max] pairs, defaults [0, 1].
std::vector<double> DecodeRanges(const CPDF_Dictionary* dict, int comps, bool* isDefault) {
  std::vector<double> ranges;
  for (int k = 0; k < comps; ++k) {
    ranges.push_back(0);
    ranges.push_back(1);
  }
  *isDefault = true;
  const CPDF_Array* decode = dict->GetArray("Decode");
  if (decode && static_cast<int>(decode->GetCount()) >= 2 * comps) {
    for (int i = 0; i < 2 * comps; ++i) {
      ranges[i] = decode->GetNumber(i);
      if (ranges[i] != (i % 2 ? 1 : 0)) *isDefault = false;
    }
  }
  return ranges;
}

uint8_t MapSample(int raw, int bpc, double lo, double hi) {
  const double max = (1 << bpc) - 1;
  const double v = lo + raw * (hi - lo) / max;
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Alpha per pixel from an /SMask or /Mask image (resampled to the image's
// size by nearest samples); empty when there is none or it cannot be read.
// *matte: the soft mask has a Matte (colours were blended with it).
std::vector<uint8_t> ReadAlpha(const CPDF_Dictionary* dict, const Samples& image, bool* matte) {
  std::vector<uint8_t> alpha;
  const CPDF_Stream* mask = dict->GetStream("SMask");
  bool soft = mask != nullptr;
  if (!mask) mask = dict->GetStream("Mask");
  if (!mask) return alpha;
  const CPDF_Dictionary* md = mask->GetDict();
  if (soft && md->KeyExist("Matte")) *matte = true;
  Samples m;
  const int bpc = soft ? md->GetInteger("BitsPerComponent", 8) : 1;
  if (!DecodeSamples(mask, 1, bpc, &m)) return alpha;
  bool plain = true;
  const std::vector<double> range = DecodeRanges(md, 1, &plain);
  alpha.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const int my = static_cast<int>(static_cast<int64_t>(y) * m.height / image.height);
    for (int x = 0; x < image.width; ++x) {
      const int mx = static_cast<int>(static_cast<int64_t>(x) * m.width / image.width);
      const int raw = m.Get(my, mx);
      uint8_t a = MapSample(raw, m.bpc, range[0], range[1]);
      // A stencil's set samples (after its decode) mask the image out.
      if (!soft) a = a ? 0 : 255;
      alpha[static_cast<size_t>(y) * image.width + x] = a;
    }
  }
  return alpha;
}

// Alpha 0 where every raw sample lies in the colour key's ranges.
std::vector<uint8_t> ColorKeyAlpha(const CPDF_Array* key, const Samples& image) {
  std::vector<uint8_t> alpha;
  if (!key || static_cast<int>(key->GetCount()) < 2 * image.comps) return alpha;
  alpha.assign(static_cast<size_t>(image.width) * image.height, 255);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      bool inside = true;
      for (int k = 0; k < image.comps && inside; ++k) {
        const int v = image.Get(y, static_cast<size_t>(x) * image.comps + k);
        inside = v >= key->GetInteger(2 * k) && v <= key->GetInteger(2 * k + 1);
      }
      if (inside) alpha[static_cast<size_t>(y) * image.width + x] = 0;
    }
  }
  return alpha;
}

// Colour information of a space on a PNG picture.
void TagPicture(const Space& space, PngImage* png) {
  if (!space.icc.empty()) {
    png->iccProfile = space.icc;
    return;
  }
  if (!space.calibrated) return;
  auto chroma = [](const double* xyz, double* out) {
    const double sum = xyz[0] + xyz[1] + xyz[2];
    out[0] = sum > 0 ? xyz[0] / sum : 0;
    out[1] = sum > 0 ? xyz[1] / sum : 0;
  };
  png->calibrated = true;
  chroma(space.white, png->white);
  if (space.kind == Space::Kind::Rgb) {
    chroma(space.matrix, png->red);
    chroma(space.matrix + 3, png->green);
    chroma(space.matrix + 6, png->blue);
    png->gamma = (space.gamma[0] + space.gamma[1] + space.gamma[2]) / 3;
  } else {
    // Gray has no primaries; those of sRGB stand in.
    const double srgb[6] = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
    std::memcpy(png->red, srgb, sizeof(png->red));
    std::memcpy(png->green, srgb + 2, sizeof(png->green));
    std::memcpy(png->blue, srgb + 4, sizeof(png->blue));
    png->gamma = space.gamma[0];
  }
  if (png->gamma <= 0) png->calibrated = false;
}

// Box-filters 8-bit rows of `samples` samples per pixel down to w x h.
std::vector<uint8_t> Shrink(const std::vector<uint8_t>& rows, int width, int height, int samples,
                            int w, int h) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * samples);
  for (int y = 0; y < h; ++y) {
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * height / h);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * height / h));
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * width / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * width / w));
      for (int k = 0; k < samples; ++k) {
        uint64_t sum = 0;
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx) sum += rows[(static_cast<size_t>(yy) * width + xx) * samples + k];
        out[(static_cast<size_t>(y) * w + x) * samples + k] =
            static_cast<uint8_t>(sum / (static_cast<uint64_t>(y1 - y0) * (x1 - x0)));
      }
    }
  }
  return out;
}

// Joins 8-bit colour rows and alpha into one row of colour and alpha per
// pixel (empty alpha: the colour alone).
std::vector<uint8_t> WithAlpha(const std::vector<uint8_t>& color, const std::vector<uint8_t>& alpha,
                               int colors) {
  if (alpha.empty()) return color;
  std::vector<uint8_t> out;
  out.reserve(color.size() + alpha.size());
  for (size_t p = 0; p < alpha.size(); ++p) {
    out.insert(out.end(), color.begin() + p * colors, color.begin() + (p + 1) * colors);
    out.push_back(alpha[p]);
  }
  return out;
}

// The PNG picture; with `first`, none when its file would reach that size
// and then the size `limit` gives (see EncodePng).
PrinterPicture Finish(PngImage& png, bool lossless, size_t first = 0, const std::function<size_t()>& limit = {}) {
  PrinterPicture picture;
  picture.bytes = EncodePng(png, first, limit);
  if (picture.bytes.empty()) return PrinterPicture();
  picture.format = PrinterPicture::Format::Png;
  picture.width = png.width;
  picture.height = png.height;
  picture.alpha = png.kind == PngImage::Kind::GrayAlpha || png.kind == PngImage::Kind::RgbAlpha;
  picture.lossless = lossless;
  picture.bitsPerSample = png.bitDepth;
  return picture;
}

// About the size a printer's photograph compression gives the colour (JPEG
// of quality 75) and alpha (Flate).
size_t CompressedPhotoSize(const std::vector<uint8_t>& color, const std::vector<uint8_t>& alpha,
                           int width, int height, bool gray) {
  CFX_DIBitmap bitmap;
  if (!bitmap.Create(width, height, gray ? FXDIB_8bppRgb : FXDIB_Rgb)) return SIZE_MAX / 4;
  const int colors = gray ? 1 : 3;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.GetScanline(y);
    const uint8_t* in = color.data() + static_cast<size_t>(y) * width * colors;
    for (int x = 0; x < width; ++x) {
      if (gray) {
        row[x] = in[x];
      } else {
        row[3 * x] = in[3 * x + 2];
        row[3 * x + 1] = in[3 * x + 1];
        row[3 * x + 2] = in[3 * x];
      }
    }
  }
  std::vector<uint8_t> jpeg;
  if (!FXCodec_JpegEncode(&bitmap, 75, nullptr, &jpeg)) return SIZE_MAX / 4;
  size_t size = jpeg.size();
  if (!alpha.empty()) {
    uLongf length = compressBound(static_cast<uLong>(alpha.size()));
    std::vector<uint8_t> z(length);
    if (compress(z.data(), &length, alpha.data(), static_cast<uLong>(alpha.size())) == Z_OK) size += length;
  }
  return size;
}

// 8-bit colour (and alpha) rows as a picture, brought down to the largest
// size asked for.
PrinterPicture EightBitPicture(std::vector<uint8_t> color, std::vector<uint8_t> alpha, int width,
                               int height, bool gray, const Space* space,
                               const PictureOptions& options, size_t photoSize = 0, size_t first = 0,
                               const std::function<size_t()>& limit = {}) {
  const int colors = gray ? 1 : 3;
  if (options.maxWidth > 0 && options.maxHeight > 0 && width > 2 * options.maxWidth &&
      height > 2 * options.maxHeight) {
    color = Shrink(color, width, height, colors, options.maxWidth, options.maxHeight);
    if (!alpha.empty()) alpha = Shrink(alpha, width, height, 1, options.maxWidth, options.maxHeight);
    width = options.maxWidth;
    height = options.maxHeight;
  }
  if (options.rendered) {
    // The PNG unless it reaches 16384 bytes and twice the photograph's
    // size (made only to be compared then). A palette PNG of the same
    // pixels that lost so (`photoSize` given) is not tried again in full
    // colour, of three times the samples.
    if (photoSize == 0) {
      PictureOptions exact = options;
      exact.rendered = false;
      auto photo = [&] {
        if (photoSize == 0) photoSize = CompressedPhotoSize(color, alpha, width, height, gray);
        return photoSize;
      };
      PrinterPicture png = EightBitPicture(color, alpha, width, height, gray, space, exact, 0, 16384,
                                           [&] { return std::max<size_t>(16384, 2 * photo()); });
      if (png.format == PrinterPicture::Format::Png ||
          (png.format != PrinterPicture::Format::None &&
           (png.bytes.size() < 16384 || png.bytes.size() < 2 * photo())))
        return png;
    }
    if (alpha.empty()) {
      // Bytes B, G, R of a 24-bit bitmap.
      std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 3);
      for (size_t p = 0; p < rows.size() / 3; ++p) {
        const uint8_t* c = color.data() + p * colors;
        rows[p * 3] = c[colors - 1];
        rows[p * 3 + 1] = c[colors == 1 ? 0 : 1];
        rows[p * 3 + 2] = c[0];
      }
      PrinterPicture picture;
      picture.format = PrinterPicture::Format::Bmp;
      picture.bytes = EncodeBmp(width, height, 24, rows, width * 3, {});
      picture.width = width;
      picture.height = height;
      return picture;
    }
  }
  if ((options.lossySource || options.rendered) && !alpha.empty()) {
    // Bytes B, G, R premultiplied by A, as an alpha blend takes them.
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    for (size_t p = 0; p < alpha.size(); ++p) {
      const uint8_t* c = color.data() + p * colors;
      const int a = alpha[p];
      rows[p * 4] = static_cast<uint8_t>((c[colors - 1] * a + 127) / 255);
      rows[p * 4 + 1] = static_cast<uint8_t>((c[colors == 1 ? 0 : 1] * a + 127) / 255);
      rows[p * 4 + 2] = static_cast<uint8_t>((c[0] * a + 127) / 255);
      rows[p * 4 + 3] = static_cast<uint8_t>(a);
    }
    PrinterPicture picture;
    picture.format = PrinterPicture::Format::Bmp;
    picture.bytes = EncodeBmp(width, height, 32, rows, width * 4, {});
    picture.width = width;
    picture.height = height;
    picture.alpha = true;
    return picture;
  }
  PngImage png;
  png.width = width;
  png.height = height;
  png.kind = gray ? (alpha.empty() ? PngImage::Kind::Gray : PngImage::Kind::GrayAlpha)
                  : (alpha.empty() ? PngImage::Kind::Rgb : PngImage::Kind::RgbAlpha);
  png.rows = WithAlpha(color, alpha, colors);
  if (space) TagPicture(*space, &png);
  return Finish(png, true, first, limit);
}

// The engine's drawing of the image (RGB) with the given alpha (the
// engine's own, from a colour key, when `alpha` is empty).
PrinterPicture EnginePicture(CPDF_Document* doc, const CPDF_ImageObject* image,
                             std::vector<uint8_t> alpha, const PictureOptions& options) {
  std::unique_ptr<CFX_DIBitmap> bitmap = image->LoadDIBitmap(doc);
  if (!bitmap || bitmap->IsAlphaMask()) return PrinterPicture();
  return PictureOfBitmap(*bitmap, std::move(alpha), options);
}

// Whether the JPEG has an Adobe marker (CMYK stored inverted).
bool HasAdobeMarker(const std::vector<uint8_t>& jpeg) {
  for (size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
    const int marker = jpeg[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;
    const size_t length = (jpeg[at + 2] << 8) | jpeg[at + 3];
    if (length < 2) break;
    if (marker == 0xEE && length >= 7 && at + 9 <= jpeg.size() &&
        std::memcmp(&jpeg[at + 4], "Adobe", 5) == 0)
      return true;
    at += 2 + length;
  }
  return false;
}

// Whether JPEG bytes have a frame header of a picture (damaged data the
// printer could not read is decoded instead, or left out).
bool HasJpegFrame(const std::vector<uint8_t>& jpeg) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;
  for (size_t at = 2; at + 9 <= jpeg.size() && jpeg[at] == 0xFF;) {
    const int marker = jpeg[at + 1];
    const size_t length = (jpeg[at + 2] << 8) | jpeg[at + 3];
    if (length < 2) return false;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return ((jpeg[at + 5] << 8) | jpeg[at + 6]) > 0 && ((jpeg[at + 7] << 8) | jpeg[at + 8]) > 0;
    if (marker == 0xDA || marker == 0xD9) return false;
    at += 2 + length;
  }
  return false;
}

// The JPEG data of an image whose last filter is DCTDecode (the filters
// before it applied); empty for other images or when it cannot be read.
// White space before the start marker (an inline image whose ID is
// followed by a CR LF pair keeps the LF) is dropped, as JPEG readers skip it.
std::vector<uint8_t> JpegData(const CPDF_Stream* stream) {
  CPDF_StreamAcc acc;
  if (!HasFilter(stream->GetDict(), "DCTDecode") || !acc.LoadAllData(stream, FALSE, 0, TRUE) ||
      acc.GetImageDecoder() != "DCTDecode")
    return {};
  std::vector<uint8_t> data = acc.DetachData();
  size_t lead = 0;
  while (lead < data.size() && std::strchr(" \t\r\n\f", data[lead]) && data[lead]) ++lead;
  if (lead > 0 && lead + 1 < data.size() && data[lead] == 0xFF && data[lead + 1] == 0xD8)
    data.erase(data.begin(), data.begin() + static_cast<ptrdiff_t>(lead));
  return data;
}

// Whether the image's JPEG data can pass through as it is: 8-bit gray, RGB
// or CMYK in a device space or a profile, with the decode it is read with
// anyway (CMYK with an Adobe marker inverted, without one not).
bool CanPassThrough(const CPDF_Dictionary* dict, const Space& space, const std::vector<uint8_t>& jpeg) {
  if (dict->GetInteger("BitsPerComponent", 8) != 8 || space.calibrated ||
      (space.kind != Space::Kind::Gray && space.kind != Space::Kind::Rgb && space.kind != Space::Kind::Cmyk))
    return false;
  bool plain = true;
  const std::vector<double> ranges = DecodeRanges(dict, space.comps, &plain);
  if (space.kind == Space::Kind::Cmyk) {
    bool inverted = true;
    for (int i = 0; i < 8; ++i) inverted = inverted && ranges[i] == (i % 2 ? 0 : 1);
    return HasAdobeMarker(jpeg) ? inverted : plain;
  }
  return plain;
}

// The JPEG 2000 data of an image whose last filter is JPXDecode (the
// filters before it applied); empty for other images.
std::vector<uint8_t> JpxData(const CPDF_Stream* stream) {
  CPDF_StreamAcc acc;
  if (!HasFilter(stream->GetDict(), "JPXDecode") || !acc.LoadAllData(stream, FALSE, 0, TRUE) ||
      acc.GetImageDecoder() != "JPXDecode")
    return {};
  return acc.DetachData();
}

// The picture of JPEG 2000 data that can pass through as it is (Format::None
// otherwise): gray or RGB of 8 to 16 bits of the image's size, in sRGB or
// gray or no space of its own, without a palette or channel definitions (an
// opacity channel), drawn in a device space of as many components or its
// own space, with the plain decode; and four components (CMYK, or no space
// of their own) drawn in DeviceCMYK. Readers draw such data alike (they
// take the depth from the data, whatever BitsPerComponent says).
PrinterPicture JpxPicture(const CPDF_Stream* stream, const Space& space, bool hasSpace) {
  const CPDF_Dictionary* dict = stream->GetDict();
  std::vector<uint8_t> data = JpxData(stream);
  FXCodec_JpxInfo info;
  if (data.empty() || !FXCodec_JpxReadHeader(data.data(), data.size(), &info)) return PrinterPicture();
  bool plain = true;
  DecodeRanges(dict, info.components, &plain);
  const bool cmyk = info.components == 4;
  const bool spaceFits =
      (!hasSpace && !cmyk) || (!space.calibrated && space.icc.empty() &&
                               ((space.kind == Space::Kind::Gray && info.components == 1) ||
                                (space.kind == Space::Kind::Rgb && info.components == 3) ||
                                (space.kind == Space::Kind::Cmyk && cmyk)));
  const int ownSpace = info.components == 4 ? 12 : info.components == 3 ? 16 : 17;
  if ((info.components != 1 && info.components != 3 && !cmyk) || info.bitsPerComponent < 8 ||
      info.bitsPerComponent > 16 || info.sign ||
      info.palette || info.channels ||
      (info.colourSpace != 0 && info.colourSpace != ownSpace) ||
      info.width != dict->GetInteger("Width") || info.height != dict->GetInteger("Height") || !plain ||
      !spaceFits)
    return PrinterPicture();
  PrinterPicture picture;
  picture.format = PrinterPicture::Format::Jpx;
  picture.bytes = std::move(data);
  picture.width = info.width;
  picture.height = info.height;
  return picture;
}

}  // namespace

std::vector<uint8_t> JpegWithProfile(const std::vector<uint8_t>& jpeg, const std::string& profile) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return jpeg;
  std::vector<uint8_t> out = {0xFF, 0xD8};
  // The profile in APP2 markers of at most 65519 bytes each, first.
  const size_t chunk = 65519;
  const size_t count = (profile.size() + chunk - 1) / chunk;
  for (size_t i = 0; i < count && count < 256; ++i) {
    const size_t size = std::min(chunk, profile.size() - i * chunk);
    const size_t length = size + 16;
    out.insert(out.end(), {0xFF, 0xE2, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    static const char kTag[] = "ICC_PROFILE";
    out.insert(out.end(), kTag, kTag + 12);
    out.push_back(static_cast<uint8_t>(i + 1));
    out.push_back(static_cast<uint8_t>(count));
    out.insert(out.end(), profile.begin() + i * chunk, profile.begin() + i * chunk + size);
  }
  // Then the JPEG's markers without its own profile.
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const int marker = jpeg[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;
    const size_t length = (jpeg[at + 2] << 8) | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) break;
    const bool icc = marker == 0xE2 && length >= 16 && std::memcmp(&jpeg[at + 4], "ICC_PROFILE", 12) == 0;
    if (!icc) out.insert(out.end(), jpeg.begin() + at, jpeg.begin() + at + 2 + length);
    at += 2 + length;
  }
  out.insert(out.end(), jpeg.begin() + at, jpeg.end());
  return out;
}

PrinterPicture PictureOfBitmap(const CFX_DIBitmap& bitmap, std::vector<uint8_t> alpha,
                               const PictureOptions& options) {
  int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  if (w <= 0 || h <= 0) return PrinterPicture();
  if (!alpha.empty() && alpha.size() != static_cast<size_t>(w) * h) alpha.clear();
  const bool ownAlpha = options.withAlpha && alpha.empty() && bitmap.HasAlpha();
  if (!options.withAlpha) alpha.clear();
  // The pixels as bytes B, G, R, A (32-bit bitmaps row by row as they are).
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    uint8_t* out = pixels.data() + static_cast<size_t>(y) * w * 4;
    if (bitmap.GetBPP() == 32) {
      std::memcpy(out, bitmap.GetScanline(y), static_cast<size_t>(w) * 4);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const FX_ARGB c = bitmap.GetPixel(x, y);
      out[4 * x] = static_cast<uint8_t>(c);
      out[4 * x + 1] = static_cast<uint8_t>(c >> 8);
      out[4 * x + 2] = static_cast<uint8_t>(c >> 16);
      out[4 * x + 3] = static_cast<uint8_t>(c >> 24);
    }
  }
  // Far more pixels than the device gives them come down first.
  if (options.maxWidth > 0 && options.maxHeight > 0 && w > 2 * options.maxWidth &&
      h > 2 * options.maxHeight) {
    pixels = Shrink(pixels, w, h, 4, options.maxWidth, options.maxHeight);
    if (!alpha.empty()) alpha = Shrink(alpha, w, h, 1, options.maxWidth, options.maxHeight);
    w = options.maxWidth;
    h = options.maxHeight;
  }
  const size_t count = static_cast<size_t>(w) * h;
  std::vector<uint8_t> color(count * 3);
  if (ownAlpha) alpha.resize(count);
  bool gray = true;
  // The photograph's size, where it was found (colour as 24-bit RGB).
  size_t photoSize = 0;
  // Up to 256 colours make a palette picture (index by colour).
  std::unordered_map<uint32_t, uint8_t> index;
  std::vector<uint32_t> palette;
  bool fits = true;
  uint32_t last = 0xFFFFFFFF;
  for (size_t p = 0; p < count; ++p) {
    const uint8_t* in = pixels.data() + p * 4;
    const uint8_t r = in[2], g = in[1], b = in[0];
    color[p * 3] = r;
    color[p * 3 + 1] = g;
    color[p * 3 + 2] = b;
    gray = gray && r == g && r == b;
    if (ownAlpha) alpha[p] = in[3];
    const uint32_t bgr = r | (g << 8) | (uint32_t{b} << 16);
    if (!fits || bgr == last) continue;
    last = bgr;
    if (!index.count(bgr)) {
      if (palette.size() == 256) {
        fits = false;
        continue;
      }
      index.emplace(bgr, static_cast<uint8_t>(palette.size()));
      palette.push_back(bgr);
    }
  }
  if (fits && alpha.empty() && palette.size() > 1) {
    PngImage png;
    png.width = w;
    png.height = h;
    png.kind = PngImage::Kind::Palette;
    png.bitDepth = palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : palette.size() <= 16 ? 4 : 8;
    png.palette = palette;
    png.rows.assign(png.Stride() * h, 0);
    const int perByte = 8 / png.bitDepth;
    for (int y = 0; y < h; ++y) {
      uint8_t* row = png.rows.data() + png.Stride() * y;
      for (int x = 0; x < w; ++x) {
        const size_t p = (static_cast<size_t>(y) * w + x) * 3;
        const int v = index[color[p] | (color[p + 1] << 8) | (uint32_t{color[p + 2]} << 16)];
        row[x / perByte] |= static_cast<uint8_t>(v << ((perByte - 1 - x % perByte) * png.bitDepth));
      }
    }
    // A drawing of many shades (a gradient, say) may still go as a
    // photograph: the PNG when it is under 16384 bytes or twice the
    // photograph's size.
    PrinterPicture picture = options.rendered ? Finish(png, true, 16384, [&] {
      photoSize = CompressedPhotoSize(color, alpha, w, h, false);
      return std::max<size_t>(16384, 2 * photoSize);
    })
                                              : Finish(png, true);
    if (picture.format != PrinterPicture::Format::None || !options.rendered) return picture;
  }
  if (gray) {
    for (size_t p = 0; p < count; ++p) color[p] = color[p * 3];
    color.resize(count);
  }
  return EightBitPicture(std::move(color), std::move(alpha), w, h, gray, nullptr, options, gray ? 0 : photoSize);
}

PrinterPicture PictureOfImage(CPDF_Document* doc, const CPDF_ImageObject* image,
                              const PictureOptions& options) {
  const CPDF_Stream* stream = image ? image->GetStream() : nullptr;
  const CPDF_Dictionary* dict = stream ? stream->GetDict() : nullptr;
  if (!dict || dict->GetBoolean("ImageMask")) return PrinterPicture();
  Space space;
  const bool known = ReadSpace(dict->GetElementValue("ColorSpace"), options.resources, &space) &&
                     space.kind != Space::Kind::Other;
  const bool masked = dict->KeyExist("SMask") || dict->KeyExist("Mask") || dict->KeyExist("SMaskInData");
  const bool wantAlpha = options.withAlpha && masked;
  PictureOptions engineOptions = options;
  engineOptions.withAlpha = wantAlpha;
  engineOptions.lossySource = HasFilter(dict, "DCTDecode") || HasFilter(dict, "JPXDecode");
  if (dict->KeyExist("SMaskInData"))
    return wantAlpha ? PrinterPicture() : EnginePicture(doc, image, {}, engineOptions);
  // Alpha of a soft mask or an explicit mask (a colour key needs the
  // samples, below; the engine applies it itself).
  Samples size;
  size.width = dict->GetInteger("Width");
  size.height = dict->GetInteger("Height");
  // JPEG data without a picture in it (damaged) draws nothing, as most
  // readers draw it; good data passes through.
  const std::vector<uint8_t> jpeg = JpegData(stream);
  if (HasFilter(dict, "DCTDecode") && !HasJpegFrame(jpeg)) return PrinterPicture();
  if (wantAlpha && options.separateMask && known && !jpeg.empty() && !dict->GetArray("Mask") &&
      CanPassThrough(dict, space, jpeg)) {
    // The JPEG data as it is; the mask at its own size, as a gray picture.
    const CPDF_Stream* maskStream = dict->GetStream("SMask");
    if (!maskStream) maskStream = dict->GetStream("Mask");
    const CPDF_Dictionary* md = maskStream ? maskStream->GetDict() : nullptr;
    Samples own;
    own.width = md ? md->GetInteger("Width") : 0;
    own.height = md ? md->GetInteger("Height") : 0;
    if (own.width > 0 && own.height > 0 && own.width <= 16384 && own.height <= 16384) {
      // Colours blended with a matte stay so: the matte goes with the mask.
      bool matte = false;
      std::vector<uint8_t> ownAlpha = ReadAlpha(dict, own, &matte);
      std::vector<double> matteColor;
      if (const CPDF_Array* m = matte ? md->GetArray("Matte") : nullptr;
          m && static_cast<int>(m->GetCount()) == space.comps)
        for (DWORD i = 0; i < m->GetCount(); ++i) matteColor.push_back(std::clamp<double>(m->GetNumber(i), 0, 1));
      if ((!matte || !matteColor.empty()) && !ownAlpha.empty()) {
        PngImage png;
        png.width = own.width;
        png.height = own.height;
        png.kind = PngImage::Kind::Gray;
        png.bitDepth = 8;
        png.rows = std::move(ownAlpha);
        PrinterPicture picture;
        picture.maskMatte = std::move(matteColor);
        picture.mask = EncodePng(png);
        if (!picture.mask.empty()) {
          picture.format = PrinterPicture::Format::Jpeg;
          picture.bytes = JpegWithProfile(jpeg, space.icc);
          picture.width = size.width;
          picture.height = size.height;
          return picture;
        }
      }
    }
  }
  std::vector<uint8_t> alpha;
  if (wantAlpha && !dict->GetArray("Mask")) {
    if (size.width <= 0 || size.height <= 0 ||
        static_cast<uint64_t>(size.width) * size.height > kMaxSamples)
      return PrinterPicture();
    bool matte = false;
    alpha = ReadAlpha(dict, size, &matte);
    // Colours blended with a matte need the engine's undoing of it.
    if (matte || alpha.empty()) return PrinterPicture();
  }
  if (!wantAlpha && HasFilter(dict, "JPXDecode")) {
    PrinterPicture picture = JpxPicture(stream, space, dict->KeyExist("ColorSpace"));
    if (picture.format != PrinterPicture::Format::None) return picture;
  }
  if (!known) return EnginePicture(doc, image, std::move(alpha), engineOptions);
  if (!wantAlpha && !jpeg.empty() && CanPassThrough(dict, space, jpeg)) {
    PrinterPicture picture;
    picture.format = PrinterPicture::Format::Jpeg;
    picture.bytes = JpegWithProfile(jpeg, space.icc);
    picture.width = size.width;
    picture.height = size.height;
    return picture;
  }
  const int bpc = dict->GetInteger("BitsPerComponent", 8);
  Samples samples;
  if (!DecodeSamples(stream, space.comps, bpc, &samples))
    return EnginePicture(doc, image, std::move(alpha), engineOptions);
  const int w = samples.width, h = samples.height;
  const size_t pixels = static_cast<size_t>(w) * h;
  if (wantAlpha && alpha.empty()) {
    alpha = ColorKeyAlpha(dict->GetArray("Mask"), samples);
    if (alpha.empty()) return PrinterPicture();
  }
  bool plain = true;
  const int decodeComps = space.kind == Space::Kind::Indexed ? 1 : space.comps;
  std::vector<double> ranges = DecodeRanges(dict, decodeComps, &plain);
  const bool cmykBase = space.kind == Space::Kind::Indexed && space.base->kind == Space::Kind::Cmyk;
  if ((space.kind == Space::Kind::Cmyk || cmykBase) && alpha.empty() &&
      (space.kind != Space::Kind::Indexed || plain)) {
    // CMYK stays CMYK: a CMYK bitmap in the image's profile.
    std::vector<uint8_t> inks(pixels * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const size_t p = static_cast<size_t>(y) * w + x;
        if (cmykBase) {
          const int index = std::min(samples.Get(y, x), space.hival);
          std::memcpy(&inks[p * 4], &space.lookup[index * 4], 4);
          continue;
        }
        for (int k = 0; k < 4; ++k)
          inks[p * 4 + k] = MapSample(samples.Get(y, static_cast<size_t>(x) * 4 + k), bpc,
                                      ranges[2 * k], ranges[2 * k + 1]);
      }
    }
    int width = w, height = h;
    if (options.maxWidth > 0 && options.maxHeight > 0 && w > 2 * options.maxWidth &&
        h > 2 * options.maxHeight) {
      inks = Shrink(inks, w, h, 4, options.maxWidth, options.maxHeight);
      width = options.maxWidth;
      height = options.maxHeight;
    }
    PrinterPicture picture;
    picture.format = PrinterPicture::Format::Bmp;
    picture.bytes = EncodeCmykBmp(width, height, inks, cmykBase ? space.base->icc : space.icc);
    picture.width = width;
    picture.height = height;
    picture.lossless = true;
    return picture;
  }
  if (space.kind == Space::Kind::Cmyk ||
      (space.kind == Space::Kind::Indexed && (space.base->kind == Space::Kind::Cmyk || !plain)))
    return EnginePicture(doc, image, std::move(alpha), engineOptions);

  if (space.kind == Space::Kind::Indexed && space.base->kind == Space::Kind::Rgb && alpha.empty() &&
      bpc <= 8) {
    // A palette picture of the base colours.
    PngImage png;
    png.width = w;
    png.height = h;
    png.kind = PngImage::Kind::Palette;
    png.bitDepth = bpc;
    const size_t entries = std::max<size_t>(space.hival + 1, std::min<size_t>(size_t{1} << bpc, 256));
    for (size_t i = 0; i < entries; ++i) {
      const size_t at = std::min<size_t>(i, space.hival) * 3;
      png.palette.push_back(space.lookup[at] | (space.lookup[at + 1] << 8) |
                            (uint32_t{space.lookup[at + 2]} << 16));
    }
    png.rows = std::move(samples.data);
    TagPicture(*space.base, &png);
    return Finish(png, true);
  }
  const bool gray = space.kind == Space::Kind::Gray ||
                    (space.kind == Space::Kind::Indexed && space.base->kind == Space::Kind::Gray);
  if (space.kind == Space::Kind::Gray && bpc <= 8 && alpha.empty()) {
    // Gray at its own depth; a decode of [1 0] inverts the samples.
    const bool inverted = ranges[0] == 1 && ranges[1] == 0;
    if (plain || inverted) {
      if (inverted) {
        for (uint8_t& b : samples.data) b = static_cast<uint8_t>(~b);
      }
      PngImage png;
      png.width = w;
      png.height = h;
      png.kind = PngImage::Kind::Gray;
      png.bitDepth = bpc;
      png.rows = std::move(samples.data);
      TagPicture(space, &png);
      if (bpc < 8) return Finish(png, true);
      return EightBitPicture(std::move(png.rows), {}, w, h, true, &space, options);
    }
  }
  // 8-bit colour (and alpha) of any depth and decode.
  const int colors = gray ? 1 : 3;
  std::vector<uint8_t> color(pixels * colors);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t p = static_cast<size_t>(y) * w + x;
      if (space.kind == Space::Kind::Indexed) {
        const int index = std::min(samples.Get(y, x), space.hival);
        for (int k = 0; k < colors; ++k) color[p * colors + k] = space.lookup[index * colors + k];
        continue;
      }
      for (int k = 0; k < colors; ++k)
        color[p * colors + k] = MapSample(samples.Get(y, static_cast<size_t>(x) * colors + k), bpc,
                                          ranges[2 * k], ranges[2 * k + 1]);
    }
  }
  return EightBitPicture(std::move(color), std::move(alpha), w, h, gray,
                         space.kind == Space::Kind::Indexed ? space.base.get() : &space, engineOptions);
}

}  // namespace platform
