#pragma once

// Software render device over a CFX_DIBitmap: anti-aliased path filling and
// stroking, clipping, bitmaps and glyph runs. Colours are ARGB, 0 meaning
// "do not paint". The device paints into 32-bit ARGB and RGB, 24-bit RGB,
// 8-bit gray and 8-bit mask bitmaps (a mask receives coverage times alpha).

#include <memory>
#include <vector>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"

class CFX_Font;

// Fill modes of DrawPath and SetClip_PathFill.
#define FXFILL_ALTERNATE 1  // even-odd
#define FXFILL_WINDING 2    // nonzero winding
// Flag added to a fill mode: no anti-aliasing.
#define FXFILL_NOPATHSMOOTH 0x20

// Text flags of DrawNormalText.
#define FXTEXT_NOSMOOTH 0x08

// Device classes.
#define FXDC_DISPLAY 1
#define FXDC_PRINTER 2

// One glyph of a run: glyph index, origin in text space, and an optional
// 2x2 matrix that adjusts the glyph (applied to its outline before scaling).
struct FXTEXT_CHARPOS {
  DWORD m_GlyphIndex = 0;
  float m_OriginX = 0;
  float m_OriginY = 0;
  int m_FontCharWidth = 0;  // thousandths of the em, informational
  BOOL m_bGlyphAdjust = FALSE;
  float m_AdjustMatrix[4] = {1, 0, 0, 1};
  DWORD m_ExtGID = 0;
  BOOL m_bFontStyle = FALSE;
};

class CFX_RenderDevice {
 public:
  CFX_RenderDevice();
  virtual ~CFX_RenderDevice();
  CFX_RenderDevice(const CFX_RenderDevice&) = delete;
  CFX_RenderDevice& operator=(const CFX_RenderDevice&) = delete;

  // Paints into pBitmap (observed, not owned); the clip becomes the whole
  // bitmap and saved states are dropped. FALSE for a null, empty or
  // unsupported bitmap.
  BOOL Attach(CFX_DIBitmap* pBitmap);
  // Stops painting; later drawing calls fail.
  void Detach();
  CFX_DIBitmap* GetBitmap() const { return m_pBitmap; }
  int GetWidth() const;
  int GetHeight() const;
  int GetBPP() const;
  int GetDeviceClass() const { return FXDC_DISPLAY; }

  // Clip states stack.
  void SaveState();
  // Returns to the last saved state; bKeepSaved leaves it on the stack.
  void RestoreState(BOOL bKeepSaved = FALSE);

  // Intersects the clip with an integer device rectangle.
  BOOL SetClip_Rect(const FX_RECT& rect);
  BOOL SetClip_Rect(const FX_RECT* pRect);
  // Intersects the clip with the filled area of a path (fill mode 1 or 2).
  BOOL SetClip_PathFill(const CFX_PathData* pPathData, const CFX_Matrix* pObject2Device,
                        int fill_mode);
  // Intersects the clip with the stroked area of a path.
  BOOL SetClip_PathStroke(const CFX_PathData* pPathData, const CFX_Matrix* pObject2Device,
                          const CFX_GraphStateData* pGraphState);
  // Bounding box of the clip in device pixels.
  FX_RECT GetClipBox() const;
  // TRUE when the clip is more than its box (a path was clipped to).
  BOOL HasClipMask() const;

  // Fills (fill_color not 0, fill mode 1 even-odd or 2 winding; a fill mode of
  // 0 fills nothing) and then strokes (stroke_color not 0, with pGraphState or
  // a 1-unit solid line) the path transformed by pObject2Device (identity
  // when null). Line widths are in object units. FALSE for a null path.
  BOOL DrawPath(const CFX_PathData* pPathData, const CFX_Matrix* pObject2Device,
                const CFX_GraphStateData* pGraphState, FX_ARGB fill_color,
                FX_ARGB stroke_color, int fill_mode);
  // Fills a device rectangle (no anti-aliasing), clipped.
  BOOL FillRect(const FX_RECT& rect, FX_ARGB color);
  BOOL FillRect(const FX_RECT* pRect, FX_ARGB color);
  // A crisp one-pixel line between device pixels, as a pen line on a device
  // context: coordinates are rounded to pixels and the last pixel is not
  // painted. fill_mode is not used.
  BOOL DrawCosmeticLine(float x1, float y1, float x2, float y2, FX_ARGB color,
                        int fill_mode = 0);

  // Composites a bitmap with its top-left pixel at (left, top).
  BOOL SetDIBits(const CFX_DIBitmap* pBitmap, int left, int top);
  // Composites a bitmap scaled to the rectangle (bilinear).
  BOOL StretchDIBits(const CFX_DIBitmap* pBitmap, int left, int top, int dest_width,
                     int dest_height);
  // Composites a bitmap through an image matrix (unit square to device, the
  // first row at v = 1; see CFX_DIBitmap.h), with an extra alpha. A mask
  // bitmap paints argb through its coverage.
  BOOL DrawBitmap(const CFX_DIBitmap* pBitmap, const CFX_Matrix* pImage2Device,
                  int bitmap_alpha = 255, FX_ARGB argb = 0xFF000000);
  // Paints color through the coverage of a mask bitmap at (left, top).
  BOOL SetBitMask(const CFX_DIBitmap* pMask, int left, int top, FX_ARGB color);

  // Fills a glyph run. Each glyph's outline (thousandths of the em, y up) is
  // scaled by font_size / 1000, placed at its origin in text space and then
  // mapped by pText2Device (a y-down device needs a flipping matrix).
  BOOL DrawNormalText(int nChars, const FXTEXT_CHARPOS* pCharPos, CFX_Font* pFont,
                      float font_size, const CFX_Matrix* pText2Device, FX_ARGB fill_color,
                      DWORD text_flags = 0);
  // Builds the run's outlines as a path (in the space of pText2User) and
  // fills and/or strokes it through pUser2Device; when pClippingPath is given
  // the outlines (in user space) are appended to it as well.
  BOOL DrawTextPath(int nChars, const FXTEXT_CHARPOS* pCharPos, CFX_Font* pFont,
                    float font_size, const CFX_Matrix* pText2User,
                    const CFX_Matrix* pUser2Device, const CFX_GraphStateData* pGraphState,
                    FX_ARGB fill_color, FX_ARGB stroke_color, CFX_PathData* pClippingPath,
                    int nFlag = 0);
  // Appends the run's outlines to pPath (mapped by pText2User when given).
  static BOOL GetTextPath(int nChars, const FXTEXT_CHARPOS* pCharPos, CFX_Font* pFont,
                          float font_size, const CFX_Matrix* pText2User, CFX_PathData* pPath);
  // Appends the outline of path's stroke (path in object space, the
  // outline in device space through pMatrix), as polygons filled with the
  // nonzero rule: the area the stroke paints, dashes, caps and joins as
  // drawn. FALSE when the stroke paints nothing.
  static BOOL GetStrokeOutline(const CFX_PathData& path, const CFX_Matrix* pMatrix,
                               const CFX_GraphStateData& graphState, CFX_PathData* pOutline);

 private:
  struct ClipState;
  void ResetClip();
  BOOL IntersectClipMask(std::vector<uint8_t> mask);

  CFX_DIBitmap* m_pBitmap = nullptr;
  std::unique_ptr<ClipState> m_pClip;
  std::vector<std::unique_ptr<ClipState>> m_StateStack;
};
