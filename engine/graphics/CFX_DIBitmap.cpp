/*
 * Keeps pixel rows in a buffer that is either owned or lent by the caller, and converts, scales,
 * transforms and composites them. Allocate sets up the buffer for Create, CreateFilled and
 * CreateUnfilled, and the methods that return a new bitmap get theirs through Create. Loops built
 * on ReadPixel, WritePixel and BlendPixel handle colours as ARGB and need no case per format,
 * while whole rows are moved with memcpy or memset. Pixels are reached through m_pBuffer;
 * m_pOwnedBuffer only settles who frees them. A null m_pBuffer marks an empty bitmap.
 */
#include "engine/graphics/CFX_DIBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/graphics/fx_dib_pixels.h"
#include "engine/graphics/fx_large_buffers.h"

using engine::detail::BlendPixel;
using engine::detail::Div255;
using engine::detail::ReadPixel;
using engine::detail::WritePixel;

namespace {

// Largest bitmap we agree to allocate (bytes); sizes come from documents.
constexpr int64_t kMaxBitmapBytes = int64_t{1} << 31;
// Cap on the pixel count of StretchTo and TransformTo, tested before anything is allocated. At 4
// bytes a pixel it comes to 2^30 bytes, which is below kMaxBitmapBytes.
constexpr int64_t kMaxResultPixels = int64_t{1} << 28;

// Allocate and the conversions accept just these formats. Code further down relies on it: what is
// not 1 bit per pixel is taken to fill whole bytes.
bool IsValidFormat(FXDIB_Format format) {
  switch (format) {
    case FXDIB_1bppMask:
    case FXDIB_8bppRgb:
    case FXDIB_8bppMask:
    case FXDIB_Rgb:
    case FXDIB_Rgb32:
    case FXDIB_Argb:
      return true;
    default:
      return false;
  }
}

// Bilinear sample at (sx, sy) in pixel-centre coordinates (pixel i covers
// i - 0.5 .. i + 0.5 around its centre i), clamped at the borders.
// Interpolates premultiplied so that transparent pixels lend no colour.
FX_ARGB SampleBilinear(const CFX_DIBitmap& src, double sx, double sy) {
  int w = src.GetWidth();
  int h = src.GetHeight();
  // Clamping to the outermost pixel centres keeps x0 and y0 inside the bitmap, so the row pointers
  // below are not null. At the right or bottom edge x1 or y1 falls back onto the same pixel.
  sx = std::clamp(sx, 0.0, static_cast<double>(w - 1));
  sy = std::clamp(sy, 0.0, static_cast<double>(h - 1));
  int x0 = static_cast<int>(std::floor(sx));
  int y0 = static_cast<int>(std::floor(sy));
  double fx = sx - x0;
  double fy = sy - y0;
  int x1 = std::min(x0 + 1, w - 1);
  int y1 = std::min(y0 + 1, h - 1);
  FXDIB_Format format = src.GetFormat();
  const uint8_t* row0 = src.GetScanline(y0);
  const uint8_t* row1 = src.GetScanline(y1);
  FX_ARGB px[4] = {ReadPixel(format, row0, x0), ReadPixel(format, row0, x1),
                   ReadPixel(format, row1, x0), ReadPixel(format, row1, x1)};
  // The weights add up to 1, in the order of px: top left, top right, bottom left, bottom right.
  double wt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
  double a = 0, r = 0, g = 0, b = 0;
  for (int i = 0; i < 4; ++i) {
    if (wt[i] == 0) continue;
    // Colours are summed weighted by alpha and divided by the total alpha at the end. Halfway
    // between an opaque red and a transparent pixel, a is 127.5 and r is 255 * 127.5, so the
    // result is red 255 with alpha 128 rather than a darkened red.
    double pa = FXARGB_A(px[i]) * wt[i];
    a += pa;
    r += FXARGB_R(px[i]) * pa;
    g += FXARGB_G(px[i]) * pa;
    b += FXARGB_B(px[i]) * pa;
  }
  // With no alpha there is no colour to recover, and the division by a below would be by zero.
  if (a <= 0) return 0;
  auto channel = [a](double v) { return static_cast<int>(std::clamp(std::floor(v / a + 0.5), 0.0, 255.0)); };
  int ia = static_cast<int>(std::clamp(std::floor(a + 0.5), 0.0, 255.0));
  return ArgbEncode(ia, channel(r), channel(g), channel(b));
}

}  // namespace

