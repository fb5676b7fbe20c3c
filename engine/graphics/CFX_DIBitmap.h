#pragma once

// Device-independent bitmap. Rows are top-down and each row is `pitch` bytes
// (a multiple of 4 when the bitmap allocates its own buffer). 32-bit formats
// keep their bytes in the order B, G, R, A so that a QImage of format
// ARGB32 (little-endian) can share the buffer.
//
// Image matrices (TransformTo) map the unit square onto the destination with
// the PDF image convention: unit point (u, v) shows the pixel at column u*W
// and row (1 - v)*H, so the first row sits at v = 1.

#include <memory>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/fx_dib.h"

class CFX_DIBitmap {
 public:
  CFX_DIBitmap();
  ~CFX_DIBitmap();
  CFX_DIBitmap(const CFX_DIBitmap&) = delete;
  CFX_DIBitmap& operator=(const CFX_DIBitmap&) = delete;

  // Creates a bitmap of the size and format. With pBuffer the bitmap uses that
  // memory (not owned, it must outlive the bitmap) with the given pitch (0:
  // the natural 4-byte aligned pitch). A fresh own buffer is zero-filled.
  // FALSE for a bad size, format, too small pitch or when memory runs out.
  BOOL Create(int width, int height, FXDIB_Format format, uint8_t* pBuffer = nullptr,
              int pitch = 0);
  // Creates a bitmap with an own buffer filled with argb (as Clear does):
  // each byte is written once, where Create and Clear write it twice.
  BOOL CreateFilled(int width, int height, FXDIB_Format format, FX_ARGB argb);
  // Creates a bitmap with an own buffer whose bytes are not set yet, for an
  // owner that has it filled (Fill) before anything reads it, perhaps on
  // another thread.
  BOOL CreateUnfilled(int width, int height, FXDIB_Format format);
  // Becomes a deep copy of pSrc (own buffer).
  BOOL Copy(const CFX_DIBitmap* pSrc);
  // Deep copy, of the part inside pClip when given; null when empty.
  std::unique_ptr<CFX_DIBitmap> Clone(const FX_RECT* pClip = nullptr) const;
  // Gives up the buffer (when owned) and becomes empty.
  void Reset();

  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  int GetPitch() const { return m_Pitch; }
  int GetBPP() const { return FXDIB_GetBPP(m_Format); }
  FXDIB_Format GetFormat() const { return m_Format; }
  BOOL IsAlphaMask() const { return FXDIB_IsMask(m_Format); }
  BOOL HasAlpha() const { return FXDIB_HasAlpha(m_Format); }
  BOOL IsOwnBuffer() const { return m_pOwnedBuffer != nullptr; }
  uint8_t* GetBuffer() { return m_pBuffer; }
  const uint8_t* GetBuffer() const { return m_pBuffer; }
  // Null for a line outside the bitmap.
  uint8_t* GetScanline(int line);
  const uint8_t* GetScanline(int line) const;
  static int CalculatePitch(int width, FXDIB_Format format);

  // Fills the whole bitmap. Masks take the alpha of argb; gray takes the
  // colour's gray value; opaque RGB formats ignore alpha.
  void Clear(FX_ARGB argb);
  // Clear, with the padding at the end of each row zeroed: every byte of
  // the buffer written.
  void Fill(FX_ARGB argb);
  // Pixel as ARGB: masks give (coverage << 24), gray gives an opaque gray,
  // RGB formats are opaque. 0 outside the bitmap.
  FX_ARGB GetPixel(int x, int y) const;
  // Stores the colour as is (no blending); ignored outside the bitmap.
  void SetPixel(int x, int y, FX_ARGB argb);

  // Changes the format in place (the buffer becomes owned). Dropping alpha
  // keeps the colour channels as they are; a mask becomes an opaque gray of
  // its coverage; colour becomes a mask of its alpha (of its gray level when
  // it has no alpha). FALSE, with no change, for an invalid format.
  BOOL ConvertFormat(FXDIB_Format dest_format);
  std::unique_ptr<CFX_DIBitmap> CloneConvert(FXDIB_Format dest_format) const;
  // Replaces every colour with its gray value; format and alpha stay.
  BOOL ConvertToGray();
  // Multiplies the alpha (or coverage) by alpha/255; an opaque colour bitmap
  // becomes ARGB first.
  BOOL MultiplyAlpha(int alpha);

  // Source-over compositing of the rectangle (src_left, src_top, width,
  // height) of pSrc at (dest_left, dest_top), with an extra alpha 0..255 and
  // an optional clip rectangle in this bitmap. A mask source paints nothing
  // here (see CompositeMask). Parts outside either bitmap are cut off.
  BOOL CompositeBitmap(int dest_left, int dest_top, int width, int height,
                       const CFX_DIBitmap* pSrc, int src_left, int src_top,
                       int bitmap_alpha = 255, const FX_RECT* pClip = nullptr);
  // Paints color through the coverage of a mask bitmap.
  BOOL CompositeMask(int dest_left, int dest_top, int width, int height,
                     const CFX_DIBitmap* pMask, FX_ARGB color, int src_left, int src_top,
                     const FX_RECT* pClip = nullptr);
  // Source-over fill of a rectangle with color (its alpha included).
  BOOL CompositeRect(int left, int top, int width, int height, FX_ARGB color);

  // A scaled copy with bilinear interpolation; a negative width or height
  // flips. pClip limits the result to that part of the destination rectangle
  // (in its own coordinates). Null for a zero size or on failure.
  std::unique_ptr<CFX_DIBitmap> StretchTo(int dest_width, int dest_height,
                                          const FX_RECT* pClip = nullptr) const;
  // The bitmap transformed by pMatrix (unit square to destination, see the
  // top of this file) with bilinear interpolation; left/top receive the
  // destination position of the result's top-left pixel. The result is ARGB
  // (8-bit mask for masks) with transparent outside. Null on failure.
  std::unique_ptr<CFX_DIBitmap> TransformTo(const CFX_Matrix* pMatrix, int& left, int& top,
                                            const FX_RECT* pClip = nullptr) const;

  // Mirrors in place.
  BOOL FlipImage(BOOL bXFlip, BOOL bYFlip);

 private:
  // Create's work; an own buffer is zero-filled only when asked.
  BOOL Allocate(int width, int height, FXDIB_Format format, uint8_t* pBuffer, int pitch, bool zeroFill);
  int m_Width = 0;
  int m_Height = 0;
  int m_Pitch = 0;
  FXDIB_Format m_Format = FXDIB_Invalid;
  uint8_t* m_pBuffer = nullptr;  // the own buffer or the caller's
  // Own buffers: large ones mapped (fx_large_buffers.h), kept for reuse
  // when freed and arriving fresh as zero pages; small ones from calloc
  // (malloc when filled at once).
  struct FreeBuffer {
    FreeBuffer() noexcept : mapped(0) {}
    explicit FreeBuffer(size_t nMapped) noexcept : mapped(nMapped) {}
    void operator()(uint8_t* p) const;
    size_t mapped;  // the mapped size, 0 for a malloc block
  };
  std::unique_ptr<uint8_t[], FreeBuffer> m_pOwnedBuffer;
};
