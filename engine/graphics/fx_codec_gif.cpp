/*
 * Reads the first image of a GIF into a bitmap and writes a bitmap as a single-image GIF, with
 * giflib doing the compression through memory callbacks. Decoding walks the records, remembers the
 * graphics control block that precedes the image, and paints the frame onto a canvas of the
 * logical screen's size. Encoding makes two passes over the pixels: the first gathers the exact
 * colours and a coarse histogram, the second maps pixels to the palette made from one of them. A
 * palette entry is set aside for transparency when some pixel needs it.
 */
#include "engine/graphics/fx_codec_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "engine/graphics/fx_codec_rows.h"

using engine::detail::CodecChannelsOf;
using engine::detail::CodecSizeOk;
using engine::detail::CreateCodecBitmap;
using engine::detail::ReadBitmapRow;
using engine::detail::WriteBitmapRow;

namespace {

// The input and how far giflib has read it. pos never passes size, so size - pos in the callback
// cannot wrap.
struct ReadSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Copies what is left, up to n bytes; a count below n is how giflib learns that the data has
// ended.
int ReadGif(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<ReadSource*>(gif->UserData);
  if (n <= 0)
    return 0;
  size_t count = std::min<size_t>(static_cast<size_t>(n), src->size - src->pos);
  std::memcpy(out, src->data + src->pos, count);
  src->pos += count;
  return static_cast<int>(count);
}

int WriteGif(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  // The exception must not travel through giflib's C code, so running out of memory becomes a
  // short write, which giflib takes as an error.
  try {
    out->insert(out->end(), data, data + n);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return n;
}

struct Color {
  uint8_t r, g, b;
};

// Packs red, green and blue into 24 bits; the encoder unpacks them again when it builds an exact
// palette.
uint32_t Key(const uint8_t* p) { return (p[0] << 16) | (p[1] << 8) | p[2]; }

// A colour with the number of pixels that have it.
struct WeightedColor {
  uint8_t c[3];
  uint32_t count;
};

// Median cut (weighted by use): boxes are split at the median of their
// widest channel until there are enough.
std::vector<Color> MedianCut(std::vector<WeightedColor> entries, size_t maxColors) {
  using Entry = WeightedColor;
  // Boxes are neighbouring ranges that together cover entries, so sorting or splitting one leaves
  // the others intact.
  struct Box {
    size_t begin, end;  // range in entries
  };
  std::vector<Box> boxes = {{0, entries.size()}};
  // Returns the largest spread among the three channels and stores which channel has it; on a tie
  // the earlier channel wins.
  auto widest = [&](const Box& box, int* channel) {
    int best = -1;
    for (int c = 0; c < 3; ++c) {
      int lo = 255, hi = 0;
      for (size_t i = box.begin; i < box.end; ++i) {
        lo = std::min<int>(lo, entries[i].c[c]);
        hi = std::max<int>(hi, entries[i].c[c]);
      }
      if (hi - lo > best) {
        best = hi - lo;
        *channel = c;
      }
    }
    return best;
  };
  while (boxes.size() < maxColors) {
    // Split the box with the widest range.
    int bestRange = 0, bestChannel = 0;
    // An index one past the end stands for no box found. Boxes of one entry are passed over, and
    // the range must exceed 0, so the loop also ends when nothing can be divided.
    size_t bestBox = boxes.size();
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].end - boxes[b].begin < 2)
        continue;
      int channel = 0;
      int range = widest(boxes[b], &channel);
      if (range > bestRange) {
        bestRange = range;
        bestChannel = channel;
        bestBox = b;
      }
    }
    if (bestBox == boxes.size())
      break;
    Box box = boxes[bestBox];
    std::sort(entries.begin() + box.begin, entries.begin() + box.end,
              [&](const Entry& a, const Entry& b) {
                return a.c[bestChannel] < b.c[bestChannel];
              });
    uint64_t total = 0;
    for (size_t i = box.begin; i < box.end; ++i)
      total += entries[i].count;
    uint64_t half = 0;
    size_t mid = box.begin;
    // Moves the cut right while the pixels before it make up no more than half. Counts 1, 1, 1, 1
    // split two and two. Stopping at end - 1 leaves at least one entry on the right.
    while (mid < box.end - 1 && half + entries[mid].count <= total / 2)
      half += entries[mid++].count;
    // A heavy first entry, as in counts 5, 1, 1, 1, stops the walk at once; moving the cut by one
    // keeps the left box from being empty.
    if (mid == box.begin)
      mid = box.begin + 1;
    boxes[bestBox] = {box.begin, mid};
    boxes.push_back({mid, box.end});
  }
  std::vector<Color> palette;
  for (const Box& box : boxes) {
    // The colour of a box is the mean of its entries weighted by pixel count and rounded to
    // nearest, so common colours are shifted least.
    uint64_t sum[3] = {0, 0, 0}, total = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      for (int c = 0; c < 3; ++c)
        sum[c] += static_cast<uint64_t>(entries[i].c[c]) * entries[i].count;
      total += entries[i].count;
    }
    if (total == 0)
      continue;
    palette.push_back({static_cast<uint8_t>((sum[0] + total / 2) / total),
                       static_cast<uint8_t>((sum[1] + total / 2) / total),
                       static_cast<uint8_t>((sum[2] + total / 2) / total)});
  }
  return palette;
}

}  // namespace