CFX_DIBitmap::CFX_DIBitmap() = default;

CFX_DIBitmap::~CFX_DIBitmap() = default;

// Rounds the row up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
// words, so 32 bytes. 0 means failure, for a width that is not positive or a pitch that does not
// fit an int.
int CFX_DIBitmap::CalculatePitch(int width, FXDIB_Format format) {
  if (width <= 0) return 0;
  int64_t bits = static_cast<int64_t>(width) * FXDIB_GetBPP(format);
  int64_t pitch = (bits + 31) / 32 * 4;
  if (pitch > 0x7fffffff) return 0;
  return static_cast<int>(pitch);
}

// Memory lent by the caller is only forgotten here; the deleter runs for an own buffer alone.
void CFX_DIBitmap::Reset() {
  m_pOwnedBuffer.reset();
  m_pBuffer = nullptr;
  m_Width = m_Height = m_Pitch = 0;
  m_Format = FXDIB_Invalid;
}

// The deleter carries the mapped size because FreeLargeBuffer needs it along with the pointer, so
// the size has to travel with the buffer whenever ownership moves.
void CFX_DIBitmap::FreeBuffer::operator()(uint8_t* p) const { engine::detail::FreeLargeBuffer(p, mapped); }

BOOL CFX_DIBitmap::Create(int width, int height, FXDIB_Format format, uint8_t* pBuffer,
                          int pitch) {
  return Allocate(width, height, format, pBuffer, pitch, true);
}

BOOL CFX_DIBitmap::CreateFilled(int width, int height, FXDIB_Format format, FX_ARGB argb) {
  // Zero-filling can be skipped since Fill then writes the pixels and the padding of each row.
  if (!Allocate(width, height, format, nullptr, 0, false)) return FALSE;
  Fill(argb);
  return TRUE;
}

BOOL CFX_DIBitmap::CreateUnfilled(int width, int height, FXDIB_Format format) {
  return Allocate(width, height, format, nullptr, 0, false);
}

void CFX_DIBitmap::Fill(FX_ARGB argb) {
  Clear(argb);
  // Clear writes the pixels of each row; the row's padding is zeroed, so
  // no byte of the buffer is left unwritten.
  const int row_bytes = (m_Width * GetBPP() + 7) / 8;
  if (m_pBuffer && m_Pitch > row_bytes) {
    for (int y = 0; y < m_Height; ++y) std::memset(GetScanline(y) + row_bytes, 0, m_Pitch - row_bytes);
  }
}

// Starts by dropping the present buffer, so a failed call leaves the bitmap empty instead of with
// its former content. The members are set only after the memory is there.
BOOL CFX_DIBitmap::Allocate(int width, int height, FXDIB_Format format, uint8_t* pBuffer, int pitch,
                            bool zeroFill) {
  Reset();
  if (width <= 0 || height <= 0 || !IsValidFormat(format)) return FALSE;
  int natural = CalculatePitch(width, format);
  if (natural <= 0) return FALSE;
  if (pitch == 0) pitch = natural;
  // A caller's pitch need not be a multiple of 4, but it has to hold a full row. As the right side
  // is positive, this also turns away negative pitches.
  if (pitch < (static_cast<int64_t>(width) * FXDIB_GetBPP(format) + 7) / 8) return FALSE;
  // Computed in 64 bits, as pitch times height can exceed an int before the limit is tested.
  int64_t bytes = static_cast<int64_t>(pitch) * height;
  if (bytes > kMaxBitmapBytes) return FALSE;
  if (!pBuffer) {
    size_t mapped = 0;
    void* memory = engine::detail::AllocateLargeBuffer(static_cast<size_t>(bytes), zeroFill, &mapped);
    if (!memory) return FALSE;
    m_pOwnedBuffer = std::unique_ptr<uint8_t[], FreeBuffer>(static_cast<uint8_t*>(memory), FreeBuffer{mapped});
    pBuffer = m_pOwnedBuffer.get();
  }
  m_pBuffer = pBuffer;
  m_Width = width;
  m_Height = height;
  m_Pitch = pitch;
  m_Format = format;
  return TRUE;
}

