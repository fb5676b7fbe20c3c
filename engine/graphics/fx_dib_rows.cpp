/*
 * Expands rows of 24-bit pixels to opaque 32-bit ones and fills the part of a 32-bit bitmap that
 * lies outside a set of rectangles. The row copy picks an SSSE3 loop at run time when the
 * processor has it; that loop leaves its last few pixels to the plain version, so both paths give
 * the same bytes.
 */
#include "engine/graphics/fx_dib_rows.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/graphics/CFX_DIBitmap.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FXDIB_HAVE_SSSE3_ROWS 1
#endif

namespace {

// Pixel by pixel, four bytes at a time but for the last pixel, which is
// done byte by byte so that nothing past the source row is read. The
// bitmaps are little-endian, the alpha byte the word's highest.
void CopyRgbRowToRgb32Plain(const uint8_t* src, uint8_t* dst, int width) {
  if (width <= 0) return;
  // Each four-byte load also picks up the next pixel's blue byte, which the OR then overwrites
  // with 0xFF. The last pixel has no such neighbour, hence the separate byte copies after the
  // loop.
  for (int x = 0; x < width - 1; ++x, src += 3, dst += 4) {
    uint32_t v;
    std::memcpy(&v, src, 4);
    v |= 0xFF000000u;
    std::memcpy(dst, &v, 4);
  }
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = src[2];
  dst[3] = 0xFF;
}

#ifdef FXDIB_HAVE_SSSE3_ROWS
// Sixteen pixels (48 bytes in, 64 out) per step, spread by byte shuffles.
__attribute__((target("ssse3"))) void CopyRgbRowToRgb32Ssse3(const uint8_t* src, uint8_t* dst, int width) {
  // An index of -1 makes the shuffle write a zero byte, which leaves room for the alpha that is
  // ORed in later.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 16 <= width; x += 16, src += 48, dst += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
    const __m128i p0 = _mm_shuffle_epi8(a, spread);
    // Four pixels take 12 source bytes, so groups start at bytes 0, 12, 24 and 36 and straddle the
    // 16-byte loads. The align steps join neighbouring loads to bring bytes 12 and 24 to the
    // front; the last group lies wholly in c, 4 bytes in.
    const __m128i p1 = _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread);
    const __m128i p2 = _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread);
    const __m128i p3 = _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(p0, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_or_si128(p1, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32), _mm_or_si128(p2, opaque));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 48), _mm_or_si128(p3, opaque));
  }
  // Between 0 and 15 pixels remain: a width of 35 leaves 3, and a width of 32 leaves 0, for which
  // the plain version returns at once.
  CopyRgbRowToRgb32Plain(src, dst, width - x);
}

// The processor is asked once and the answer kept. The SSSE3 function may run only when this is
// true, as its target attribute lets the compiler use those instructions regardless of the build's
// baseline.
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

}  // namespace

void FXDIB_CopyRgbRowToRgb32(const uint8_t* src, uint8_t* dst, int width) {
#ifdef FXDIB_HAVE_SSSE3_ROWS
  if (HasSsse3()) {
    CopyRgbRowToRgb32Ssse3(src, dst, width);
    return;
  }
#endif
  CopyRgbRowToRgb32Plain(src, dst, width);
}

void FXDIB_FillAround(CFX_DIBitmap* pBitmap, const std::vector<FX_RECT>& holes, FX_ARGB argb) {
  if (!pBitmap || pBitmap->GetBPP() != 32) return;
  if (holes.empty()) {
    pBitmap->Clear(argb);
    return;
  }
  const int width = pBitmap->GetWidth();
  // Rgb32 keeps its fourth byte at 0xFF, so the fill value is made opaque for it; Argb takes the
  // alpha as given.
  const uint32_t pixel = pBitmap->GetFormat() == FXDIB_Rgb32 ? (argb | 0xFF000000u) : argb;
  std::vector<std::pair<int, int>> spans;
  for (int y = 0; y < pBitmap->GetHeight(); ++y) {
    spans.clear();
    for (const FX_RECT& r : holes) {
      if (y >= r.top && y < r.bottom && r.left < r.right) spans.emplace_back(r.left, r.right);
    }
    // Sorting by left edge lets one left-to-right sweep find the gaps, whatever order the holes
    // came in.
    std::sort(spans.begin(), spans.end());
    uint32_t* row = reinterpret_cast<uint32_t*>(pBitmap->GetScanline(y));
    int x = 0;
    for (const auto& [left, right] : spans) {
      if (left > x) std::fill(row + x, row + std::min(left, width), pixel);
      // Taking the larger value handles overlapping or nested holes. In a row 100 wide with holes
      // 10..40 and 30..50, pixels 0..9 are filled, x moves to 40 and then 50, and 50..99 are
      // filled at the end.
      x = std::max(x, right);
    }
    if (x < width) std::fill(row + std::max(0, x), row + width, pixel);
  }
}
