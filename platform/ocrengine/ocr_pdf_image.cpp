#include "platform/ocrengine/ocr_pdf_image.h"

#include <leptonica/allheaders.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace ocrengine {
namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool JpegForPdf(const uint8_t* data, size_t size, PdfImage* image) {
  if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return false;
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      pos += 2;
      continue;
    }
    const size_t length = (static_cast<size_t>(data[pos + 2]) << 8) | data[pos + 3];
    if (length < 2 || pos + 2 + length > size) return false;
    if (marker == 0xDA || marker == 0xD9) return false;  // scan data before a frame header
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Huffman baseline, extended or progressive frames only: lossless and
      // arithmetic-coded JPEG are not for every PDF reader.
      if (marker != 0xC0 && marker != 0xC1 && marker != 0xC2) return false;
      if (length < 8) return false;
      const uint8_t* frame = data + pos + 4;
      const int precision = frame[0];
      const int height = (frame[1] << 8) | frame[2];
      const int width = (frame[3] << 8) | frame[4];
      const int components = frame[5];
      // CMYK and YCCK JPEG differ between writers in how their values run.
      if (precision != 8 || width <= 0 || height <= 0 || (components != 1 && components != 3)) return false;
      image->filter = PdfImage::kDct;
      image->width = width;
      image->height = height;
      image->bitsPerComponent = 8;
      image->colors = components;
      image->palette.clear();
      image->pngPredictor = false;
      image->blackIsOne = false;
      image->data.assign(data, data + size);
      return true;
    }
    pos += 2 + length;
  }
  return false;
}

bool PngForPdf(const uint8_t* data, size_t size, PdfImage* image) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
  int width = 0, height = 0, depth = 0, colorType = -1;
  std::vector<uint8_t> palette, idat;
  bool header = false, end = false;
  for (size_t pos = 8; pos + 12 <= size && !end;) {
    const uint32_t length = BigEndian32(data + pos);
    if (length > size - pos - 12) return false;
    const uint8_t* type = data + pos + 4;
    const uint8_t* body = data + pos + 8;
    if (!header && std::memcmp(type, "IHDR", 4) != 0) return false;
    if (!std::memcmp(type, "IHDR", 4)) {
      if (header || length != 13) return false;
      header = true;
      width = static_cast<int>(BigEndian32(body));
      height = static_cast<int>(BigEndian32(body + 4));
      depth = body[8];
      colorType = body[9];
      const bool interlaced = body[12] != 0;
      if (body[10] != 0 || body[11] != 0 || interlaced || width <= 0 || height <= 0) return false;
    } else if (!std::memcmp(type, "PLTE", 4)) {
      palette.assign(body, body + length);
    } else if (!std::memcmp(type, "tRNS", 4)) {
      return false;  // transparency is laid on white when the page is read
    } else if (!std::memcmp(type, "IDAT", 4)) {
      idat.insert(idat.end(), body, body + length);
    } else if (!std::memcmp(type, "IEND", 4)) {
      end = true;
    }
    pos += 12 + static_cast<size_t>(length);
  }
  if (!header || !end || idat.empty()) return false;
  switch (colorType) {
    case 0:  // gray
      if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
      palette.clear();
      image->colors = 1;
      break;
    case 2:  // RGB
      if (depth != 8) return false;
      palette.clear();
      image->colors = 3;
      break;
    case 3:  // palette
      if ((depth != 1 && depth != 2 && depth != 4 && depth != 8) || palette.empty() || palette.size() % 3 != 0 ||
          palette.size() / 3 > (1u << depth))
        return false;
      image->colors = 1;
      break;
    default:  // gray or colour with alpha
      return false;
  }
  image->filter = PdfImage::kFlate;
  image->width = width;
  image->height = height;
  image->bitsPerComponent = depth;
  image->palette = std::move(palette);
  image->pngPredictor = true;
  image->blackIsOne = false;
  image->data = std::move(idat);
  return true;
}