BOOL CFX_DIBitmap::Copy(const CFX_DIBitmap* pSrc) {
  if (!pSrc || !pSrc->GetBuffer()) return FALSE;
  // Has to come before Create, which would release the very pixels that are to be copied.
  if (pSrc == this) return TRUE;
  if (!Create(pSrc->GetWidth(), pSrc->GetHeight(), pSrc->GetFormat())) return FALSE;
  // The source may sit in lent memory with another pitch, while this bitmap gets the natural one.
  // The smaller of the two still covers the pixels of a row, and copying more would run past one
  // of the buffers.
  int bytes = std::min(m_Pitch, pSrc->GetPitch());
  for (int y = 0; y < m_Height; ++y) std::memcpy(GetScanline(y), pSrc->GetScanline(y), bytes);
  return TRUE;
}

// The clip is cut to the bitmap first, so a clip reaching outside gives a smaller copy and one
// lying fully outside gives null.
std::unique_ptr<CFX_DIBitmap> CFX_DIBitmap::Clone(const FX_RECT* pClip) const {
  if (!m_pBuffer) return nullptr;
  FX_RECT rect(0, 0, m_Width, m_Height);
  if (pClip) rect.Intersect(*pClip);
  if (rect.IsEmpty()) return nullptr;
  auto pNew = std::make_unique<CFX_DIBitmap>();
  if (!pNew->Create(rect.Width(), rect.Height(), m_Format)) return nullptr;
  int bpp = GetBPP();
  for (int y = 0; y < rect.Height(); ++y) {
    const uint8_t* src = GetScanline(rect.top + y);
    uint8_t* dst = pNew->GetScanline(y);
    // A clip may begin in the middle of a byte, so 1-bit rows are moved pixel by pixel; in the
    // other formats a pixel starts on a byte and the row is one memcpy.
    if (bpp == 1) {
      for (int x = 0; x < rect.Width(); ++x)
        WritePixel(m_Format, dst, x, ReadPixel(m_Format, src, rect.left + x));
    } else {
      std::memcpy(dst, src + rect.left * (bpp / 8), static_cast<size_t>(rect.Width()) * (bpp / 8));
    }
  }
  return pNew;
}

uint8_t* CFX_DIBitmap::GetScanline(int line) {
  if (!m_pBuffer || line < 0 || line >= m_Height) return nullptr;
  // The offset is widened because a bitmap may hold up to 2^31 bytes, beyond what an int product
  // can express.
  return m_pBuffer + static_cast<int64_t>(line) * m_Pitch;
}

const uint8_t* CFX_DIBitmap::GetScanline(int line) const {
  if (!m_pBuffer || line < 0 || line >= m_Height) return nullptr;
  return m_pBuffer + static_cast<int64_t>(line) * m_Pitch;
}

// Only row 0 is built from the colour in the byte formats, and later rows copy it, so the rows
// must run from the top. Padding stays untouched, which is why Fill exists beside this.
void CFX_DIBitmap::Clear(FX_ARGB argb) {
  if (!m_pBuffer) return;
  int row_bytes = (m_Width * GetBPP() + 7) / 8;
  for (int y = 0; y < m_Height; ++y) {
    uint8_t* scan = GetScanline(y);
    switch (m_Format) {
      case FXDIB_1bppMask:
        // One bit cannot hold partial coverage: alpha 128 and up sets the whole row, 127 and below
        // clears it.
        std::memset(scan, FXARGB_A(argb) >= 128 ? 0xFF : 0, row_bytes);
        break;
      case FXDIB_8bppMask:
      case FXDIB_8bppRgb:
        if (y == 0) {
          // WritePixel turns the colour into the single stored byte, which memset then repeats
          // along the row.
          WritePixel(m_Format, scan, 0, argb);
          std::memset(scan, scan[0], row_bytes);
        } else {
          std::memcpy(scan, GetScanline(0), row_bytes);
        }
        break;
      default:
        if (y == 0) {
          for (int x = 0; x < m_Width; ++x) WritePixel(m_Format, scan, x, argb);
        } else {
          std::memcpy(scan, GetScanline(0), row_bytes);
        }
        break;
    }
  }
}

