// The engine's own rendering of drawing calls onto bitmap surfaces of 24 or
// 32 bits per pixel, with the system's raster-operation semantics: ternary
// operations over pattern, source and destination for the blits, binary
// mixes of pen and destination for lines, paths and text. Shapes are
// rasterised without anti-aliasing (a pixel is painted when more than half of
// it is covered), as the system's renderer does.

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/graphics/fx_codec.h"
#include "platform/ddi/engine_internal.h"
#include "platform/ddi/engine_objects.h"
#include "platform/ddi/engine_services.h"

namespace platform::ddi {
namespace {

// Turns a rectangle given right-to-left or bottom-to-top into one with left <= right and top <=
// bottom: {30, 5, 10, 20} becomes {10, 5, 30, 20}. The direction is lost here, so StretchPixels
// works out its mirroring from the original rectangles.
RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

// Right and bottom edges are exclusive, so rectangles that only touch (one ends at 5, the other
// starts at 5) have nothing in common. An empty result is returned as four zeros, which keeps a
// width or height later computed from it at 0 instead of negative.
RECTL Intersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return RECTL{0, 0, 0, 0};
  return r;
}

bool IsEmpty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }

// Coordinates come from outside (a job, a document): sums and differences of
// two of them are taken in 64 bits, and what goes back into a LONG is
// clamped to its range.
LONG ClampToLong(int64_t v) {
  return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A device-space float as a whole pixel: truncated toward minus infinity or
// rounded up, clamped well inside a LONG. NaN gives 0.
LONG FloorToPixel(float v) {
  // NaN is the one value that differs from itself, so v == v filters it out before the cast, which
  // would be undefined for it. The limit of 1.0e9 leaves room below the LONG maximum for the small
  // margins CoverPath adds to the result.
  return v == v ? static_cast<LONG>(std::floor(std::clamp(v, -1.0e9f, 1.0e9f))) : 0;
}
LONG CeilToPixel(float v) {
  return v == v ? static_cast<LONG>(std::ceil(std::clamp(v, -1.0e9f, 1.0e9f))) : 0;
}

// The destination: a bitmap surface of 24 or 32 bits per pixel.
class Target {
 public:
  // Must succeed before the other methods are used, since they do no checks of their own. Only
  // bitmap surfaces with reachable pixel memory are accepted. A surface of zero width or height
  // fails too, so an initialised Target has at least one pixel.
  bool Init(SURFOBJ* so) {
    if (!so || so->iType != STYPE_BITMAP || !so->pvScan0) return false;
    const int bits = BitsPerPixel(so->iBitmapFormat);
    if (bits != 24 && bits != 32) return false;
    bytes_ = bits / 8;
    scan0_ = static_cast<uint8_t*>(so->pvScan0);
    // The row step is signed, so a surface stored bottom-up, with its first row last in memory, is
    // addressed by the same arithmetic as a top-down one. For this reason the row offsets are
    // computed in ptrdiff_t and not in an unsigned type.
    delta_ = so->lDelta;
    width_ = so->sizlBitmap.cx;
    height_ = so->sizlBitmap.cy;
    return width_ > 0 && height_ > 0;
  }
  RECTL Bounds() const { return RECTL{0, 0, width_, height_}; }
  // Puts the pixel together with its first byte lowest: the bytes 10 20 30 (hex) give 0x302010.
  // For a colour of the form 0x00BBGGRR the first byte in memory is therefore red. The coordinates
  // are not checked; callers stay inside Bounds().
  ULONG Get(LONG x, LONG y) const {
    const uint8_t* p = Pixel(x, y);
    ULONG v = p[0] | (p[1] << 8) | (p[2] << 16);
    if (bytes_ == 4) v |= static_cast<ULONG>(p[3]) << 24;
    return v;
  }
  void Set(LONG x, LONG y, ULONG v) {
    uint8_t* p = const_cast<uint8_t*>(Pixel(x, y));
    p[0] = v & 0xFF;
    p[1] = (v >> 8) & 0xFF;
    p[2] = (v >> 16) & 0xFF;
    if (bytes_ == 4) p[3] = (v >> 24) & 0xFF;
  }
  // The bits of a pixel value that a raster operation may change. Callers write (result & mask) |
  // (d & ~mask). At 32 bits the mask covers the fourth byte as well, so an operation's result for
  // that byte is stored too.
  ULONG ColorMask() const { return bytes_ == 3 ? 0x00FFFFFF : 0xFFFFFFFF; }
  int Bytes() const { return bytes_; }
  uint8_t* Row(LONG y) { return scan0_ + static_cast<ptrdiff_t>(y) * delta_; }

 private:
  const uint8_t* Pixel(LONG x, LONG y) const {
    return scan0_ + static_cast<ptrdiff_t>(y) * delta_ + static_cast<ptrdiff_t>(x) * bytes_;
  }
  uint8_t* scan0_ = nullptr;
  LONG delta_ = 0;
  int bytes_ = 3;
  LONG width_ = 0;
  LONG height_ = 0;
};

// A source surface: raw pixel values (palette indices below 16 bits per
// pixel) and their destination colours through the translation. Compressed
// sources are decoded first.
class Source {
 public:
  // Sets up the reading of raw rows or, for a compressed surface, decodes the picture first. It
  // must succeed before any pixel is read. The translation pointer is only borrowed and has to
  // outlive this object.
  bool Init(SURFOBJ* so, XLATEOBJ* xlate) {
    if (!so) return false;
    xlate_ = xlate;
    width_ = so->sizlBitmap.cx;
    height_ = so->sizlBitmap.cy;
    if (so->iBitmapFormat == BMF_JPEG || so->iBitmapFormat == BMF_PNG || so->iBitmapFormat == BMF_JPX) {
      decoded_ = FXCodec_DecodeImage(static_cast<const uint8_t*>(so->pvBits), so->cjBits);
      if (!decoded_) return false;
      // 0xRRGGBB or 0xAARRGGBB pixels, read straight from the rows.
      if (decoded_->GetFormat() != FXDIB_Rgb && !decoded_->ConvertFormat(FXDIB_Argb)) return false;
      // The size of the decoded picture replaces the one the surface states. Contains() and the
      // row arithmetic have to follow the buffer really being read, or a wrong stated size would
      // lead past its end.
      width_ = decoded_->GetWidth();
      height_ = decoded_->GetHeight();
      bits_ = decoded_->GetFormat() == FXDIB_Rgb ? 24 : 32;
      // scan0_ points into the buffer that decoded_ owns, so it stays valid only as long as this
      // Source does.
      scan0_ = decoded_->GetBuffer();
      delta_ = decoded_->GetPitch();
      return scan0_ != nullptr;
    }
    bits_ = BitsPerPixel(so->iBitmapFormat);
    if (bits_ == 0 || !so->pvScan0) return false;
    scan0_ = static_cast<const uint8_t*>(so->pvScan0);
    delta_ = so->lDelta;
    return width_ > 0 && height_ > 0;
  }
  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  // Decoded pictures: rows of 3 (B, G, R) or 4 (B, G, R, A) bytes per pixel.
  bool Decoded() const { return decoded_ != nullptr; }
  int Bits() const { return bits_; }
  const uint8_t* Row(LONG y) const { return scan0_ + static_cast<ptrdiff_t>(y) * delta_; }
  // Takes 64-bit coordinates so that callers can test a sum of an origin and an offset before
  // narrowing it to LONG. Raw() and Color() do no check themselves, so this test has to come first
  // wherever the coordinates are not already known to be inside.
  bool Contains(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  ULONG Raw(LONG x, LONG y) const {
    const uint8_t* row = scan0_ + static_cast<ptrdiff_t>(y) * delta_;
    switch (bits_) {
      // The leftmost pixel is the highest bit of its byte. For x = 10 the byte is 10 >> 3 = 1 and
      // the shift is 7 - 2 = 5. At 4 bits the even pixel is the high half of the byte in the same
      // way.
      case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
      case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
      case 8: return row[x];
      case 16: return row[2 * x] | (row[2 * x + 1] << 8);
      case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
      default:
        return row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
               (static_cast<ULONG>(row[4 * x + 3]) << 24);
    }
  }
  ULONG Color(LONG x, LONG y) const {
    const ULONG raw = Raw(x, y);
    // Decoded pictures hold real colours and not indices, so the translation is left out and only
    // red and blue change places: 0x112233 becomes 0x332211. The copy loop in StretchPixels writes
    // the same bytes directly and has to be kept in step with this.
    if (decoded_) {
      // 0xAARRGGBB to 0x00BBGGRR.
      return ((raw & 0xFF) << 16) | (raw & 0xFF00) | ((raw >> 16) & 0xFF);
    }
    return XLATEOBJ_iXlate(xlate_, raw);
  }
  // Sources of any depth other than 32 bits count as fully opaque. For 32 bits the alpha is taken
  // from the raw value, because Color() may drop or change the top byte.
  int Alpha(LONG x, LONG y) const {
    return bits_ == 32 ? static_cast<int>(Raw(x, y) >> 24) : 255;
  }

 private:
  XLATEOBJ* xlate_ = nullptr;
  std::unique_ptr<CFX_DIBitmap> decoded_;
  const uint8_t* scan0_ = nullptr;
  LONG delta_ = 0;
  int bits_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
};

// The pattern of a brush: one colour, or a tiled bitmap.
class Pattern {
 public:
  // Without a brush this succeeds and the pattern is the colour 0. An iSolidColor of 0xFFFFFFFF
  // marks a brush that is not solid, and only then is the brush treated as a BrushObject and its
  // surface looked up. Such a brush without a surface keeps 0xFFFFFFFF as its colour.
  bool Init(BRUSHOBJ* pbo, const POINTL* origin) {
    if (!pbo) return true;
    color_ = pbo->iSolidColor;
    if (pbo->iSolidColor != 0xFFFFFFFF) return true;
    auto* brush = static_cast<BrushObject*>(pbo);
    if (!brush->GetPattern()) return true;
    // The surface stays locked for the life of the Pattern, since tile_ reads its rows whenever
    // At() is called. If tile_ cannot be set up, the destructor still releases the lock. The
    // unique_ptr inside tile_ keeps a Pattern from being copied, so one lock is matched by one
    // unlock.
    surface_ = EngLockSurface(brush->GetPattern());
    if (!surface_ || !tile_.Init(surface_, brush->GetPatternXlate())) return false;
    if (origin) origin_ = *origin;
    return true;
  }
  ~Pattern() {
    if (surface_) EngUnlockSurface(surface_);
  }
  bool Solid() const { return surface_ == nullptr; }
  ULONG At(LONG x, LONG y) const {
    if (!surface_) return color_;
    // The subtraction is done in 64 bits because the origin may be far from x. The C++ remainder
    // takes the sign of the left side, so pixels left of or above the origin need the tile size
    // added: with origin 2 and width 8, x = 0 gives -2 and then tile column 6.
    int64_t tx = (int64_t{x} - origin_.x) % tile_.Width();
    int64_t ty = (int64_t{y} - origin_.y) % tile_.Height();
    if (tx < 0) tx += tile_.Width();
    if (ty < 0) ty += tile_.Height();
    return tile_.Color(static_cast<LONG>(tx), static_cast<LONG>(ty));
  }

 private:
  ULONG color_ = 0;
  SURFOBJ* surface_ = nullptr;
  Source tile_;
  POINTL origin_ = {0, 0};
};

// A one-bit mask surface.
class Mask {
 public:
  // A null surface is a valid answer meaning that there is no mask, so callers must ask Present()
  // before Bit(), which reads through so_ without a check. Only a surface that is given but is not
  // 1 bit per pixel, or has no pixels, is a failure.
  bool Init(SURFOBJ* so) {
    if (!so) return true;
    if (so->iBitmapFormat != BMF_1BPP || !so->pvScan0) return false;
    so_ = so;
    return true;
  }
  bool Present() const { return so_ != nullptr; }
  bool Bit(int64_t x, int64_t y) const {
    // Positions outside the mask count as clear bits. In the blits this selects the background
    // operation, and in EngPlgBlt it leaves the destination pixel alone.
    if (x < 0 || y < 0 || x >= so_->sizlBitmap.cx || y >= so_->sizlBitmap.cy) return false;
    const uint8_t* row =
        static_cast<const uint8_t*>(so_->pvScan0) + static_cast<ptrdiff_t>(y) * so_->lDelta;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }

 private:
  SURFOBJ* so_ = nullptr;
};

bool BuildPath(PATHOBJ* ppo, CFX_PathData* out);

// The pixels of `area` inside an outline clip (their centres covered), as
// runs of rows.
std::vector<RECTL> OutlineRects(const ClipObject& clip, const RECTL& area) {
  std::vector<RECTL> out;
  const RECTL box = Intersect(area, clip.rclBounds);
  if (IsEmpty(box)) return out;
  // BuildPath enumerates the path, and the position of that enumeration is kept in the path
  // object. The clip is const, so a copy is enumerated instead. The copy shares the records and
  // costs little.
  PathObject outline(*clip.GetOutline());
  CFX_PathData path;
  CFX_DIBitmap mask;
  CFX_RenderDevice device;
  if (!BuildPath(&outline, &path) || !mask.Create(box.right - box.left, box.bottom - box.top, FXDIB_8bppMask) ||
      !device.Attach(&mask))
    return out;
  // The mask's pixel (0, 0) stands for the box's upper left corner, so the path is moved by the
  // negative of that corner. The scan below subtracts box.left and box.top for the same reason.
  const CFX_Matrix shift(1, 0, 0, 1, static_cast<float>(-box.left), static_cast<float>(-box.top));
  const int rule = (clip.fjOptions & OC_EVEN_ODD_OUTLINE) ? FXFILL_ALTERNATE : FXFILL_WINDING;
  device.DrawPath(&path, &shift, nullptr, 0xFF000000, 0, rule | FXFILL_NOPATHSMOOTH);
  for (LONG y = box.top; y < box.bottom; ++y) {
    const uint8_t* row = mask.GetScanline(y - box.top);
    for (LONG x = box.left; x < box.right;) {
      if (row[x - box.left] < 128) {
        ++x;
        continue;
      }
      // Collects neighbouring covered pixels into one rectangle of height 1. With box.left = 10
      // and coverages 0, 255, 255, 0 the run is {11, y, 13, y + 1}. The runs don't overlap, so a
      // caller painting them in turn touches each pixel once.
      LONG end = x;
      while (end < box.right && row[end - box.left] >= 128) ++end;
      out.push_back(RECTL{x, y, end, y + 1});
      x = end;
    }
  }
  return out;
}

// The parts of `area` the clip lets through.
std::vector<RECTL> ClipRects(CLIPOBJ* pco, const RECTL& area) {
  std::vector<RECTL> out;
  if (IsEmpty(area)) return out;
  if (!pco || pco->iDComplexity == DC_TRIVIAL) {
    out.push_back(area);
    return out;
  }
  if (static_cast<ClipObject*>(pco)->GetOutline()) return OutlineRects(*static_cast<ClipObject*>(pco), area);
  const auto& rects = static_cast<ClipObject*>(pco)->GetRects();
  if (rects.empty()) {
    // A rectangle clip made by a caller of its own: its bounds.
    RECTL r = Intersect(area, pco->rclBounds);
    if (!IsEmpty(r)) out.push_back(r);
    return out;
  }
  // The rectangles are cut to the area one by one and not merged. Callers run their raster
  // operation for each result in turn, so a region is expected to hold rectangles that do not
  // overlap; an inverting operation applied twice would cancel itself.
  for (const RECTL& rect : rects) {
    RECTL r = Intersect(area, rect);
    if (!IsEmpty(r)) out.push_back(r);
  }
  return out;
}

// A ternary raster operation over pattern, source and destination bits.
ULONG Rop3(ULONG rop, ULONG p, ULONG s, ULONG d) {
  switch (rop & 0xFF) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    default: break;
  }
  ULONG result = 0;
  // Adds one term for each set bit of the table. For 0x5A the bits 1, 3, 4 and 6 are set. Bits 1
  // and 3 together give ~p & d, bits 4 and 6 give p & ~d, and the sum is p ^ d whatever the source
  // is.
  for (int i = 0; i < 8; ++i) {
    if (!((rop >> i) & 1)) continue;
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result;
}

// A binary mix (R2_*) of pen and destination bits.
ULONG Mix2(ULONG mix, ULONG p, ULONG d) {
  // The R2 codes run from 1 to 16, one more than the truth table they stand for, whose index is 2p
  // + d. R2_COPYPEN is 13, so the table is 12 (binary 1100). Entries 2 and 3 are set, and their
  // terms p & ~d and p & d add up to p.
  const ULONG table = ((mix & 0xFF) - 1) & 0x0F;
  ULONG result = 0;
  for (int i = 0; i < 4; ++i) {
    if (!((table >> i) & 1)) continue;
    result |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  }
  return result;
}

// Compares the table entries for a source bit of 1 with those for 0. If they agree, the source has
// no influence and need not be given. For 0xCC the two sides are 0x33 and 0x00, so it is needed;
// for 0xF0 both are 0x30, so it is not.
bool UsesSource(ULONG rop3) { return ((rop3 >> 2) & 0x33) != (rop3 & 0x33); }
// The same test for the pattern, which selects the upper or lower half of the table: 0xF0 compares
// 0x0F with 0x00 and needs it, 0xCC compares 0x0C with 0x0C and does not.
bool UsesPattern(ULONG rop3) { return ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F); }

// Nearest source coordinate of destination pixel i (0-based) of a span of
// `dest` pixels mapped onto `src` pixels starting at `start`; negative sizes
// mirror. Far outside any source, it answers -1.
int64_t MapCoordinate(int64_t i, int64_t dest, int64_t start, int64_t src) {
  // The centre of the destination pixel, i + 0.5, is scaled and rounded down. Shrinking 4 source
  // pixels to 2 picks columns 1 and 3; enlarging 2 to 4 picks 0, 0, 1, 1. `dest` must not be 0,
  // which StretchPixels makes sure of before calling.
  const double t = start + std::floor((i + 0.5) * static_cast<double>(src) / static_cast<double>(dest));
  return t >= -1 && t <= INT32_MAX ? static_cast<int64_t>(t) : -1;
}

// A stretching blit with a per-pixel combiner; kCopy marks a combiner that
// only copies the source colour, which rows of decoded pictures take
// straight into a 24-bit target.
template <bool kCopy = false, typename Combine>
BOOL StretchPixels(SURFOBJ* psoDest, SURFOBJ* psoSrc, XLATEOBJ* pxlo, CLIPOBJ* pco,
                   const RECTL* prclDest, const RECTL* prclSrc, Combine combine) {
  Target target;
  Source source;
  if (!prclDest || !prclSrc || !target.Init(psoDest) || !source.Init(psoSrc, pxlo)) return FALSE;
  // Mirroring: a destination or source given right-to-left flips the image.
  const bool flipX = (prclDest->left > prclDest->right) != (prclSrc->left > prclSrc->right);
  // The two directions are compared with each other: if both rectangles run backwards the flips
  // cancel out and the image is drawn upright. This has to be settled before Ordered() removes the
  // directions.
  const bool flipY = (prclDest->top > prclDest->bottom) != (prclSrc->top > prclSrc->bottom);
  const RECTL dest = Ordered(*prclDest);
  const RECTL src = Ordered(*prclSrc);
  const int64_t dw = int64_t{dest.right} - dest.left, dh = int64_t{dest.bottom} - dest.top;
  const int64_t sw = int64_t{src.right} - src.left, sh = int64_t{src.bottom} - src.top;
  // An empty rectangle on either side is a call with nothing to draw and not an error. Leaving
  // here also keeps the mapping below from dividing by zero.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
  std::vector<int64_t> columns;
  for (const RECTL& part : ClipRects(pco, Intersect(dest, target.Bounds()))) {
    // The source column of each destination column, mapped once per part.
    columns.resize(part.right - part.left);
    for (LONG x = part.left; x < part.right; ++x) {
      int64_t ix = int64_t{x} - dest.left;
      // Columns are counted from the destination rectangle's own edge and not from the clipped
      // part, so clipping does not shift the picture. A flip counts from the other end: with dw =
      // 10, column 0 becomes 9.
      if (flipX) ix = dw - 1 - ix;
      columns[x - part.left] = MapCoordinate(ix, dw, src.left, sw);
    }
    for (LONG y = part.top; y < part.bottom; ++y) {
      int64_t iy = int64_t{y} - dest.top;
      if (flipY) iy = dh - 1 - iy;
      const int64_t sy = MapCoordinate(iy, dh, src.top, sh);
      if constexpr (kCopy) {
        if (source.Decoded() && target.Bytes() == 3) {
          // This path does not go through Contains(), so the row is tested here and the column in
          // the loop below. Pixels that map outside the source keep what the destination has, the
          // same as in the general loop.
          if (sy < 0 || sy >= source.Height()) continue;
          const uint8_t* from = source.Row(sy);
          uint8_t* to = target.Row(y);
          const int step = source.Bits() / 8;
          for (LONG x = part.left; x < part.right; ++x) {
            const int64_t sx = columns[x - part.left];
            if (sx < 0 || sx >= source.Width()) continue;
            const uint8_t* p = from + static_cast<ptrdiff_t>(sx) * step;
            uint8_t* d = to + static_cast<ptrdiff_t>(x) * 3;
            // The decoded row stores blue first and the target stores red first, hence the crossed
            // indices. A fourth byte in the source, its alpha, is passed over by the step and has
            // no effect on a plain copy.
            d[0] = p[2];
            d[1] = p[1];
            d[2] = p[0];
          }
          continue;
        }
      }
      for (LONG x = part.left; x < part.right; ++x) {
        const int64_t sx = columns[x - part.left];
        if (!source.Contains(sx, sy)) continue;
        combine(target, x, y, source, static_cast<LONG>(sx), static_cast<LONG>(sy));
      }
    }
  }
  return TRUE;
}

// Builds a path in device pixels from a PATHOBJ.
bool BuildPath(PATHOBJ* ppo, CFX_PathData* out) {
  if (!ppo) return false;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA data;
  BOOL more;
  do {
    // The record is used before `more` is tested, because the last record is delivered by the call
    // that returns FALSE.
    more = PATHOBJ_bEnum(ppo, &data);
    ULONG j = 0;
    if ((data.flags & PD_BEGINSUBPATH) && data.count > 0) {
      // Coordinates are in sixteenths of a pixel, so 24 becomes 1.5. The first point of a new
      // subpath is used up here and j starts at 1 for the rest. A record without PD_BEGINSUBPATH
      // goes on from the current point.
      out->MoveTo(data.pptfx[0].x / 16.0f, data.pptfx[0].y / 16.0f);
      j = 1;
    }
    if (data.flags & PD_BEZIERS) {
      // Each curve needs three more points, two controls and an end. Points left over that do not
      // make up a curve are ignored: a starting record of 6 points gives one curve from points 1
      // to 3, and points 4 and 5 are dropped.
      for (; j + 2 < data.count; j += 3) {
        out->BezierTo(data.pptfx[j].x / 16.0f, data.pptfx[j].y / 16.0f,
                      data.pptfx[j + 1].x / 16.0f, data.pptfx[j + 1].y / 16.0f,
                      data.pptfx[j + 2].x / 16.0f, data.pptfx[j + 2].y / 16.0f);
      }
    } else {
      for (; j < data.count; ++j) {
        if (out->GetPointCount() == 0)
          out->MoveTo(data.pptfx[j].x / 16.0f, data.pptfx[j].y / 16.0f);
        else
          out->LineTo(data.pptfx[j].x / 16.0f, data.pptfx[j].y / 16.0f);
      }
    }
    if ((data.flags & PD_CLOSEFIGURE) && out->GetPointCount() > 0) out->ClosePath();
  } while (more);
  return true;
}

// The pixels an upright rectangle covers, as the rasteriser finds them
// without smoothing: a pixel is painted when the rectangle covers at least
// half of it (its overlaps across and down, in 1/256 pixel, multiplied), so
// the coverage is written row by row instead of rasterised. False for other
// paths.
bool RectangleCoverage(const CFX_PathData& path, const RECTL& area, CFX_DIBitmap* mask) {
  CFX_FloatRect rect;
  if (!path.IsRect(nullptr, &rect)) return false;
  auto fixed = [](double v) { return static_cast<long long>(v < 0 ? v * 256 - 0.5 : v * 256 + 0.5); };
  const long long left = fixed(rect.left - area.left), right = fixed(rect.right - area.left);
  // In CFX_FloatRect `bottom` holds the smaller y, which is the upper edge on a surface whose y
  // grows downward. That is why `top` is taken from rect.bottom here, as CoverPath does with its
  // box.
  const long long top = fixed(rect.bottom - area.top), bottom = fixed(rect.top - area.top);
  const int width = mask->GetWidth(), height = mask->GetHeight();
  auto overlap = [](long long from, long long to, int pixel) {
    return std::clamp<long long>(std::min(to, (pixel + 1) * 256LL) - std::max(from, pixel * 256LL), 0, 256);
  };
  // Columns by their overlap: only the two edge columns differ from 256.
  std::vector<long long> across(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) across[static_cast<size_t>(x)] = overlap(left, right, x);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = mask->GetScanline(y);
    // Full coverage is 256 * 256 = 65536, so 32768 is half a pixel. A column covered by half (128)
    // in a fully covered row (256) gives exactly 32768 and is set; half by half gives 16384 and is
    // not.
    const long long down = overlap(top, bottom, y);
    for (int x = 0; x < width; ++x)
      row[x] = across[static_cast<size_t>(x)] * down >= 32768 ? 0xFF : 0;
  }
  return true;
}

