#include "platform/spool/bmp_files.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>

#include "engine/core/fx_stream.h"

namespace platform {
namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// BI_CMYK, and the colour space type of a version 5 header with an
// embedded profile ('MBED').
constexpr uint32_t kCmykCompression = 11;
constexpr uint32_t kEmbeddedProfile = 0x4D424544;

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool ParseBmp(const std::vector<uint8_t>& bytes, BmpImage* image, std::string* error) {
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
    return Fail(error, "not a bitmap file");
  const uint32_t dataOffset = U32(&bytes[10]);
  const uint32_t headerSize = U32(&bytes[14]);
  if (headerSize < 40 || 14 + static_cast<size_t>(headerSize) > bytes.size())
    return Fail(error, "the bitmap header is not supported");
  const int32_t width = static_cast<int32_t>(U32(&bytes[18]));
  const int32_t rawHeight = static_cast<int32_t>(U32(&bytes[22]));
  const int bits = U16(&bytes[28]);
  const uint32_t compression = U32(&bytes[30]);
  uint32_t colors = U32(&bytes[46]);
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || width > 65535 ||
      std::abs(rawHeight) > 65535)
    return Fail(error, "the bitmap size is not supported");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "the bitmap's bits per pixel are not supported");
  const bool bitfields = compression == 3;
  const bool cmyk = compression == kCmykCompression;
  if (cmyk && bits != 32) return Fail(error, "CMYK bitmaps need 32 bits per pixel");
  if (compression != 0 && !bitfields && !cmyk)
    return Fail(error, "compressed bitmaps are not supported");
  const int height = std::abs(rawHeight);
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  if (dataOffset > bytes.size() || (bytes.size() - dataOffset) / stride < static_cast<size_t>(height))
    return Fail(error, "the bitmap's pixels are cut off");
  image->width = width;
  image->height = height;
  image->bitsPerPixel = bits;
  image->stride = static_cast<int>(stride);
  image->palette.clear();
  image->rgb565 = false;
  image->cmyk = cmyk;
  image->profile.clear();
  // A version 5 header may embed a profile (offset from the header's start).
  if (headerSize >= 124 && U32(&bytes[14 + 56]) == kEmbeddedProfile) {
    const size_t at = 14 + static_cast<size_t>(U32(&bytes[14 + 112]));
    const size_t size = U32(&bytes[14 + 116]);
    if (at < bytes.size() && size <= bytes.size() - at)
      image->profile.assign(reinterpret_cast<const char*>(&bytes[at]), size);
  }
  if (bits <= 8) {
    if (colors == 0 || colors > (1u << bits)) colors = 1u << bits;
    const size_t table = 14 + headerSize;
    if (table + colors * 4 > dataOffset) return Fail(error, "the colour table is cut off");
    for (uint32_t i = 0; i < colors; ++i) {
      const uint8_t* q = &bytes[table + i * 4];  // B, G, R, 0
      image->palette.push_back(q[2] | (q[1] << 8) | (uint32_t{q[0]} << 16));
    }
  } else if (bitfields && bits == 16 && bytes.size() >= 62) {
    // The green mask follows the red one right after the 40-byte header.
    image->rgb565 = U32(&bytes[58]) == 0x07E0;
  }
  image->rows.assign(stride * height, 0);
  for (int y = 0; y < height; ++y) {
    const int fileRow = rawHeight > 0 ? height - 1 - y : y;
    std::memcpy(&image->rows[y * stride], &bytes[dataOffset + fileRow * stride], stride);
  }
  return true;
}

bool ReadBmpFile(const std::string& path, BmpImage* image, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!FX_ReadWholeFile(path.c_str(), &bytes, &why))
    return Fail(error, "the file cannot be read: " + why);
  return ParseBmp(bytes, image, error);
}

std::vector<uint8_t> EncodeBmp(int width, int height, int bitsPerPixel,
                               const std::vector<uint8_t>& rows, int stride,
                               const std::vector<uint32_t>& palette) {
  const size_t fileStride = ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
  const size_t rowBytes = (static_cast<size_t>(width) * bitsPerPixel + 7) / 8;
  const uint32_t colors = bitsPerPixel <= 8 ? static_cast<uint32_t>(palette.size()) : 0;
  const uint32_t dataOffset = 54 + colors * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(dataOffset + fileStride * height));
  Put32(out, 0);
  Put32(out, dataOffset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(bitsPerPixel));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(fileStride * height));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, colors);
  Put32(out, 0);
  for (uint32_t i = 0; i < colors; ++i) {
    const uint32_t c = palette[i];
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  for (int y = height - 1; y >= 0; --y) {
    const size_t at = out.size();
    out.resize(at + fileStride, 0);
    std::memcpy(&out[at], &rows[static_cast<size_t>(y) * stride], rowBytes);
  }
  return out;
}

std::vector<uint8_t> EncodeCmykBmp(int width, int height, const std::vector<uint8_t>& rows,
                                   const std::string& profile) {
  const size_t stride = static_cast<size_t>(width) * 4;
  const uint32_t headerSize = 124;
  const uint32_t dataOffset = 14 + headerSize;
  const uint32_t dataSize = static_cast<uint32_t>(stride * height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<uint32_t>(dataOffset + dataSize + profile.size()));
  Put32(out, 0);
  Put32(out, dataOffset);
  Put32(out, headerSize);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, kCmykCompression);
  Put32(out, dataSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int i = 0; i < 4; ++i) Put32(out, 0);  // colour masks
  Put32(out, profile.empty() ? 0 : kEmbeddedProfile);
  for (int i = 0; i < 9 + 3 + 1; ++i) Put32(out, 0);  // end points, gammas, intent
  Put32(out, profile.empty() ? 0 : headerSize + dataSize);
  Put32(out, static_cast<uint32_t>(profile.size()));
  Put32(out, 0);
  for (int y = height - 1; y >= 0; --y)
    out.insert(out.end(), rows.begin() + stride * y, rows.begin() + stride * (y + 1));
  out.insert(out.end(), profile.begin(), profile.end());
  return out;
}

bool WriteBmpFile(const std::string& path, int width, int height, int bitsPerPixel,
                  const std::vector<uint8_t>& rows, int stride,
                  const std::vector<uint32_t>& palette, std::string* error) {
  const std::vector<uint8_t> out = EncodeBmp(width, height, bitsPerPixel, rows, stride, palette);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file || !file.write(reinterpret_cast<const char*>(out.data()),
                           static_cast<std::streamsize>(out.size())))
    return Fail(error, "the file cannot be written");
  return true;
}

}  // namespace platform