FX_ARGB CFX_DIBitmap::GetPixel(int x, int y) const {
  // Only x needs a test here; a bad y or an empty bitmap shows up as a null scanline.
  if (x < 0 || x >= m_Width) return 0;
  const uint8_t* scan = GetScanline(y);
  return scan ? ReadPixel(m_Format, scan, x) : 0;
}

void CFX_DIBitmap::SetPixel(int x, int y, FX_ARGB argb) {
  if (x < 0 || x >= m_Width) return;
  uint8_t* scan = GetScanline(y);
  if (scan) WritePixel(m_Format, scan, x, argb);
}

std::unique_ptr<CFX_DIBitmap> CFX_DIBitmap::CloneConvert(FXDIB_Format dest_format) const {
  if (!m_pBuffer || !IsValidFormat(dest_format)) return nullptr;
  auto pNew = std::make_unique<CFX_DIBitmap>();
  if (!pNew->Create(m_Width, m_Height, dest_format)) return nullptr;
  bool src_mask = IsAlphaMask();
  bool dst_mask = FXDIB_IsMask(dest_format);
  for (int y = 0; y < m_Height; ++y) {
    const uint8_t* src = GetScanline(y);
    uint8_t* dst = pNew->GetScanline(y);
    for (int x = 0; x < m_Width; ++x) {
      FX_ARGB px = ReadPixel(m_Format, src, x);
      // Between masks and colour the value has to change channel. Coverage 0x80 becomes the opaque
      // gray 0xFF808080; in the other direction the alpha or gray level is moved into the top
      // byte, where a mask pixel is expected. Mask to mask and colour to colour pass through
      // unchanged.
      if (src_mask && !dst_mask) {
        int v = FXARGB_A(px);
        px = ArgbEncode(255, v, v, v);
      } else if (!src_mask && dst_mask) {
        int v = HasAlpha() ? FXARGB_A(px) : FXRGB2GRAY(FXARGB_R(px), FXARGB_G(px), FXARGB_B(px));
        px = static_cast<FX_ARGB>(v) << 24;
      }
      WritePixel(dest_format, dst, x, px);
    }
  }
  return pNew;
}

// The conversion is made in a separate bitmap whose buffer is then taken over, so a failure leaves
// this one as it was. On success a former own buffer is freed and a lent one is no longer used, so
// scanline pointers fetched earlier must not be used for this bitmap any more.
BOOL CFX_DIBitmap::ConvertFormat(FXDIB_Format dest_format) {
  if (!m_pBuffer || !IsValidFormat(dest_format)) return FALSE;
  if (dest_format == m_Format) return TRUE;
  std::unique_ptr<CFX_DIBitmap> pNew = CloneConvert(dest_format);
  if (!pNew) return FALSE;
  m_pOwnedBuffer = std::move(pNew->m_pOwnedBuffer);
  m_pBuffer = m_pOwnedBuffer.get();
  // The pitch follows the pixel size and must change together with the buffer; width and height
  // stay the same.
  m_Pitch = pNew->m_Pitch;
  m_Format = dest_format;
  return TRUE;
}