// The pixels a path covers (more than half), painted by `paint` inside the
// clip. `stroke` strokes instead of filling.
template <typename Paint>
void CoverPath(const Target& target, CLIPOBJ* pco, const CFX_PathData& path,
               const CFX_GraphStateData* stroke, int fillMode, Paint paint) {
  if (path.GetPointCount() == 0) return;
  CFX_FloatRect box = stroke ? path.GetBoundingBox(stroke->m_LineWidth + 2, stroke->m_MiterLimit)
                             : path.GetBoundingBox();
  // The margins keep edge pixels that rounding may move just outside the computed bounds. Cutting
  // to the target then limits the mask to the size of the surface, however large the path is.
  RECTL area{FloorToPixel(box.left) - 1, FloorToPixel(box.bottom) - 1, CeilToPixel(box.right) + 2,
             CeilToPixel(box.top) + 2};
  area = Intersect(Ordered(area), target.Bounds());
  std::vector<RECTL> parts = ClipRects(pco, area);
  // No parts means that the area is empty or fully clipped. Besides saving the work, this keeps a
  // mask of zero width or height from being requested below.
  if (parts.empty()) return;
  CFX_DIBitmap mask;
  if (!mask.Create(area.right - area.left, area.bottom - area.top, FXDIB_8bppMask)) return;
  if (stroke || !RectangleCoverage(path, area, &mask)) {
    CFX_RenderDevice device;
    if (!device.Attach(&mask)) return;
    CFX_Matrix shift(1, 0, 0, 1, static_cast<float>(-area.left), static_cast<float>(-area.top));
    if (stroke) {
      device.DrawPath(&path, &shift, stroke, 0, 0xFF000000, FXFILL_NOPATHSMOOTH);
    } else {
      device.DrawPath(&path, &shift, nullptr, 0xFF000000, 0, fillMode | FXFILL_NOPATHSMOOTH);
    }
  }
  for (const RECTL& part : parts) {
    for (LONG y = part.top; y < part.bottom; ++y) {
      // The mask covers the whole area and not a single part, so rows and columns are offset by
      // area.top and area.left for each part.
      const uint8_t* row = mask.GetScanline(y - area.top);
      for (LONG x = part.left; x < part.right; ++x) {
        if (row[x - area.left] >= 128) paint(x, y);
      }
    }
  }
}

