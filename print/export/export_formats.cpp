/*
 * Holds the fixed tables and the arithmetic of the image export as free functions that share no
 * changing state. Format codes tie them together: an extension maps to a code, and a code maps to
 * an extension, a name and a Save-As filter. Typed settings are brought into range here, and the
 * size functions work out what a page at a given resolution needs as a bitmap.
 */
#include "print/export/export_formats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

struct FilterEntry {
  int format;
  const char16_t* text;
};

// Each text ends in a bar, so the entries can be joined directly and ExportImageFilter adds just
// the closing bar.
constexpr FilterEntry kFilterEntries[] = {
    {kExportPng, u"PNG (*.png)|*.png|"},
    {kExportJpeg, u"JPEG (*.jpg,*.jpeg,*.jpe,*.jif)|*.jpg;*.jpeg;*.jpe;*.jif|"},
    {kExportTiff, u"TIFF (*.tiff,*.tif)|*.tiff;*.tif|"},
    {kExportBmp, u"BMP (*.bmp,*.dib,*.rle)|*.bmp;*.dib;*.rle|"},
    {kExportJpx, u"JPEG2000 (*.jpf,*.jpx,*.jp2,*.j2k,*.jpc)|*.jpf;*.jpx;*.jp2;*.j2k;*.jpc|"},
};

const char16_t* FilterOf(int format) {
  for (const FilterEntry& entry : kFilterEntries) {
    if (entry.format == format)
      return entry.text;
  }
  return u"";
}

}  // namespace

