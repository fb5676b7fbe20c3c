#include "platform/spool/png_files.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace platform {
namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  Put32(out, static_cast<uint32_t>(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, nullptr, 0);
  crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Chunk(out, type, data.data(), data.size());
}

// zlib data of the bytes. With `first` (0: none), compression stops once
// the output reaches it, unless `more` then gives a larger size to go on to:
// false when the output would reach it (the output is what it is without
// the limits, whatever they are).
bool Deflate(const uint8_t* data, size_t size, std::vector<uint8_t>* out, size_t first = 0,
             const std::function<size_t()>& more = {}, int level = Z_DEFAULT_COMPRESSION) {
  const size_t bound = compressBound(static_cast<uLong>(size));
  z_stream stream{};
  if (deflateInit(&stream, level) != Z_OK) return false;
  out->resize(bound);
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = out->data();
  size_t cap = first > 0 ? std::min(bound, first) : bound;
  stream.avail_out = static_cast<uInt>(cap);
  int result = deflate(&stream, Z_FINISH);
  if (result == Z_BUF_ERROR || (result == Z_OK && stream.avail_out == 0)) {
    const size_t further = cap < bound && more ? std::min(bound, more()) : 0;
    if (further > cap) {
      stream.avail_out = static_cast<uInt>(further - stream.total_out);
      cap = further;
      result = deflate(&stream, Z_FINISH);
    }
  }
  const bool done = result == Z_STREAM_END;
  out->resize(done ? stream.total_out : 0);
  deflateEnd(&stream);
  return done;
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// The filtered rows (each led by its filter type): for 8-bit samples the
// filter whose output has the smallest sum of magnitudes, as encoders
// commonly pick it; packed samples (and every row with `unfiltered`) stay
// unfiltered.
std::vector<uint8_t> FilterRows(const PngImage& image, bool unfiltered) {
  const size_t stride = image.Stride();
  const size_t bpp = std::max(1, image.Samples() * image.bitDepth / 8);
  std::vector<uint8_t> out;
  out.reserve((stride + 1) * image.height);
  const std::vector<uint8_t> zero(stride, 0);
  auto magnitude = [](int v) { return v < 128 ? v : 256 - v; };
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.rows.data() + stride * y;
    const uint8_t* up = y ? row - stride : zero.data();
    if (image.bitDepth < 8 || unfiltered) {
      out.push_back(0);
      out.insert(out.end(), row, row + stride);
      continue;
    }
    // The five filters' sums in one pass, then the row under the best.
    long sums[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0, b = up[i], c = i >= bpp ? up[i - bpp] : 0;
      sums[0] += magnitude(row[i]);
      sums[1] += magnitude(static_cast<uint8_t>(row[i] - a));
      sums[2] += magnitude(static_cast<uint8_t>(row[i] - b));
      sums[3] += magnitude(static_cast<uint8_t>(row[i] - ((a + b) >> 1)));
      sums[4] += magnitude(static_cast<uint8_t>(row[i] - Paeth(a, b, c)));
    }
    const int type = static_cast<int>(std::min_element(sums, sums + 5) - sums);
    out.push_back(static_cast<uint8_t>(type));
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0, b = up[i], c = i >= bpp ? up[i - bpp] : 0;
      const int predictor = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) >> 1 : type == 4 ? Paeth(a, b, c) : 0;
      out.push_back(static_cast<uint8_t>(row[i] - predictor));
    }
  }
  return out;
}

uint32_t Fixed5(double v) { return static_cast<uint32_t>(std::lround(std::max(0.0, v) * 100000)); }

}  // namespace

int PngImage::Samples() const {
  switch (kind) {
    case Kind::Gray:
    case Kind::Palette: return 1;
    case Kind::GrayAlpha: return 2;
    case Kind::Rgb: return 3;
    case Kind::RgbAlpha: return 4;
  }
  return 1;
}

size_t PngImage::Stride() const {
  return (static_cast<size_t>(width) * Samples() * bitDepth + 7) / 8;
}

std::vector<uint8_t> EncodePng(const PngImage& image, size_t first, const std::function<size_t()>& limit) {
  const bool packedKind = image.kind == PngImage::Kind::Gray || image.kind == PngImage::Kind::Palette;
  if (image.width <= 0 || image.height <= 0 ||
      (image.bitDepth != 8 && !(packedKind && (image.bitDepth == 1 || image.bitDepth == 2 ||
                                                image.bitDepth == 4))) ||
      image.rows.size() < image.Stride() * image.height ||
      (image.kind == PngImage::Kind::Palette &&
       (image.palette.empty() || image.palette.size() > (size_t{1} << image.bitDepth))))
    return {};
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(image.width));
  Put32(header, static_cast<uint32_t>(image.height));
  static const uint8_t kColorTypes[] = {0, 2, 3, 4, 6};
  header.push_back(static_cast<uint8_t>(image.bitDepth));
  header.push_back(kColorTypes[static_cast<int>(image.kind)]);
  header.insert(header.end(), {0, 0, 0});
  Chunk(out, "IHDR", header);
  if (!image.iccProfile.empty()) {
    std::vector<uint8_t> body = {'I', 'C', 'C', ' ', 'P', 'r', 'o', 'f', 'i', 'l', 'e', 0, 0};
    std::vector<uint8_t> z;
    if (Deflate(reinterpret_cast<const uint8_t*>(image.iccProfile.data()), image.iccProfile.size(), &z)) {
      body.insert(body.end(), z.begin(), z.end());
      Chunk(out, "iCCP", body);
    }
  } else if (image.calibrated) {
    std::vector<uint8_t> gamma;
    Put32(gamma, Fixed5(image.gamma > 0 ? 1.0 / image.gamma : 1.0));
    Chunk(out, "gAMA", gamma);
    std::vector<uint8_t> points;
    for (const double* p : {image.white, image.red, image.green, image.blue}) {
      Put32(points, Fixed5(p[0]));
      Put32(points, Fixed5(p[1]));
    }
    Chunk(out, "cHRM", points);
  }
  if (image.kind == PngImage::Kind::Palette) {
    std::vector<uint8_t> entries;
    for (uint32_t c : image.palette) {
      entries.push_back(static_cast<uint8_t>(c));
      entries.push_back(static_cast<uint8_t>(c >> 8));
      entries.push_back(static_cast<uint8_t>(c >> 16));
    }
    Chunk(out, "PLTE", entries);
  }
  // The limits of the file as limits of its compressed rows: the IDAT and
  // IEND chunks take 24 bytes more.
  const size_t overhead = out.size() + 24;
  auto rows = [&](size_t file) -> size_t { return file == 0 ? 0 : file > overhead + 1 ? file - overhead - 1 : 1; };
  // Colours with alpha are never kept as they are: the printer splits them
  // into a picture and its mask and compresses both again. Such a file is
  // made quickly, unfiltered and stored without compression, unless its
  // size is asked for (limits given, to be weighed against another form).
  const bool splitAgain = (image.kind == PngImage::Kind::GrayAlpha || image.kind == PngImage::Kind::RgbAlpha) &&
                          first == 0 && !limit;
  std::vector<uint8_t> filtered = FilterRows(image, splitAgain), z;
  if (!Deflate(filtered.data(), filtered.size(), &z, rows(first),
               limit ? std::function<size_t()>([&] { return rows(limit()); }) : std::function<size_t()>(),
               splitAgain ? Z_NO_COMPRESSION : Z_DEFAULT_COMPRESSION))
    return {};
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace platform