constexpr float kMaxStrokeWidth = 1.0e6f;

// The path's points are already in device pixels, so only the pen has to be scaled. Without
// attributes the result is a line one pixel wide.
CFX_GraphStateData StrokeStyle(XFORMOBJ* pxo, const LINEATTRS* attrs) {
  CFX_GraphStateData style;
  style.m_LineWidth = 1;
  if (!attrs) return style;
  if (attrs->fl & LA_GEOMETRIC) {
    float width = attrs->elWidth.e;
    XFORML m;
    // The root of the determinant is the average scale of the transform. Scaling by 2 across and 8
    // down gives sqrt(16) = 4, so a width of 3 becomes 12, and a pure rotation leaves the width as
    // it is. The pen stays round in shape even when the transform is not uniform.
    if (pxo && XFORMOBJ_iGetXform(pxo, &m) != DDI_ERROR)
      width *= std::sqrt(std::fabs(m.eM11 * m.eM22 - m.eM12 * m.eM21));
    // At least a pixel and at most far wider than any device page; a
    // width that is no number is a pixel.
    style.m_LineWidth = width == width ? std::clamp(width, 1.0f, kMaxStrokeWidth) : 1.0f;
    style.m_LineJoin = attrs->iJoin == JOIN_ROUND   ? CFX_GraphStateData::LineJoinRound
                       : attrs->iJoin == JOIN_BEVEL ? CFX_GraphStateData::LineJoinBevel
                                                    : CFX_GraphStateData::LineJoinMiter;
    style.m_LineCap = attrs->iEndCap == ENDCAP_ROUND    ? CFX_GraphStateData::LineCapRound
                      : attrs->iEndCap == ENDCAP_SQUARE ? CFX_GraphStateData::LineCapSquare
                                                        : CFX_GraphStateData::LineCapButt;
    // A limit that is zero, negative or not a number fails the comparison and becomes 10.
    style.m_MiterLimit = attrs->eMiterLimit > 0 ? std::min(attrs->eMiterLimit, kMaxStrokeWidth) : 10;
  } else {
    // A cosmetic width is a whole number of device pixels held in the integer member of elWidth,
    // so no transform is applied. LA_GEOMETRIC tells which member is valid; reading the other
    // would take float bits for an integer.
    style.m_LineWidth = std::max<LONG>(attrs->elWidth.l, 1);
  }
  return style;
}