int LeadingNumber(const CFX_WideString& text) {
  // A number beyond the range of int is held at its end, so a huge typed
  // value counts as huge (not as whatever its low bits give).
  const long long value = std::strtoll(text.UTF8Encode().c_str(), nullptr, 10);
  // strtoll itself stops at the ends of long long, so the clamp gets a usable value: "5000000000"
  // gives 2147483647.
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The typed number comes back without limits here; NormalizeTypedResolution is what holds it
// between 1 and 2400.
int ResolutionFromIndex(int index, const CFX_WideString& userResolution) {
  static const int kResolutions[] = {0, 72, 96, 150, 300, 600, 1200, 2400};
  if (index >= 0 && index <= 7)
    return kResolutions[index];
  return LeadingNumber(userResolution);
}

int JpegQualityFromIndex(int index, bool gray) {
  static const int kColor[] = {18, 48, 76, 88, 97};
  static const int kGray[] = {12, 21, 55, 76, 96};
  if (index < 0 || index > 4)
    return -1;
  return gray ? kGray[index] : kColor[index];
}

// Index 0 gives the rate 0, which callers must tell apart from the -1 of an index outside the
// table.
double JpxRateFromIndex(int index, bool gray) {
  static const double kColor[] = {0, 0.27, 0.43, 1.3, 2, 8};
  static const double kGray[] = {0, 0.14, 0.29, 0.85, 1, 8};
  if (index < 0 || index > 5)
    return -1;
  return gray ? kGray[index] : kColor[index];
}

// The comparison is exact: "jpg" gives 2, while "JPG" and ".jpg" give -1. A result of
// ExportExtensionOf must lose its dot before it is passed in.
int FormatFromExtension(const CFX_WideString& extension) {
  static const struct {
    const char16_t* extension;
    int format;
  } kTypes[] = {{u"jpg", kExportJpeg}, {u"jpeg", kExportJpeg}, {u"jpe", kExportJpeg}, {u"jif", kExportJpeg},
                {u"png", kExportPng},  {u"tif", kExportTiff},  {u"tiff", kExportTiff}, {u"jpf", kExportJpx},
                {u"jpx", kExportJpx},  {u"jp2", kExportJpx},   {u"j2k", kExportJpx},   {u"j2c", kExportJpx},
                {u"jpc", kExportJpx},  {u"bmp", kExportBmp},   {u"dib", kExportBmp},   {u"rle", kExportBmp}};
  for (const auto& type : kTypes) {
    if (extension == type.extension)
      return type.format;
  }
  return kExportNone;
}

CFX_WideString ExportExtensionOf(int format) {
  switch (format) {
    case kExportPng:
      return u".png";
    case kExportJpeg:
      return u".jpg";
    case kExportTiff:
      return u".tiff";
    case kExportBmp:
      return u".bmp";
    case kExportJpx:
      return u".jpx";
    default:
      return CFX_WideString();
  }
}

CFX_WideString ExportFormatNameOf(int format) {
  switch (format) {
    case kExportPng:
      return u"PNG";
    case kExportJpeg:
      return u"JPEG";
    case kExportTiff:
      return u"TIFF";
    case kExportBmp:
      return u"BMP";
    case kExportJpx:
      return u"JPEG2000";
    default:
      return CFX_WideString();
  }
}

CFX_WideString ExportImageFilter(int format) {
  // The order of the program's filters: the chosen format first, PNG in
  // its place.
  static const int kOrders[][5] = {
      {kExportPng, kExportJpeg, kExportTiff, kExportBmp, kExportJpx},
      {kExportJpeg, kExportPng, kExportTiff, kExportBmp, kExportJpx},
      {kExportTiff, kExportJpeg, kExportPng, kExportBmp, kExportJpx},
      {kExportBmp, kExportJpeg, kExportTiff, kExportPng, kExportJpx},
      {kExportJpx, kExportJpeg, kExportTiff, kExportBmp, kExportPng},
  };
  // The row is the code less 1, so the rows must stay in the order of the enum values. A code such
  // as 9 or -1 takes the JPEG row. CSaveAsSettingDlg::FormatOfFilterIndex relies on the same
  // order.
  const int row = format >= 1 && format <= 5 ? format - 1 : kExportJpeg - 1;
  CFX_WideString filter;
  for (int f : kOrders[row])
    filter += FilterOf(f);
  return filter + u"|";
}

CFX_WideString NormalizeTypedResolution(const CFX_WideString& typed, const CFX_WideString& unitText) {
  // A text without digits reads as 0, so "abc" and "-5" both end as 72, and "5000" ends as 2400.
  int value = LeadingNumber(typed);
  if (value < 1)
    value = 72;
  else if (value > 2400)
    value = 2400;
  return CFX_WideString::FormatInteger(value) + u" " + unitText;
}

// 8.27 inches at 96 make 793.92, hence 794. An infinite or NaN product becomes INT64_MAX, a side
// that FitsExportBitmap refuses.
int64_t ExportPixels(double inches, int resolution) {
  const double value = inches * resolution;
  if (!std::isfinite(value))
    return INT64_MAX;
  return static_cast<int64_t>(std::llround(value));
}

float SaneUserUnit(double value, bool present) {
  // NaN is not <= 0, so it needs the isfinite test of its own.
  if (!present || !std::isfinite(value) || value <= 0)
    return 1.0f;
  return static_cast<float>(value);
}

bool FitsExportBitmap(int64_t width, int64_t height) {
  // These limits come first so that the products below stay within 64 bits.
  if (width <= 0 || height <= 0 || width > INT32_MAX / 4 || height > INT32_MAX)
    return false;
  // The engine's bitmaps hold at most 2 GiB.
  const int64_t pitch = (width * 24 + 31) / 32 * 4;
  // Rows are padded to 4 bytes, so a width of 10 (240 bits) takes 32 bytes. 30000 x 20000 pixels
  // need 90000 x 20000 = 1.8e9 bytes and fit; 30000 x 30000 do not.
  return pitch * height <= (int64_t{1} << 31);
}

// 2480 x 3508 pixels take 7440 bytes a row, 24.9 MB in all, and about 54.8 with the factor.
double ExportMemoryNeed(int64_t width, int64_t height) {
  return static_cast<double>((24 * width + 31) / 32 * 4) * static_cast<double>(height) / 1048576.0 * 2.2;
}

int PixelsPerMetre(int resolution) { return static_cast<int>(resolution / 0.0254 + 19.68505); }

int JpxTileEdge(int tileSize, int64_t width, int64_t height) {
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  if (static_cast<double>(tileSize) * tileSize * 65535.0 < pixels)
    return static_cast<int>(std::sqrt(pixels / 65530.0));
  return tileSize;
}

// A small value goes to 256, not to the lower limit: 100 becomes 256, while 128 stays.
int TileSizeOnLeave(int value) {
  if (value > 2048)
    return 2048;
  if (value < 128)
    return 256;
  return value;
}

// The direction decides where a step lands: 2048 + 128 wraps to 128 and 128 - 128 to 2048, but 50
// + 10 rises to 128 and 3000 - 128 drops to 2048.
int TileSizeStep(int value, int delta) {
  const int next = value + delta;
  if (next > 2048)
    return delta > 0 ? 128 : 2048;
  if (next < 128)
    return delta > 0 ? 128 : 2048;
  return next;
}
