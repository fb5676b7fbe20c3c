#pragma once

// The driver's device record: one per DrvEnablePDEV, handed to the engine as
// the DHPDEV and freed by DrvDisablePDEV.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "platform/ddi/driver_interface.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/driver/type3_glyphs.h"

class CFXC_JobContext;

struct PDEV {
  // The device mode's public part as given (paper length and width written
  // by the driver, resolution possibly lowered) and, in its private part, the
  // job settings file path (at most 259 units and a NUL; empty when the
  // device mode carried none that could be accepted).
  FXC_DEVMODE m_DevMode = {};
  // Settings read at creation (per-user store).
  int m_nGDIPunt = 1;
  int m_nIgnoreBackground = 0;
  int m_nImageCompress = 1;
  int m_nMergeImages = 1;
  int m_nPDFA1B = 0;
  int m_nPDFVersion = 14;
  int m_nFontEmbed = 2;
  int m_nFontWarnMsg = 1;
  int m_nOpenFile = 1;
  int m_nShowDialog = 1;
  // Whether the job settings file named by the device mode may be used (a
  // regular file of this user, in the job-file folder, of the right name).
  BOOL m_bJobFileAccepted = FALSE;
  // "FFaces" of the printer, read at creation for glyph-mode answers before
  // the first document.
  std::vector<CFX_WideString> m_Faces;
  HDEV m_hDev = nullptr;
  HANDLE m_hPrinter = nullptr;
  HSURF m_hSurface = nullptr;
  // The punt surface (m_hStaleSurface) is not yet white for this page (it
  // holds the last page, or is new): it is whitened when the engine first
  // draws into it or reads it, so a page the engine never draws on spares
  // clearing the whole surface.
  bool m_bSurfaceStale = false;
  HSURF m_hStaleSurface = nullptr;
  CFXC_JobContext* m_pJob = nullptr;
  LONG m_nPageWidth = 0;   // pixels
  LONG m_nPageHeight = 0;  // pixels
  HPALETTE m_hPalette = nullptr;
  // How the next string is painted, as the text-render escape gave it; used
  // up by the next DrvTextOut.
  BOOL m_bTextRenderPending = FALSE;
  TEXTRENDER m_TextRender = {};
  // The characters of glyphs of the next string that stand for more than
  // one (ESCAPE_GLYPH_TEXT), by glyph index.
  BOOL m_bGlyphTextPending = FALSE;
  std::vector<std::pair<ULONG, std::u16string>> m_GlyphTexts;
  // The page reads nothing of its surface (ESCAPE_NO_BACKDROP).
  BOOL m_bNoBackdrop = FALSE;
  // The opacity of the next path or string (ESCAPE_CONSTANT_ALPHA).
  BOOL m_bAlphaPending = FALSE;
  CONSTANTALPHA m_Alpha = {};
  // The widths of the next string's glyphs (ESCAPE_GLYPH_WIDTHS).
  BOOL m_bGlyphWidthsPending = FALSE;
  std::vector<LONG> m_GlyphWidths;
  // The document's codes of the next string's glyphs that stand for no
  // character (ESCAPE_GLYPH_CODES), by glyph index.
  BOOL m_bGlyphCodesPending = FALSE;
  std::vector<std::pair<ULONG, int>> m_GlyphCodes;
  // Where the next string's glyphs lie within their pixels
  // (ESCAPE_GLYPH_OFFSETS), in 1/64 pixel.
  BOOL m_bGlyphOffsetsPending = FALSE;
  std::vector<std::pair<LONG, LONG>> m_GlyphOffsets;
  // The glyph procedures of the next string's Type 3 font
  // (ESCAPE_TYPE3_GLYPHS).
  BOOL m_bType3GlyphsPending = FALSE;
  FXC_Type3Glyphs m_Type3Glyphs;
  // Where the next blit's destination edges lie within their pixels
  // (ESCAPE_PICTURE_OFFSETS), in 1/64 pixel: left, top, right, bottom.
  BOOL m_bPictureOffsetsPending = FALSE;
  LONG m_PictureOffsets[4] = {};
  // The parallelogram the next blit's picture lies on
  // (ESCAPE_PICTURE_CORNERS): upper-left, upper-right, lower-left corners in
  // 28.4 fixed point.
  BOOL m_bPictureCornersPending = FALSE;
  LONG m_PictureCorners[6] = {};
  // The alpha of the next AlphaBlend's compressed source
  // (ESCAPE_PICTURE_ALPHA).
  BOOL m_bPictureAlphaPending = FALSE;
  LONG m_PictureAlphaWidth = 0;
  LONG m_PictureAlphaHeight = 0;
  std::vector<uint8_t> m_PictureAlpha;
  std::vector<double> m_PictureMatte;  // 0..1 a component; empty: none
  // The soft mask of the next group (ESCAPE_GROUP_MASK): its device
  // rectangle, size and values.
  BOOL m_bGroupMaskPending = FALSE;
  RECTL m_GroupMaskDest = {0, 0, 0, 0};
  LONG m_GroupMaskWidth = 0;
  LONG m_GroupMaskHeight = 0;
  std::vector<uint8_t> m_GroupMask;
  // The shading the next gradient's mesh stands for (ESCAPE_SHADING): its
  // SHADINGDATA and colours.
  BOOL m_bShadingPending = FALSE;
  SHADINGDATA m_Shading = {};
  std::vector<uint32_t> m_ShadingColors;
};

inline PDEV* PdevOf(DHPDEV dhpdev) { return reinterpret_cast<PDEV*>(dhpdev); }
inline PDEV* PdevOf(SURFOBJ* pso) { return pso ? PdevOf(pso->dhpdev) : nullptr; }