// Whether an 8-bit gray or 32-bit colour image holds few shades (drawn
// text, diagrams), judged on a grid of samples.
bool HasFewShades(Pix* pix) {
  const int width = pixGetWidth(pix), height = pixGetHeight(pix), depth = pixGetDepth(pix);
  const int step = std::max(1, std::min(width, height) / 600);
  constexpr size_t kMost = 16;
  std::unordered_set<uint32_t> shades;
  const l_uint32* data = pixGetData(pix);
  const int wpl = pixGetWpl(pix);
  for (int y = 0; y < height; y += step) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    for (int x = 0; x < width; x += step) {
      shades.insert(depth == 8 ? GET_DATA_BYTE(line, x) : (line[x] >> 8));
      if (shades.size() > kMost) return false;
    }
  }
  return true;
}

// Whether every pixel of an 8-bit gray or 32-bit colour image is pure black
// or pure white: such a page loses nothing as 1 bit per pixel.
bool IsBlackAndWhite(Pix* pix) {
  const int width = pixGetWidth(pix), height = pixGetHeight(pix), depth = pixGetDepth(pix);
  if (depth != 8 && depth != 32) return false;
  const l_uint32* data = pixGetData(pix);
  const int wpl = pixGetWpl(pix);
  for (int y = 0; y < height; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    for (int x = 0; x < width; ++x) {
      const uint32_t value = depth == 8 ? GET_DATA_BYTE(line, x) : (line[x] >> 8);
      if (value != 0 && value != (depth == 8 ? 0xFFu : 0xFFFFFFu)) return false;
    }
  }
  return true;
}

struct LeptonicaBytes {
  l_uint8* data = nullptr;
  size_t size = 0;
  ~LeptonicaBytes() { std::free(data); }
};

bool EncodeG4(Pix* pix, PdfImage* image) {
  L_COMP_DATA* cid = nullptr;
  if (pixGenerateCIData(pix, L_G4_ENCODE, 0, 0, &cid) != 0 || !cid) return false;
  // Leptonica writes its G4 data for readers that take black as 0 after
  // decoding, the PDF default.
  const bool ok = cid->datacomp && cid->nbytescomp > 0 && !cid->minisblack;
  if (ok) {
    *image = PdfImage();
    image->filter = PdfImage::kCcittG4;
    image->width = pixGetWidth(pix);
    image->height = pixGetHeight(pix);
    image->bitsPerComponent = 1;
    image->data.assign(cid->datacomp, cid->datacomp + cid->nbytescomp);
  }
  l_CIDataDestroy(&cid);
  return ok;
}

// The pixels row by row, compressed with zlib at `level`: 1-bit images with
// black as 1 (Leptonica's sense), 8-bit gray, 32-bit colour as RGB. False
// also as soon as the data grow past `limit` bytes.
bool EncodeFlate(Pix* pix, int level, PdfImage* image, size_t limit = SIZE_MAX) {
  const int width = pixGetWidth(pix), height = pixGetHeight(pix), depth = pixGetDepth(pix);
  if (depth != 1 && depth != 8 && depth != 32) return false;
  const size_t rowBytes = depth == 1 ? (static_cast<size_t>(width) + 7) / 8
                                     : static_cast<size_t>(width) * (depth == 8 ? 1 : 3);
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) return false;
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(rowBytes * height)));
  std::vector<uint8_t> row(rowBytes);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const l_uint32* data = pixGetData(pix);
  const int wpl = pixGetWpl(pix);
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    const l_uint32* line = data + static_cast<size_t>(y) * wpl;
    if (depth == 1) {
      for (size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(line[i / 4] >> (24 - 8 * (i % 4)));
      if (width % 8) row[rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));  // no stray bits
    } else if (depth == 8) {
      for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(GET_DATA_BYTE(line, x));
    } else {
      for (int x = 0; x < width; ++x) {
        uint8_t* p = &row[static_cast<size_t>(x) * 3];
        p[0] = static_cast<uint8_t>(line[x] >> 24);
        p[1] = static_cast<uint8_t>(line[x] >> 16);
        p[2] = static_cast<uint8_t>(line[x] >> 8);
      }
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(rowBytes);
    ok = deflate(&z, Z_NO_FLUSH) == Z_OK && z.avail_in == 0 && z.total_out <= limit;
  }
  ok = ok && deflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out <= limit;
  out.resize(z.total_out);
  deflateEnd(&z);
  if (!ok) return false;
  *image = PdfImage();
  image->filter = PdfImage::kFlate;
  image->width = width;
  image->height = height;
  image->bitsPerComponent = depth == 1 ? 1 : 8;
  image->colors = depth == 32 ? 3 : 1;
  image->blackIsOne = depth == 1;
  image->data = std::move(out);
  return true;
}