BOOL CFX_DIBitmap::ConvertToGray() {
  if (!m_pBuffer) return FALSE;
  // Masks carry no colour and 8bppRgb is gray already, so both count as done.
  if (IsAlphaMask() || m_Format == FXDIB_8bppRgb) return TRUE;
  for (int y = 0; y < m_Height; ++y) {
    uint8_t* scan = GetScanline(y);
    for (int x = 0; x < m_Width; ++x) {
      FX_ARGB px = ReadPixel(m_Format, scan, x);
      int v = FXRGB2GRAY(FXARGB_R(px), FXARGB_G(px), FXARGB_B(px));
      WritePixel(m_Format, scan, x, ArgbEncode(FXARGB_A(px), v, v, v));
    }
  }
  return TRUE;
}

BOOL CFX_DIBitmap::MultiplyAlpha(int alpha) {
  if (!m_pBuffer) return FALSE;
  alpha = std::clamp(alpha, 0, 255);
  // The conversions leave a format able to store a graded alpha: a 1-bit mask becomes 8-bit, an
  // opaque format becomes ARGB. The loop then needs just two cases, but the buffer may have been
  // replaced, so rows are fetched after this point.
  if (m_Format == FXDIB_1bppMask) {
    if (!ConvertFormat(FXDIB_8bppMask)) return FALSE;
  } else if (!IsAlphaMask() && !HasAlpha()) {
    if (!ConvertFormat(FXDIB_Argb)) return FALSE;
  }
  for (int y = 0; y < m_Height; ++y) {
    uint8_t* scan = GetScanline(y);
    if (m_Format == FXDIB_8bppMask) {
      for (int x = 0; x < m_Width; ++x) scan[x] = static_cast<uint8_t>(Div255(scan[x] * alpha));
    } else {
      // Alpha is the fourth byte in B, G, R, A order. An alpha of 255 multiplied by 128 gives
      // 32640 / 255 = 128.
      for (int x = 0; x < m_Width; ++x) scan[x * 4 + 3] = static_cast<uint8_t>(Div255(scan[x * 4 + 3] * alpha));
    }
  }
  return TRUE;
}

namespace {

// Cuts the destination rectangle to the bitmap, the clip and the source.
bool ClipCompositeRect(int& dest_left, int& dest_top, int& width, int& height, int& src_left,
                       int& src_top, int src_width, int src_height, int dest_width,
                       int dest_height, const FX_RECT* pClip) {
  FX_RECT dest(dest_left, dest_top, dest_left + width, dest_top + height);
  dest.Intersect(FX_RECT(0, 0, dest_width, dest_height));
  if (pClip) dest.Intersect(*pClip);
  // This is the whole source bitmap placed in destination coordinates, so one more intersection
  // also cuts what the source cannot supply.
  FX_RECT src_in_dest(dest_left - src_left, dest_top - src_top,
                      dest_left - src_left + src_width, dest_top - src_top + src_height);
  dest.Intersect(src_in_dest);
  if (dest.IsEmpty()) return false;
  // The source origin moves by as much as the destination was cut. Drawing 20 pixels at dest_left
  // -5 from src_left 0 becomes 15 pixels at 0 from src_left 5. When nothing remains, the arguments
  // are left as they were.
  src_left += dest.left - dest_left;
  src_top += dest.top - dest_top;
  dest_left = dest.left;
  dest_top = dest.top;
  width = dest.Width();
  height = dest.Height();
  return true;
}

}  // namespace

// FALSE is for unusable bitmaps, including a mask as source. A rectangle that is empty or clipped
// away is a success with nothing to draw.
BOOL CFX_DIBitmap::CompositeBitmap(int dest_left, int dest_top, int width, int height,
                                   const CFX_DIBitmap* pSrc, int src_left, int src_top,
                                   int bitmap_alpha, const FX_RECT* pClip) {
  if (!m_pBuffer || !pSrc || !pSrc->GetBuffer() || pSrc->IsAlphaMask()) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  if (!ClipCompositeRect(dest_left, dest_top, width, height, src_left, src_top,
                         pSrc->GetWidth(), pSrc->GetHeight(), m_Width, m_Height, pClip))
    return TRUE;
  bitmap_alpha = std::clamp(bitmap_alpha, 0, 255);
  FXDIB_Format src_format = pSrc->GetFormat();
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = pSrc->GetScanline(src_top + y);
    uint8_t* dst = GetScanline(dest_top + y);
    for (int x = 0; x < width; ++x) {
      FX_ARGB px = ReadPixel(src_format, src, src_left + x);
      // The pixel's own alpha and the extra alpha are combined here and handed to BlendPixel as a
      // separate argument.
      BlendPixel(m_Format, dst, dest_left + x, px, Div255(FXARGB_A(px) * bitmap_alpha));
    }
  }
  return TRUE;
}

