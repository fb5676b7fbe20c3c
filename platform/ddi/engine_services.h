#pragma once

// The graphics engine services a printer driver calls: surfaces and
// palettes, the engine's own rendering of every drawing call (used when the
// driver hands a call back to the engine), and the accessors of the objects
// the drawing calls carry. Rendering works on bitmap surfaces of 24 or 32
// bits per pixel; a pixel's value is its bytes read little-endian, the form
// in which brushes and colour translations deliver destination colours (on
// an RGB surface 0x00BBGGRR, so the bytes in memory are R, G, B).
//
// Names and contracts are the Windows ones. Every object passed in must have
// been made by this library (the builders are in engine_objects.h).

#include "platform/ddi/driver_interface.h"

// Surfaces.
HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
SURFOBJ* EngLockSurface(HSURF hsurf);
void EngUnlockSurface(SURFOBJ* pso);
BOOL EngDeleteSurface(HSURF hsurf);
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);

// Palettes.
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                          FLONG flGreen, FLONG flBlue);
BOOL EngDeletePalette(HPALETTE hpal);

// Rendering by the engine.
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
               XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask,
               BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                 RECTL* prclDest, POINTL* pptlSrc);
BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                      RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                      BRUSHOBJ* pbo, DWORD rop4);
BOOL EngAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   RECTL* prclDest, RECTL* prclSrc, BLENDOBJ* pBlendObj);
BOOL EngTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       RECTL* prclDst, RECTL* prclSrc, ULONG iTransColor, ULONG ulReserved);
BOOL EngPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco,
               XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlBrushOrg, POINTFIX* pptfx,
               RECTL* prcl, POINTL* pptl, ULONG iMode);
BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex,
                     ULONG nVertex, PVOID pMesh, ULONG nMesh, RECTL* prclExtents,
                     POINTL* pptlDitherOrg, ULONG ulMode);
BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL* prclBounds, MIX mix);
BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                 POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                MIX mix);

// Brushes. The colour of a solid brush in the destination's form
// (0xFFFFFFFF for a pattern brush).
ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);
// The CMYK of a brush with BR_CMYKCOLOR: 0xCCMMYYKK (each 0..255).
ULONG BRUSHOBJ_ulGetCmykColor(BRUSHOBJ* pbo);
// Memory for the driver's realization, kept with the brush; null for cj 0.
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The realization, null when the driver made none.
PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);

// Paths. Enumeration hands out one record per subpath (lines and curves
// each in records of their own); bEnum answers FALSE with the last record.
void PATHOBJ_vEnumStart(PATHOBJ* ppo);
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);
// Frees a path the engine made (CLIPOBJ_ppoGetPath).
void EngDeletePath(PATHOBJ* ppo);

// Clips. The region as a path (one closed rectangle per region rectangle),
// to be freed with EngDeletePath; null for a trivial clip.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);
// Starts a walk of the region's rectangles; answers their count (0xFFFFFFFF
// when not known in advance, never here).
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Fills an ENUMRECTS of cj bytes; TRUE while more rectangles follow.
BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);

// Transforms: the matrix and its kind (GX_*), DDI_ERROR for a null object.
ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);

// Colour translation: a source colour (index or pixel value) in the
// destination's form. A null object translates nothing.
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
ULONG* XLATEOBJ_piVector(XLATEOBJ* pxlo);
ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
// The ICC profile a source bitmap's colours are in (device-managed colour):
// its size in bytes, and the bytes copied into pvProfile when cjProfile
// holds them all. 0 when the source has none.
ULONG XLATEOBJ_cGetSourceProfile(XLATEOBJ* pxlo, ULONG cjProfile, PVOID pvProfile);

// Strings: the glyph positions in batches. bEnum* answers TRUE while more
// glyphs follow.
void STROBJ_vEnumStart(STROBJ* pstro);
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
BOOL STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);

// Fonts.
IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo);
// The font file the font was realized from, null for a font without one.
PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);
// The notional-to-device transform, null when the font has none.
XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