bool EncodeJpeg(Pix* pix, int quality, PdfImage* image) {
  LeptonicaBytes bytes;
  return pixWriteMemJpeg(&bytes.data, &bytes.size, pix, quality, 0) == 0 && JpegForPdf(bytes.data, bytes.size, image);
}

// Keeps the smaller of two encodings in `best`.
void KeepSmaller(PdfImage&& candidate, PdfImage* best, bool* have) {
  if (!*have || candidate.data.size() < best->data.size()) *best = std::move(candidate);
  *have = true;
}

}  // namespace

bool PdfImageFromFile(const uint8_t* data, size_t size, PdfImage* image) {
  if (!data || !image) return false;
  return JpegForPdf(data, size, image) || PngForPdf(data, size, image);
}

bool MakePageImage(Pix* source, const PdfImage* fromSource, PdfImage* image) {
  if (!source || !image) return false;
  // JPEG at this quality keeps recognised words as legible as the scan.
  constexpr int kJpegQuality = 85;
  // zlib levels: the best for bilevel pages, where it costs little; the
  // usual one for gray and colour, where the best would take seconds.
  constexpr int kBilevelLevel = 9, kLevel = 6;
  Pix* pix = source;
  PIX* plain = nullptr;
  if (pixGetColormap(source)) {
    plain = pixRemoveColormap(source, REMOVE_CMAP_BASED_ON_SRC);
    if (!plain) return false;
    pix = plain;
  }
  const bool matches = fromSource && fromSource->width == pixGetWidth(pix) && fromSource->height == pixGetHeight(pix);
  PdfImage best;
  bool have = false;
  if (matches) KeepSmaller(PdfImage(*fromSource), &best, &have);
  PdfImage candidate;
  const int depth = pixGetDepth(pix);
  // A page of black and white only is bilevel whatever its file's depth.
  PIX* bilevel = depth == 1 || (matches && fromSource->filter == PdfImage::kDct) || !IsBlackAndWhite(pix)
                     ? nullptr
                     : pixConvertTo1(pix, 128);
  if (depth == 1 || bilevel) {
    Pix* bits = bilevel ? bilevel : pix;
    if (EncodeG4(bits, &candidate)) KeepSmaller(std::move(candidate), &best, &have);
    if (EncodeFlate(bits, kBilevelLevel, &candidate)) KeepSmaller(std::move(candidate), &best, &have);
    if (bilevel) pixDestroy(&bilevel);
  } else if (matches && fromSource->filter == PdfImage::kDct) {
    // A JPEG file stays as it is.
  } else if (matches || HasFewShades(pix)) {
    if (EncodeFlate(pix, kLevel, &candidate)) KeepSmaller(std::move(candidate), &best, &have);
  } else if (EncodeJpeg(pix, kJpegQuality, &candidate)) {
    // A scan of a printed page (text on white, its edges in gray) is often
    // smaller lossless than as JPEG: then it stays lossless. The lossless
    // form is given up as soon as it outgrows the JPEG.
    const size_t jpegSize = candidate.data.size();
    KeepSmaller(std::move(candidate), &best, &have);
    if (EncodeFlate(pix, kLevel, &candidate, jpegSize)) KeepSmaller(std::move(candidate), &best, &have);
  }
  if (plain) pixDestroy(&plain);
  if (have) *image = std::move(best);
  return have;
}

}  // namespace ocrengine