BOOL CFX_DIBitmap::CompositeMask(int dest_left, int dest_top, int width, int height,
                                 const CFX_DIBitmap* pMask, FX_ARGB color, int src_left,
                                 int src_top, const FX_RECT* pClip) {
  if (!m_pBuffer || !pMask || !pMask->GetBuffer() || !pMask->IsAlphaMask()) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  if (!ClipCompositeRect(dest_left, dest_top, width, height, src_left, src_top,
                         pMask->GetWidth(), pMask->GetHeight(), m_Width, m_Height, pClip))
    return TRUE;
  int color_alpha = FXARGB_A(color);
  FXDIB_Format mask_format = pMask->GetFormat();
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = pMask->GetScanline(src_top + y);
    uint8_t* dst = GetScanline(dest_top + y);
    for (int x = 0; x < width; ++x) {
      int cover = FXARGB_A(ReadPixel(mask_format, src, src_left + x));
      // Coverage scales the alpha of the colour: coverage 128 with a colour alpha of 128 gives
      // 16384 / 255, about 64.
      BlendPixel(m_Format, dst, dest_left + x, color, Div255(cover * color_alpha));
    }
  }
  return TRUE;
}

BOOL CFX_DIBitmap::CompositeRect(int left, int top, int width, int height, FX_ARGB color) {
  if (!m_pBuffer) return FALSE;
  FX_RECT rect(left, top, left + width, top + height);
  rect.Intersect(FX_RECT(0, 0, m_Width, m_Height));
  if (rect.IsEmpty()) return TRUE;
  int alpha = FXARGB_A(color);
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* dst = GetScanline(y);
    for (int x = rect.left; x < rect.right; ++x) BlendPixel(m_Format, dst, x, color, alpha);
  }
  return TRUE;
}

// Each result pixel is traced back to a source position and sampled there. The scale comes from
// the full destination size and not from the clip, so a clipped result matches the same part of
// the unclipped one.
std::unique_ptr<CFX_DIBitmap> CFX_DIBitmap::StretchTo(int dest_width, int dest_height,
                                                      const FX_RECT* pClip) const {
  if (!m_pBuffer || dest_width == 0 || dest_height == 0) return nullptr;
  bool flip_x = dest_width < 0;
  bool flip_y = dest_height < 0;
  int64_t w = std::abs(static_cast<int64_t>(dest_width));
  int64_t h = std::abs(static_cast<int64_t>(dest_height));
  FX_RECT rect(0, 0, static_cast<int>(w), static_cast<int>(h));
  if (pClip) rect.Intersect(*pClip);
  if (rect.IsEmpty()) return nullptr;
  if (static_cast<int64_t>(rect.Width()) * rect.Height() > kMaxResultPixels) return nullptr;
  // Interpolated coverage has values between none and full, which a 1-bit mask could not store.
  FXDIB_Format format = m_Format == FXDIB_1bppMask ? FXDIB_8bppMask : m_Format;
  auto pNew = std::make_unique<CFX_DIBitmap>();
  if (!pNew->Create(rect.Width(), rect.Height(), format)) return nullptr;
  double sx_scale = static_cast<double>(m_Width) / w;
  double sy_scale = static_cast<double>(m_Height) / h;
  for (int y = 0; y < rect.Height(); ++y) {
    int64_t dy = rect.top + y;
    // The clip applies to the flipped picture, so the mirroring happens on the full-size
    // coordinate after the clip offset is added.
    if (flip_y) dy = h - 1 - dy;
    double sy = (dy + 0.5) * sy_scale - 0.5;
    uint8_t* dst = pNew->GetScanline(y);
    for (int x = 0; x < rect.Width(); ++x) {
      int64_t dx = rect.left + x;
      if (flip_x) dx = w - 1 - dx;
      // Maps pixel centre to pixel centre. Shrinking 4 columns to 2 gives a scale of 2, so column
      // 0 samples at 0.5 * 2 - 0.5 = 0.5, midway between source columns 0 and 1.
      double sx = (dx + 0.5) * sx_scale - 0.5;
      WritePixel(format, dst, x, SampleBilinear(*this, sx, sy));
    }
  }
  return pNew;
}

