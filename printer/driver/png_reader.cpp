/*
 * Splits a PNG file into its header, colour data and joined compressed rows, then inflates those
 * rows and undoes their filters. ParsePngFile has to succeed first, because InflatePngRows takes
 * its buffer sizes from the width, height and depth checked there. An interlaced file can be
 * parsed, but its rows are not unpacked. Sample bytes stay as the file packs them, with no change
 * of depth or colour.
 */
#include "printer/driver/png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Each byte is widened to unsigned before the shift, as a first byte from 0x80 up would not fit a
// signed int. 00 00 01 00 gives 256.
uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// A whole zlib stream inflated into at most `limit` bytes; FALSE when the
// data is damaged or inflates to more.
bool InflateAll(const uint8_t* data, size_t size, size_t limit, std::vector<uint8_t>* out) {
  z_stream z = {};
  if (inflateInit(&z) != Z_OK) return false;
  // The one byte beyond the limit tells a stream of exactly `limit` bytes from a longer one.
  out->resize(limit + 1);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out->data();
  z.avail_out = static_cast<uInt>(out->size());
  const int status = inflate(&z, Z_FINISH);
  const size_t produced = out->size() - z.avail_out;
  inflateEnd(&z);
  // Z_BUF_ERROR also comes when the input stops early, and what was inflated until then is kept; a
  // caller that needs a full length has to compare the size, as InflatePngRows does.
  if ((status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK) || produced > limit)
    return false;
  out->resize(produced);
  return true;
}

// Ties go to a, then b, then c, and the order must match the one used when filtering or the rows
// come out wrong. With a = 50, b = 60, c = 50 the estimate is 60 and b is taken.
uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// The largest picture read: a billion samples.
constexpr uint64_t kMaxBytes = uint64_t{1} << 30;

}  // namespace

// A palette picture has one sample a pixel, the index.
int PngFile::Samples() const {
  switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

// Rows end on a whole byte: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
size_t PngFile::Stride() const {
  return (static_cast<size_t>(width) * Samples() * bitDepth + 7) / 8;
}

bool ParsePngFile(const uint8_t* data, size_t size, PngFile* png) {
  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The signature and a whole IHDR chunk: 4 bytes of length, 4 of type, 13 of data and 4 of CRC
  // make the 25.
  if (!data || size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
  *png = PngFile();
  bool header = false;
  for (size_t at = 8; at + 12 <= size;) {
    const uint32_t length = Be32(data + at);
    // The loop condition keeps size - at - 12 from going below 0; comparing this way avoids a sum
    // that could overflow.
    if (length > size - at - 12) return false;
    const char* type = reinterpret_cast<const char*>(data + at + 4);
    const uint8_t* body = data + at + 8;
    if (!std::memcmp(type, "IHDR", 4) && length >= 13) {
      // A size from 2^31 up turns negative here and is refused by the check at the end.
      png->width = static_cast<int>(Be32(body));
      png->height = static_cast<int>(Be32(body + 4));
      png->bitDepth = body[8];
      png->colorType = body[9];
      png->interlaced = body[12] != 0;
      header = true;
    } else if (!std::memcmp(type, "PLTE", 4)) {
      // Drops an incomplete last entry, so the palette's length is a multiple of 3.
      png->palette.assign(body, body + length - length % 3);
    } else if (!std::memcmp(type, "tRNS", 4)) {
      png->transparency.assign(body, body + length);
    } else if (!std::memcmp(type, "iCCP", 4)) {
      // Name, NUL, compression method, zlib data.
      const uint8_t* end = body + length;
      const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(body, 0, length));
      std::vector<uint8_t> profile;
      // A profile that is damaged or inflates beyond 16 MiB is left out, and the picture is still
      // read.
      if (nul && nul + 2 <= end && InflateAll(nul + 2, end - nul - 2, 16 << 20, &profile))
        png->iccProfile.assign(profile.begin(), profile.end());
    } else if (!std::memcmp(type, "cHRM", 4) && length >= 32) {
      png->hasChromaticities = true;
      // Stored as integers of 1/100000: 31270 is 0.3127.
      for (int i = 0; i < 8; ++i) png->chromaticities[i] = Be32(body + 4 * i) / 100000.0;
    } else if (!std::memcmp(type, "gAMA", 4) && length >= 4) {
      png->fileGamma = Be32(body) / 100000.0;
    } else if (!std::memcmp(type, "sRGB", 4)) {
      png->srgb = true;
    } else if (!std::memcmp(type, "IDAT", 4)) {
      // Chunks may cut the zlib stream at any byte, so they are joined in file order before
      // anything is inflated.
      png->deflated.append(reinterpret_cast<const char*>(body), length);
    } else if (!std::memcmp(type, "IEND", 4)) {
      break;
    }
    at += 12 + length;
  }
  // Indexed by colour type. Types 1 and 5 do not exist, and the zeros that fill short rows are
  // skipped, so a depth of 0 matches nothing.
  static const int kDepths[7][5] = {{1, 2, 4, 8, 16}, {}, {8, 16}, {1, 2, 4, 8}, {8, 16}, {}, {8, 16}};
  bool depthOk = false;
  if (png->colorType >= 0 && png->colorType <= 6) {
    for (int d : kDepths[png->colorType]) depthOk = depthOk || (d && d == png->bitDepth);
  }
  if (!header || !depthOk || png->width <= 0 || png->height <= 0 || png->deflated.empty() ||
      (png->colorType == 3 && png->palette.empty()))
    return false;
  return static_cast<uint64_t>(png->Stride() + 1) * static_cast<uint64_t>(png->height) <= kMaxBytes;
}

bool InflatePngRows(const PngFile& png, std::vector<uint8_t>* rows) {
  if (png.interlaced) return false;
  const size_t stride = png.Stride();
  const size_t height = static_cast<size_t>(png.height);
  std::vector<uint8_t> filtered;
  if (!InflateAll(reinterpret_cast<const uint8_t*>(png.deflated.data()), png.deflated.size(),
                  (stride + 1) * height, &filtered) ||
      filtered.size() < (stride + 1) * height)
    return false;
  // Filters look back a whole pixel, but at least one byte: 16-bit RGB gives 6, 2-bit gray gives 0
  // and is raised to 1.
  const size_t bpp = std::max<size_t>(1, static_cast<size_t>(png.Samples() * png.bitDepth) / 8);
  rows->assign(stride * height, 0);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t type = filtered[y * (stride + 1)];
    const uint8_t* in = filtered.data() + y * (stride + 1) + 1;
    uint8_t* out = rows->data() + y * stride;
    // Points into the rows already restored, not the filtered ones, so rows must be worked through
    // from the top.
    const uint8_t* up = y ? out - stride : nullptr;
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= bpp ? out[i - bpp] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= bpp ? up[i - bpp] : 0;
      switch (type) {
        case 0: out[i] = in[i]; break;
        case 1: out[i] = static_cast<uint8_t>(in[i] + a); break;
        case 2: out[i] = static_cast<uint8_t>(in[i] + b); break;
        // The sum is halved as an int; cut to a byte first, 200 + 100 would give 22 instead of
        // 150.
        case 3: out[i] = static_cast<uint8_t>(in[i] + ((a + b) >> 1)); break;
        case 4: out[i] = static_cast<uint8_t>(in[i] + Paeth(a, b, c)); break;
        default: return false;
      }
    }
  }
  return true;
}