// Shared by filling and stroking: a null `stroke` fills with `fillMode`, otherwise the outline is
// stroked and `fillMode` is not used. Surface, brush and path are set up before the first pixel is
// written, so a FALSE from here leaves the target unchanged.
BOOL PaintPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* origin,
               MIX mix, const CFX_GraphStateData* stroke, int fillMode) {
  Target target;
  if (!target.Init(pso)) return FALSE;
  Pattern pattern;
  if (!pattern.Init(pbo, origin)) return FALSE;
  CFX_PathData path;
  if (!BuildPath(ppo, &path)) return FALSE;
  const ULONG colorMask = target.ColorMask();
  // A copying pen ignores the destination and a solid brush has the same colour everywhere, so the
  // colour is fetched once and the pixels need not be read. Any other mix depends on what is there
  // and takes the general path below.
  if (pattern.Solid() && (mix & 0xFF) == R2_COPYPEN && colorMask == 0x00FFFFFF) {
    // The common case: one colour copied over what is there.
    const ULONG color = pattern.At(0, 0);
    CoverPath(target, pco, path, stroke, fillMode, [&](LONG x, LONG y) { target.Set(x, y, color); });
    return TRUE;
  }
  CoverPath(target, pco, path, stroke, fillMode, [&](LONG x, LONG y) {
    const ULONG d = target.Get(x, y);
    target.Set(x, y, (Mix2(mix, pattern.At(x, y), d) & colorMask) | (d & ~colorMask));
  });
  return TRUE;
}