// Walks the destination pixels and takes each back through the inverse matrix, so the result has
// no holes whatever the rotation or scale. left and top are written only on success.
std::unique_ptr<CFX_DIBitmap> CFX_DIBitmap::TransformTo(const CFX_Matrix* pMatrix, int& left,
                                                        int& top, const FX_RECT* pClip) const {
  if (!m_pBuffer || !pMatrix) return nullptr;
  CFX_Matrix inverse;
  if (!inverse.SetReverse(*pMatrix)) return nullptr;
  CFX_FloatRect unit = pMatrix->GetUnitRect();
  // Tested before GetOutterRect, since infinite or NaN bounds have no integer rectangle.
  if (!std::isfinite(unit.left) || !std::isfinite(unit.right) || !std::isfinite(unit.bottom) ||
      !std::isfinite(unit.top))
    return nullptr;
  FX_RECT rect = unit.GetOutterRect();
  if (pClip) rect.Intersect(*pClip);
  if (rect.IsEmpty()) return nullptr;
  if (static_cast<int64_t>(rect.Width()) * rect.Height() > kMaxResultPixels) return nullptr;
  FXDIB_Format format = IsAlphaMask() ? FXDIB_8bppMask : FXDIB_Argb;
  auto pNew = std::make_unique<CFX_DIBitmap>();
  if (!pNew->Create(rect.Width(), rect.Height(), format)) return nullptr;
  for (int y = 0; y < rect.Height(); ++y) {
    uint8_t* dst = pNew->GetScanline(y);
    for (int x = 0; x < rect.Width(); ++x) {
      double px = rect.left + x + 0.5;
      double py = rect.top + y + 0.5;
      double u = inverse.a * px + inverse.c * py + inverse.e;
      double v = inverse.b * px + inverse.d * py + inverse.f;
      // Pixels whose centre falls outside the unit square keep the zero fill from Create, which
      // makes them transparent; an unfilled buffer would not do here.
      if (u < 0 || u > 1 || v < 0 || v > 1) continue;
      // Turns unit coordinates into pixel-centre ones, with v running upwards. In a 4 by 4 bitmap
      // u = 0.125 and v = 0.875 both give 0.5 - 0.5 = 0, the centre of the top-left pixel.
      FX_ARGB px_color = SampleBilinear(*this, u * m_Width - 0.5, (1 - v) * m_Height - 0.5);
      WritePixel(format, dst, x, px_color);
    }
  }
  left = rect.left;
  top = rect.top;
  return pNew;
}

BOOL CFX_DIBitmap::FlipImage(BOOL bXFlip, BOOL bYFlip) {
  if (!m_pBuffer) return FALSE;
  if (!bXFlip && !bYFlip) return TRUE;
  // Reads come from a copy because writing in place would overwrite pixels still needed for the
  // opposite side. The result goes back into the same buffer, so lent memory sees the flip too.
  std::unique_ptr<CFX_DIBitmap> pCopy = Clone();
  if (!pCopy) return FALSE;
  for (int y = 0; y < m_Height; ++y) {
    const uint8_t* src = pCopy->GetScanline(bYFlip ? m_Height - 1 - y : y);
    uint8_t* dst = GetScanline(y);
    for (int x = 0; x < m_Width; ++x)
      WritePixel(m_Format, dst, x, ReadPixel(m_Format, src, bXFlip ? m_Width - 1 - x : x));
  }
  return TRUE;
}