std::unique_ptr<CFX_DIBitmap> FXCodec_GifDecode(const uint8_t* pData, size_t size) {
  // 13 bytes are the 6-byte signature and the 7-byte logical screen descriptor.
  if (!pData || size < 13)
    return nullptr;
  ReadSource source{pData, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadGif, &error);
  if (!gif)
    return nullptr;
  // Reads only up to the first image; later frames are not needed.
  std::unique_ptr<CFX_DIBitmap> bitmap;
  GraphicsControlBlock gcb;
  // Set beforehand because the graphics control extension is optional; without one the image has
  // no transparent index.
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  bool done = false;
  bool ok = true;
  std::vector<GifByteType> indices;
  // A break inside the switch leaves only the switch, so errors set ok to false to end this loop.
  // The paths then meet at the single DGifCloseFile below.
  while (!done && ok) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
      ok = false;
      break;
    }
    switch (type) {
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) {
          ok = false;
          break;
        }
        // ext[0] is the length of the block and its data starts at ext + 1; a graphics control
        // block has 4 bytes.
        if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
          DGifExtensionToGCB(ext[0], ext + 1, &gcb);
        // The remaining sub-blocks must be read to the end, when ext becomes null, or the next
        // record would start in the middle of this one.
        while (ext) {
          if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
            ok = false;
            break;
          }
        }
        break;
      }
      case IMAGE_DESC_RECORD_TYPE: {
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
          ok = false;
          break;
        }
        const GifImageDesc& desc = gif->Image;
        const int sw = gif->SWidth, sh = gif->SHeight;
        const int left = desc.Left, top = desc.Top;
        const int fw = desc.Width, fh = desc.Height;
        // The image's own palette goes before the one of the screen.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || !CodecSizeOk(sw, sh) || !CodecSizeOk(fw, fh)) {
          ok = false;
          break;
        }
        try {
          indices.assign(static_cast<size_t>(fw) * fh, 0);
        } catch (const std::bad_alloc&) {
          ok = false;
          break;
        }
        // Interlaced rows arrive in four passes and are stored straight in their final place. With
        // 10 rows the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
        if (desc.Interlace) {
          static const int kStart[] = {0, 4, 2, 1};
          static const int kStep[] = {8, 8, 4, 2};
          for (int pass = 0; pass < 4 && ok; ++pass) {
            for (int y = kStart[pass]; y < fh; y += kStep[pass]) {
              if (DGifGetLine(gif, indices.data() + static_cast<size_t>(y) * fw, fw) ==
                  GIF_ERROR) {
                ok = false;
                break;
              }
            }
          }
        } else {
          for (int y = 0; y < fh; ++y) {
            if (DGifGetLine(gif, indices.data() + static_cast<size_t>(y) * fw, fw) ==
                GIF_ERROR) {
              ok = false;
              break;
            }
          }
        }
        if (!ok)
          break;
        const int transparent = gcb.TransparentColor;
        // A frame smaller than the screen or moved off its corner leaves pixels bare, which calls
        // for an alpha channel even without a transparent index.
        const bool covers = left == 0 && top == 0 && fw >= sw && fh >= sh;
        const bool alpha = transparent != NO_TRANSPARENT_COLOR || !covers;
        bool gray = !alpha;
        for (int i = 0; gray && i < map->ColorCount; ++i) {
          const GifColorType& c = map->Colors[i];
          gray = c.Red == c.Green && c.Green == c.Blue;
        }
        // An all-gray palette gives a gray bitmap.
        const int channels = alpha ? 4 : (gray ? 1 : 3);
        bitmap = CreateCodecBitmap(sw, sh, channels);
        if (!bitmap) {
          ok = false;
          break;
        }
        std::vector<uint8_t> row(static_cast<size_t>(sw) * channels, 0);
        for (int y = 0; y < sh; ++y) {
          // The row is reused, so it is cleared each time; pixels outside the frame keep these
          // zeros. Parts of the frame beyond the screen are not visited.
          std::fill(row.begin(), row.end(), 0);
          int fy = y - top;
          if (fy >= 0 && fy < fh) {
            for (int x = 0; x < sw; ++x) {
              int fx = x - left;
              if (fx < 0 || fx >= fw)
                continue;
              int index = indices[static_cast<size_t>(fy) * fw + fx];
              uint8_t* out = row.data() + static_cast<size_t>(x) * channels;
              // An index past the palette is left out as well. In a bitmap without alpha such a
              // pixel comes out black.
              if (index == transparent || index >= map->ColorCount)
                continue;  // stays transparent black
              const GifColorType& c = map->Colors[index];
              out[0] = c.Red;
              if (channels == 1)
                continue;
              out[1] = c.Green;
              out[2] = c.Blue;
              if (alpha)
                out[3] = 255;
            }
          }
          WriteBitmapRow(bitmap.get(), y, channels, row.data());
        }
        done = true;
        break;
      }
      case TERMINATE_RECORD_TYPE:
        ok = false;  // no image at all
        break;
      default:
        break;
    }
  }
  DGifCloseFile(gif, &error);
  if (!ok || !done)
    return nullptr;
  return bitmap;
}