int FillModeOf(FLONG options) { return (options & FP_WINDINGMODE) ? FXFILL_WINDING : FXFILL_ALTERNATE; }

}  // namespace
}  // namespace platform::ddi

using namespace platform::ddi;

BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
               XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
               BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  Target target;
  if (!prclTrg || !target.Init(psoTrg)) return FALSE;
  // The low byte of rop4 is the operation for set mask bits, the next byte the one for clear bits.
  // 0xAACC copies the source where the mask is set and keeps the destination elsewhere.
  const ULONG fore = rop4 & 0xFF;
  const ULONG back = (rop4 >> 8) & 0xFF;
  // Source and brush are required only if one of the two operations really depends on them. A
  // pattern fill can therefore come without a source, and a source copy without a brush; the
  // unused input then reads as 0.
  const bool needSource = UsesSource(fore) || UsesSource(back);
  Source source;
  if (needSource && (!psoSrc || !source.Init(psoSrc, pxlo))) return FALSE;
  Mask mask;
  if (!mask.Init(psoMask)) return FALSE;
  Pattern pattern;
  if ((UsesPattern(fore) || UsesPattern(back)) && !pattern.Init(pbo, pptlBrush)) return FALSE;
  const RECTL dest = Ordered(*prclTrg);
  const POINTL srcOrigin = pptlSrc ? *pptlSrc : POINTL{0, 0};
  const POINTL maskOrigin = pptlMask ? *pptlMask : POINTL{0, 0};
  const ULONG colorMask = target.ColorMask();
  for (const RECTL& part : ClipRects(pco, Intersect(dest, target.Bounds()))) {
    for (LONG y = part.top; y < part.bottom; ++y) {
      for (LONG x = part.left; x < part.right; ++x) {
        ULONG rop = fore;
        if (mask.Present() && fore != back &&
            !mask.Bit(int64_t{maskOrigin.x} + x - dest.left, int64_t{maskOrigin.y} + y - dest.top))
          rop = back;
        ULONG s = 0;
        if (needSource) {
          const int64_t sx = int64_t{srcOrigin.x} + x - dest.left;
          const int64_t sy = int64_t{srcOrigin.y} + y - dest.top;
          // A pixel with no source pixel behind it keeps its old value. The offset is measured
          // from the ordered rectangle's upper left corner, so this blit does not mirror.
          if (!source.Contains(sx, sy)) continue;
          s = source.Color(static_cast<LONG>(sx), static_cast<LONG>(sy));
        }
        const ULONG d = target.Get(x, y);
        const ULONG result = Rop3(rop, pattern.At(x, y), s, d);
        target.Set(x, y, (result & colorMask) | (d & ~colorMask));
      }
    }
  }
  return TRUE;
}

BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                 RECTL* prclDest, POINTL* pptlSrc) {
  // 0xCC in both bytes is a source copy for set and clear mask bits alike, which is why the mask
  // and the brush can be null.
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr,
                   nullptr, 0xCCCC);
}

BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                      RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                      BRUSHOBJ* pbo, DWORD rop4) {
  Mask mask;
  if (!mask.Init(psoMask)) return FALSE;
  Pattern pattern;
  // The pattern is aligned to pptlHTOrg here, as there is no separate brush origin in this call.
  // Mask and brush are set up before the copy shortcut below, so an unusable one fails the call
  // even if the operation would not need it.
  if (!pattern.Init(pbo, pptlHTOrg)) return FALSE;
  const ULONG fore = rop4 & 0xFF;
  const ULONG back = (rop4 >> 8) & 0xFF;
  const POINTL maskOrigin = pptlMask ? *pptlMask : POINTL{0, 0};
  // The source rectangle may be given backwards, and the mask is indexed by the distance from its
  // true upper left corner. A null rectangle gets 0 here only to avoid reading it; StretchPixels
  // then refuses the call.
  const LONG srcLeft = prclSrc ? std::min(prclSrc->left, prclSrc->right) : 0;
  const LONG srcTop = prclSrc ? std::min(prclSrc->top, prclSrc->bottom) : 0;
  if (fore == 0xCC && back == 0xCC) {
    // A plain copy of the source (the usual picture): no pattern, mask or
    // destination to combine.
    return StretchPixels<true>(psoDest, psoSrc, pxlo, pco, prclDest, prclSrc,
                         [](Target& t, LONG x, LONG y, const Source& s, LONG sx, LONG sy) {
                           if (t.ColorMask() == 0x00FFFFFF) {
                             t.Set(x, y, s.Color(sx, sy));
                           } else {
                             const ULONG d = t.Get(x, y);
                             t.Set(x, y, (s.Color(sx, sy) & t.ColorMask()) | (d & ~t.ColorMask()));
                           }
                         });
  }
  return StretchPixels(
      psoDest, psoSrc, pxlo, pco, prclDest, prclSrc,
      [&](Target& t, LONG x, LONG y, const Source& s, LONG sx, LONG sy) {
        ULONG rop = fore;
        // The mask lines up with the source.
        if (mask.Present() && fore != back &&
            !mask.Bit(int64_t{maskOrigin.x} + sx - srcLeft, int64_t{maskOrigin.y} + sy - srcTop))
          rop = back;
        const ULONG d = t.Get(x, y);
        const ULONG result = Rop3(rop, pattern.At(x, y), s.Color(sx, sy), d);
        t.Set(x, y, (result & t.ColorMask()) | (d & ~t.ColorMask()));
      });
}

BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  // With a mask, masked-out pixels keep the destination.
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc,
                          pptlMask, iMode, nullptr, psoMask ? 0xAACC : 0xCCCC);
}

BOOL EngAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   RECTL* prclDest, RECTL* prclSrc, BLENDOBJ* pBlendObj) {
  if (!pBlendObj) return FALSE;
  const BLENDFUNCTION blend = pBlendObj->BlendFunction;
  const int constant = blend.SourceConstantAlpha;
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  return StretchPixels(
      psoDest, psoSrc, pxlo, pco, prclDest, prclSrc,
      [&](Target& t, LONG x, LONG y, const Source& s, LONG sx, LONG sy) {
        const ULONG src = s.Color(sx, sy);
        const ULONG dst = t.Get(x, y);
        // Per-pixel sources are premultiplied by their alpha.
        const int srcAlpha = perPixel ? s.Alpha(sx, sy) * constant / 255 : constant;
        // Starts from the destination's top byte, so blending changes only the three colour bytes,
        // and a 32-bit target keeps its fourth byte.
        ULONG out = dst & ~ULONG{0xFFFFFF};
        for (int shift = 0; shift < 24; shift += 8) {
          const int sc = (src >> shift) & 0xFF;
          const int dc = (dst >> shift) & 0xFF;
          const int scaled = perPixel ? sc * constant / 255 : sc * constant / 255;
          // With alpha 128, constant 255, a source component of 128 and a destination of 100, this
          // is 128 + 100 * 127 / 255 = 177. The limit of 255 catches components larger than their
          // alpha, which would otherwise run over into the next byte.
          const int value = std::min(255, scaled + dc * (255 - srcAlpha) / 255);
          out |= static_cast<ULONG>(value) << shift;
        }
        t.Set(x, y, out);
      });
}

BOOL EngTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       RECTL* prclDst, RECTL* prclSrc, ULONG iTransColor, ULONG ulReserved) {
  return StretchPixels(psoDst, psoSrc, pxlo, pco, prclDst, prclSrc,
                       [&](Target& t, LONG x, LONG y, const Source& s, LONG sx, LONG sy) {
                         // The comparison uses the pixel before translation, so iTransColor has to
                         // be in the source's own form: a palette index for an indexed source, not
                         // a destination colour.
                         if (s.Raw(sx, sy) == iTransColor) return;
                         const ULONG d = t.Get(x, y);
                         t.Set(x, y, (s.Color(sx, sy) & t.ColorMask()) | (d & ~t.ColorMask()));
                       });
}

BOOL EngPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco,
               XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlBrushOrg, POINTFIX* pptfx,
               RECTL* prcl, POINTL* pptl, ULONG iMode) {
  Target target;
  Source source;
  Mask mask;
  if (!pptfx || !prcl || !target.Init(psoTrg) || !source.Init(psoSrc, pxlo) ||
      !mask.Init(psoMsk))
    return FALSE;
  // Corners A (upper left), B (upper right), C (lower left) in pixels.
  const double ax = pptfx[0].x / 16.0, ay = pptfx[0].y / 16.0;
  // u and v are the edges from A to B and from A to C. The fourth corner is A + u + v, so three
  // points are enough to describe the parallelogram.
  const double ux = pptfx[1].x / 16.0 - ax, uy = pptfx[1].y / 16.0 - ay;
  const double vx = pptfx[2].x / 16.0 - ax, vy = pptfx[2].y / 16.0 - ay;
  const double det = ux * vy - uy * vx;
  // A determinant of 0 means that the corners lie on one line. There is no area to paint, and the
  // division below would fail, so the call ends as done.
  if (det == 0) return TRUE;
  const RECTL src = Ordered(*prcl);
  const int64_t sw = int64_t{src.right} - src.left, sh = int64_t{src.bottom} - src.top;
  if (sw <= 0 || sh <= 0) return TRUE;
  const double xs[] = {ax, ax + ux, ax + vx, ax + ux + vx};
  const double ys[] = {ay, ay + uy, ay + vy, ay + uy + vy};
  RECTL box{static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))),
            static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))),
            static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))),
            static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4)))};
  const POINTL maskOrigin = pptl ? *pptl : POINTL{0, 0};
  for (const RECTL& part : ClipRects(pco, Intersect(box, target.Bounds()))) {
    for (LONG y = part.top; y < part.bottom; ++y) {
      for (LONG x = part.left; x < part.right; ++x) {
        const double px = x + 0.5 - ax, py = y + 0.5 - ay;
        // Solves centre = A + u * AB + v * AC, where u and v between 0 and 1 are inside. With A
        // (10, 10), B (30, 10), C (10, 20), pixel (20, 15) has px 10.5 and py 5.5, so u = 0.525
        // and v = 0.55. In a 30 by 30 source that is column 15, row 16.
        const double u = (px * vy - py * vx) / det;
        const double v = (ux * py - uy * px) / det;
        if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
        const int64_t sx = src.left + static_cast<int64_t>(u * sw);
        const int64_t sy = src.top + static_cast<int64_t>(v * sh);
        if (!source.Contains(sx, sy)) continue;
        // The mask is read at the source position and not at the destination one, so it turns and
        // shears together with the picture. Here a clear bit just skips the pixel, as there is no
        // second operation.
        if (mask.Present() &&
            !mask.Bit(int64_t{maskOrigin.x} + sx - src.left, int64_t{maskOrigin.y} + sy - src.top))
          continue;
        const ULONG d = target.Get(x, y);
        const ULONG color = source.Color(static_cast<LONG>(sx), static_cast<LONG>(sy));
        target.Set(x, y, (color & target.ColorMask()) | (d & ~target.ColorMask()));
      }
    }
  }
  return TRUE;
}

BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex,
                     ULONG nVertex, PVOID pMesh, ULONG nMesh, RECTL* prclExtents,
                     POINTL* pptlDitherOrg, ULONG ulMode) {
  Target target;
  if (!pVertex || !pMesh || !target.Init(psoDest)) return FALSE;
  auto colorAt = [&](double r, double g, double b) {
    // Vertex colours have 16 bits per channel with the intensity in the high byte, so dividing by
    // 256 gives the 8-bit value: 0x8000 becomes 128. The packed 0x00BBGGRR colour then goes
    // through the translation like a source pixel.
    auto c = [](double v) { return static_cast<ULONG>(std::clamp(v / 256.0, 0.0, 255.0)); };
    return XLATEOBJ_iXlate(pxlo, c(r) | (c(g) << 8) | (c(b) << 16));
  };
  auto put = [&](LONG x, LONG y, ULONG color) {
    const ULONG d = target.Get(x, y);
    target.Set(x, y, (color & target.ColorMask()) | (d & ~target.ColorMask()));
  };
  if (ulMode == GRADIENT_FILL_RECT_H || ulMode == GRADIENT_FILL_RECT_V) {
    const auto* rects = static_cast<const GRADIENT_RECT*>(pMesh);
    for (ULONG i = 0; i < nMesh; ++i) {
      // Indices are checked as each entry is reached, since they select from the caller's vertex
      // array. When a later entry is out of range, the rectangles before it have already been
      // painted.
      if (rects[i].UpperLeft >= nVertex || rects[i].LowerRight >= nVertex) return FALSE;
      const TRIVERTEX& a = pVertex[rects[i].UpperLeft];
      const TRIVERTEX& b = pVertex[rects[i].LowerRight];
      const RECTL area{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                       std::max(a.y, b.y)};
      const bool horizontal = ulMode == GRADIENT_FILL_RECT_H;
      const double from = horizontal ? a.x : a.y;
      // The span keeps its sign, so the first vertex has its own colour even if it lies to the
      // right or below. From a.x = 10 to b.x = 0, pixel 9 gives t = -0.5 / -10 = 0.05, still close
      // to the colour of a.
      const double span = horizontal ? static_cast<double>(b.x) - a.x : static_cast<double>(b.y) - a.y;
      for (const RECTL& part : ClipRects(pco, Intersect(area, target.Bounds()))) {
        for (LONG y = part.top; y < part.bottom; ++y) {
          for (LONG x = part.left; x < part.right; ++x) {
            double t = span == 0 ? 0 : ((horizontal ? x : y) + 0.5 - from) / span;
            t = std::clamp(t, 0.0, 1.0);
            put(x, y,
                colorAt(a.Red + (b.Red - a.Red) * t, a.Green + (b.Green - a.Green) * t,
                        a.Blue + (b.Blue - a.Blue) * t));
          }
        }
      }
    }
    return TRUE;
  }
  if (ulMode != GRADIENT_FILL_TRIANGLE) return FALSE;
  const auto* triangles = static_cast<const GRADIENT_TRIANGLE*>(pMesh);
  for (ULONG i = 0; i < nMesh; ++i) {
    const ULONG idx[3] = {triangles[i].Vertex1, triangles[i].Vertex2, triangles[i].Vertex3};
    if (idx[0] >= nVertex || idx[1] >= nVertex || idx[2] >= nVertex) return FALSE;
    const TRIVERTEX& p0 = pVertex[idx[0]];
    const TRIVERTEX& p1 = pVertex[idx[1]];
    const TRIVERTEX& p2 = pVertex[idx[2]];
    // Edges in double: the corners may lie anywhere in the LONG range.
    const double e1x = static_cast<double>(p1.x) - p0.x, e1y = static_cast<double>(p1.y) - p0.y;
    const double e2x = static_cast<double>(p2.x) - p0.x, e2y = static_cast<double>(p2.y) - p0.y;
    const double det = e1x * e2y - e2x * e1y;
    // A triangle whose corners are on one line has no inside and is skipped, which also avoids
    // dividing by zero. The remaining triangles are still drawn.
    if (det == 0) continue;
    const RECTL area{std::min({p0.x, p1.x, p2.x}), std::min({p0.y, p1.y, p2.y}),
                     ClampToLong(int64_t{std::max({p0.x, p1.x, p2.x})} + 1),
                     ClampToLong(int64_t{std::max({p0.y, p1.y, p2.y})} + 1)};
    for (const RECTL& part : ClipRects(pco, Intersect(area, target.Bounds()))) {
      for (LONG y = part.top; y < part.bottom; ++y) {
        for (LONG x = part.left; x < part.right; ++x) {
          const double px = x + 0.5 - p0.x, py = y + 0.5 - p0.y;
          // The weights say how near the pixel centre is to each corner; they add up to 1, and a
          // negative one means outside. For (0,0), (4,0), (0,4) and pixel (1, 1), w1 = w2 = 6 / 16
          // = 0.375 and w0 = 0.25. Dividing by the signed determinant makes either corner order
          // work.
          const double w1 = (px * e2y - py * e2x) / det;
          const double w2 = (e1x * py - e1y * px) / det;
          const double w0 = 1 - w1 - w2;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          put(x, y,
              colorAt(w0 * p0.Red + w1 * p1.Red + w2 * p2.Red,
                      w0 * p0.Green + w1 * p1.Green + w2 * p2.Green,
                      w0 * p0.Blue + w1 * p1.Blue + w2 * p2.Blue));
        }
      }
    }
  }
  return TRUE;
}

BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL* prclBounds, MIX mix) {
  Target target;
  if (!target.Init(pso)) return FALSE;
  Pattern pattern;
  if (!pattern.Init(pbo, nullptr)) return FALSE;
  const std::vector<RECTL> parts = ClipRects(pco, target.Bounds());
  // The line may run outside the surface, so this test does two things: it applies the clip and it
  // keeps Get and Set within the pixel memory. It stops at the first match, so a pixel is mixed
  // once even where rectangles overlap.
  auto inside = [&](int64_t x, int64_t y) {
    for (const RECTL& r : parts) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
  };
  // A line reaching far past the surface is first cut to the surface's box
  // with a margin of two pixels (the cut ends lie outside the surface, so
  // the pixels inside stay those of the whole line up to rounding): the
  // steps below never outnumber the device's pixels along the line.
  const RECTL box = target.Bounds();
  int64_t fx = x1, fy = y1, tx = x2, ty = y2;
  const auto outside = [&](int64_t x, int64_t y) {
    return x < box.left - 2 || y < box.top - 2 || x > box.right + 1 || y > box.bottom + 1;
  };
  if (outside(fx, fy) || outside(tx, ty)) {
    const double dx = static_cast<double>(tx - fx), dy = static_cast<double>(ty - fy);
    double t0 = 0, t1 = 1;
    // Liang-Barsky: each edge of the box limits the part of the line kept.
    const double p[4] = {-dx, dx, -dy, dy};
    // Each q is the distance from the start to one edge, each p the movement toward it. On a
    // surface 50 wide, a line from x = -1000 to 100 has t0 = 998 / 1100 and t1 = 1051 / 1100, and
    // is cut to run from -2 to 51.
    const double q[4] = {fx - (box.left - 2.0), (box.right + 1.0) - fx, fy - (box.top - 2.0),
                         (box.bottom + 1.0) - fy};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        // The line is parallel to this edge and lies beyond it, so no part of it can reach the
        // surface.
        if (q[i] < 0) return TRUE;
        continue;
      }
      const double r = q[i] / p[i];
      if (p[i] < 0)
        t0 = std::max(t0, r);
      else
        t1 = std::min(t1, r);
    }
    if (t0 > t1) return TRUE;
    // Both ends are computed from the original start before either is stored. Writing fx first
    // would shift the second end.
    const int64_t cutFx = std::llround(fx + t0 * dx), cutFy = std::llround(fy + t0 * dy);
    const int64_t cutTx = std::llround(fx + t1 * dx), cutTy = std::llround(fy + t1 * dy);
    fx = cutFx;
    fy = cutFy;
    tx = cutTx;
    ty = cutTy;
  }
  // Bresenham, the last pixel left out.
  const int64_t dx = std::abs(tx - fx), dy = -std::abs(ty - fy);
  const int64_t stepX = fx < tx ? 1 : -1, stepY = fy < ty ? 1 : -1;
  int64_t err = dx + dy, x = fx, y = fy;
  while (x != tx || y != ty) {
    if (inside(x, y)) {
      const LONG px = static_cast<LONG>(x), py = static_cast<LONG>(y);
      const ULONG d = target.Get(px, py);
      target.Set(px, py, (Mix2(mix, pattern.At(px, py), d) & target.ColorMask()) |
                             (d & ~target.ColorMask()));
    }
    // The doubled error is saved because both tests need its value from before the step; if both
    // hold, the step is diagonal. From (0, 0) to (3, 1) the pixels painted are (0, 0), (1, 0) and
    // (2, 1), and (3, 1) is left out.
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
  return TRUE;
}

BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix) {
  const CFX_GraphStateData style = StrokeStyle(pxo, plineattrs);
  return PaintPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, &style, 0);
}

BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                 POINTL* pptlBrushOrg, MIX mix, FLONG flOptions) {
  return PaintPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, nullptr, FillModeOf(flOptions));
}

BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions) {
  // The fill comes first so that the stroke lies on top of its edge. mixFill applies to the
  // interior only; the stroke is copied over it. If the fill fails, no stroke is attempted.
  if (!PaintPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, nullptr, FillModeOf(flOptions)))
    return FALSE;
  return EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, R2_COPYPEN);
}

BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                MIX mix) {
  Target target;
  if (!pstro || !pfo || !target.Init(pso)) return FALSE;
  if (prclOpaque && pboOpaque) {
    RECTL opaque = *prclOpaque;
    // 0xF0F0 paints the opaque brush alone, so no source or mask is passed. It has to happen
    // before the glyphs, which it would otherwise cover.
    if (!EngBitBlt(pso, nullptr, nullptr, pco, nullptr, &opaque, nullptr, nullptr, pboOpaque,
                   pptlOrg, 0xF0F0))
      return FALSE;
  }
  Pattern pattern;
  if (!pattern.Init(pboFore, pptlOrg)) return FALSE;
  // A foreground mix of 0 is taken as a plain copy. Passed on as it is, Mix2 would turn it into
  // table 15, which sets every bit whatever the pen colour.
  const ULONG foreMix = (mix & 0xFF) ? (mix & 0xFF) : R2_COPYPEN;
  auto paint = [&](LONG x, LONG y) {
    const ULONG d = target.Get(x, y);
    target.Set(x, y,
               (Mix2(foreMix, pattern.At(x, y), d) & target.ColorMask()) | (d & ~target.ColorMask()));
  };
  auto* face = static_cast<FontObject*>(pfo)->GetFace();
  CFX_Font* font = face->GetFont();
  IFIMETRICS* ifi = face->GetMetrics();
  // Without a loaded font the glyphs are skipped, but the rectangles of prclExtra are still drawn.
  // The check of the em size protects the division below.
  if (font && ifi->fwdUnitsPerEm > 0) {
    // Notional space is y-down font units; the transform maps it to device
    // pixels (x' = x eM11 + y eM21, y' = x eM12 + y eM22).
    XFORML m{1, 0, 0, 1, 0, 0};
    XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
    if (!pxo || XFORMOBJ_iGetXform(pxo, &m) == DDI_ERROR) {
      // With no usable transform, the style size is taken as the height of the em in pixels: 12
      // for an em of 2048 units gives a scale of 12 / 2048.
      const float scale = pfo->ulStyleSize > 0
                              ? static_cast<float>(pfo->ulStyleSize) / ifi->fwdUnitsPerEm
                              : 1.0f;
      m = XFORML{scale, 0, 0, scale, 0, 0};
    }
    const float units = ifi->fwdUnitsPerEm / 1000.0f;
    CFX_PathData glyphs;
    STROBJ_vEnumStart(pstro);
    ULONG count = 0;
    GLYPHPOS* positions = nullptr;
    BOOL more;
    do {
      more = STROBJ_bEnum(pstro, &count, &positions);
      for (ULONG i = 0; i < count; ++i) {
        // Outlines are gathered into one path and painted together after the loop. Glyphs that
        // overlap then share one mask, and a mix that reads the destination is applied once for
        // each pixel.
        std::unique_ptr<CFX_PathData> outline = font->LoadGlyphPath(positions[i].hg);
        if (!outline || outline->GetPointCount() == 0) continue;
        const float ox = static_cast<float>(positions[i].ptl.x);
        const float oy = static_cast<float>(positions[i].ptl.y);
        // Outline (thousandths of the em, y up) -> notional (units, y down)
        // -> device.
        CFX_Matrix toDevice(units * m.eM11, units * m.eM12, -units * m.eM21, -units * m.eM22, ox,
                            oy);
        glyphs.Append(outline.get(), &toDevice);
      }
    } while (more);
    CoverPath(target, pco, glyphs, nullptr, FXFILL_WINDING, paint);
  }
  // Underlines and strike-outs: a list of rectangles ended by an empty one.
  if (prclExtra) {
    // The list has no count, so the caller must end it with a rectangle of four zeros. An empty
    // rectangle with other coordinates, such as {5, 5, 5, 5}, paints nothing and does not end the
    // list.
    for (const RECTL* r = prclExtra; r->left != 0 || r->top != 0 || r->right != 0 || r->bottom != 0;
         ++r) {
      const RECTL box = Ordered(*r);
      for (const RECTL& part : ClipRects(pco, Intersect(box, target.Bounds()))) {
        for (LONG y = part.top; y < part.bottom; ++y) {
          for (LONG x = part.left; x < part.right; ++x) paint(x, y);
        }
      }
    }
  }
  return TRUE;
}