BOOL FXCodec_GifEncode(const CFX_DIBitmap* pBitmap, std::vector<uint8_t>* pOut) {
  // GIF stores width and height in 16 bits, hence the limit of 65535.
  if (!pBitmap || !pOut || !pBitmap->GetBuffer() ||
      !CodecSizeOk(pBitmap->GetWidth(), pBitmap->GetHeight()) ||
      pBitmap->GetWidth() > 65535 || pBitmap->GetHeight() > 65535)
    return FALSE;
  const int width = pBitmap->GetWidth();
  const int height = pBitmap->GetHeight();
  const bool alpha = CodecChannelsOf(pBitmap) == 4;

  std::vector<uint8_t> rgba;
  try {
    rgba.resize(static_cast<size_t>(width) * height * 4);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  // Each source format is read as four channels, so the passes below deal with one layout.
  for (int y = 0; y < height; ++y)
    ReadBitmapRow(pBitmap, y, 4, rgba.data() + static_cast<size_t>(y) * width * 4);

  // Distinct opaque colours (up to one more than a palette holds) and a
  // histogram over 5 bits per channel, with the sums of the full colours of
  // each bin.
  constexpr size_t kBins = 1 << 15;
  // Keeps the top 5 bits of each channel: (255, 128, 7) gives 31, 16 and 0, which is bin 31 * 1024
  // + 16 * 32 = 32256.
  auto binOf = [](const uint8_t* p) {
    return (static_cast<size_t>(p[0] >> 3) << 10) | (static_cast<size_t>(p[1] >> 3) << 5) |
           static_cast<size_t>(p[2] >> 3);
  };
  std::vector<uint32_t> binCount(kBins, 0);
  std::vector<uint64_t> binSum(kBins * 3, 0);
  std::map<uint32_t, int> exact;
  bool anyTransparent = false;
  const size_t pixelCount = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < pixelCount; ++i) {
    const uint8_t* p = rgba.data() + i * 4;
    // GIF pixels are either opaque or transparent, so alpha below 128 becomes transparent and the
    // rest opaque. The mapping pass has to use the same test, because it relies on the counts made
    // here.
    if (alpha && p[3] < 128) {
      anyTransparent = true;
      continue;
    }
    // The map stops growing at 257 colours, enough to show that they do not fit, which bounds its
    // memory for photographs.
    if (exact.size() <= 256)
      exact.emplace(Key(p), 0);
    size_t bin = binOf(p);
    ++binCount[bin];
    for (int c = 0; c < 3; ++c)
      binSum[bin * 3 + c] += p[c];
  }
  // Transparency takes one of the 256 entries, so 256 distinct colours plus a transparent pixel
  // already need the median cut.
  const size_t maxColors = anyTransparent ? 255 : 256;
  std::vector<Color> palette;
  if (exact.size() <= maxColors) {
    // The map's value becomes the palette index, handed out in the sorted order of the colours.
    for (auto& entry : exact) {
      entry.second = static_cast<int>(palette.size());
      palette.push_back({static_cast<uint8_t>(entry.first >> 16),
                         static_cast<uint8_t>(entry.first >> 8),
                         static_cast<uint8_t>(entry.first)});
    }
  } else {
    // From here on an empty map means that pixels are mapped through their bins.
    exact.clear();
    std::vector<WeightedColor> entries;
    for (size_t bin = 0; bin < kBins; ++bin) {
      uint32_t n = binCount[bin];
      if (n == 0)
        continue;
      WeightedColor w;
      for (int c = 0; c < 3; ++c)
        w.c[c] = static_cast<uint8_t>((binSum[bin * 3 + c] + n / 2) / n);
      w.count = n;
      entries.push_back(w);
    }
    palette = MedianCut(std::move(entries), maxColors);
  }
  // The transparent entry comes last, after the real colours, so their indices do not change.
  const int transparentIndex = anyTransparent ? static_cast<int>(palette.size()) : -1;
  if (anyTransparent)
    palette.push_back({0, 0, 0});
  if (palette.empty())
    palette.push_back({0, 0, 0});
  // Smallest power of two that holds the palette, with at least 1 bit: 5 colours need 3 bits, 256
  // need 8.
  int bits = 1;
  while ((1u << bits) < palette.size())
    ++bits;

  // Map the pixels: exactly, or to the palette colour nearest to the
  // average of the pixel's bin (worked out once per bin).
  std::vector<GifByteType> indices(pixelCount);
  // -1 marks a bin not worked out yet, and the 16-bit type has room for it beside the indices 0 to
  // 255.
  std::vector<int16_t> nearest(exact.empty() ? kBins : 0, -1);
  for (size_t i = 0; i < pixelCount; ++i) {
    const uint8_t* p = rgba.data() + i * 4;
    if (alpha && p[3] < 128) {
      indices[i] = static_cast<GifByteType>(transparentIndex);
      continue;
    }
    if (!exact.empty()) {
      indices[i] = static_cast<GifByteType>(exact[Key(p)]);
      continue;
    }
    size_t bin = binOf(p);
    if (nearest[bin] < 0) {
      // n is not zero here, since the first pass counted this very pixel in its bin.
      uint32_t n = binCount[bin];
      int r = static_cast<int>((binSum[bin * 3] + n / 2) / n);
      int g = static_cast<int>((binSum[bin * 3 + 1] + n / 2) / n);
      int b = static_cast<int>((binSum[bin * 3 + 2] + n / 2) / n);
      int best = 0;
      int bestDistance = 1 << 30;
      for (int c = 0; c < static_cast<int>(palette.size()); ++c) {
        // Without this skip an opaque dark pixel could be given the transparent entry, whose
        // stored colour is black, and vanish.
        if (c == transparentIndex)
          continue;
        int dr = r - palette[c].r, dg = g - palette[c].g, db = b - palette[c].b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
          bestDistance = d;
          best = c;
        }
      }
      nearest[bin] = static_cast<int16_t>(best);
    }
    indices[i] = static_cast<GifByteType>(nearest[bin]);
  }

  // giflib wants a colour map whose size is a power of two, so the unused entries are filled with
  // black.
  std::vector<GifColorType> colors(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i)
    colors[i] = {palette[i].r, palette[i].g, palette[i].b};

  // giflib writes into this vector until it is closed; the caller's *pOut is replaced only after
  // the whole file has succeeded.
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteGif, &error);
  if (!gif)
    return FALSE;
  // The graphics control extension belongs to GIF89a. The version has to be set before the screen
  // descriptor, which writes the file signature.
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(1 << bits, colors.data());
  bool ok = map != nullptr;
  ok = ok && EGifPutScreenDesc(gif, width, height, bits, 0, map) != GIF_ERROR;
  // The control block applies to the image that follows it, so it is written before the image
  // descriptor.
  if (ok && anyTransparent) {
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = transparentIndex;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR;
  }
  // No palette of its own is passed, so the image uses the one in the screen descriptor.
  ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
  for (int y = 0; ok && y < height; ++y) {
    ok = EGifPutLine(gif, indices.data() + static_cast<size_t>(y) * width, width) !=
         GIF_ERROR;
  }
  // Closing runs even after an error, because it frees the giflib state. It also writes the
  // trailer, so its failure makes the file incomplete.
  if (EGifCloseFile(gif, &error) == GIF_ERROR)
    ok = false;
  if (map)
    GifFreeMapObject(map);
  if (!ok)
    return FALSE;
  *pOut = std::move(out);
  return TRUE;
}
