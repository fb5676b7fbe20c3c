#pragma once

// What a printer graphics driver and the graphics engine exchange: the
// driver's entry points and hook table, the device capabilities it reports,
// and the objects every drawing call carries (surfaces, brushes, clips, paths,
// transforms, colour translations, strings and fonts). Written from what the
// driver and the spooler stand-in need; names, numbers and field meanings are
// the Windows ones, the memory layout is our own (both sides are built here).
//
// Coordinates are device pixels (POINTL, RECTL: right and bottom exclusive)
// or 28.4 fixed point (FIX: one sixteenth of a pixel). Colours handed to an
// RGB surface are 0x00BBGGRR.

#include <cstddef>
#include <cstdint>

#include "engine/core/fx_system.h"
#include "platform/ddi/printer_interface.h"
#include "platform/win_types.h"

using FLONG = ULONG;
using FLOATL = float;
using FIX = LONG;
using PTRDIFF = ptrdiff_t;
using ULONG_PTR = uintptr_t;
using USHORT = uint16_t;
using FWORD = int16_t;
using UFWORD = uint16_t;
using COLOR16 = uint16_t;
using MIX = ULONG;
using ROP4 = ULONG;
using HGLYPH = ULONG;
using PVOID = void*;
using LDECI4 = LONG;

// Opaque engine handles.
struct HSURF__;
using HSURF = HSURF__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
struct HDEV__;
using HDEV = HDEV__*;
// The driver's own records, handed back to it unchanged.
struct DHPDEV__;
using DHPDEV = DHPDEV__*;
struct DHSURF__;
using DHSURF = DHSURF__*;

constexpr HGLYPH HGLYPH_INVALID = 0xFFFFFFFF;

struct POINTL {
  LONG x;
  LONG y;
};

struct POINTFIX {
  FIX x;
  FIX y;
};

struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};

struct SIZEL {
  LONG cx;
  LONG cy;
};

// ---------------------------------------------------------------------------
// Driver entry and hook table.

// Driver interface version reported in DRVENABLEDATA and passed to
// DrvEnableDriver.
constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x00030000;

using PFN = LONG_PTR (*)();

struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};

struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
};

// Hook numbers of the DRVFN table.
constexpr ULONG INDEX_DrvEnablePDEV = 0;
constexpr ULONG INDEX_DrvCompletePDEV = 1;
constexpr ULONG INDEX_DrvDisablePDEV = 2;
constexpr ULONG INDEX_DrvEnableSurface = 3;
constexpr ULONG INDEX_DrvDisableSurface = 4;
constexpr ULONG INDEX_DrvAssertMode = 5;
constexpr ULONG INDEX_DrvOffset = 6;
constexpr ULONG INDEX_DrvResetPDEV = 7;
constexpr ULONG INDEX_DrvDisableDriver = 8;
constexpr ULONG INDEX_DrvCreateDeviceBitmap = 10;
constexpr ULONG INDEX_DrvDeleteDeviceBitmap = 11;
constexpr ULONG INDEX_DrvRealizeBrush = 12;
constexpr ULONG INDEX_DrvDitherColor = 13;
constexpr ULONG INDEX_DrvStrokePath = 14;
constexpr ULONG INDEX_DrvFillPath = 15;
constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
constexpr ULONG INDEX_DrvPaint = 17;
constexpr ULONG INDEX_DrvBitBlt = 18;
constexpr ULONG INDEX_DrvCopyBits = 19;
constexpr ULONG INDEX_DrvStretchBlt = 20;
constexpr ULONG INDEX_DrvSetPalette = 22;
constexpr ULONG INDEX_DrvTextOut = 23;
constexpr ULONG INDEX_DrvEscape = 24;
constexpr ULONG INDEX_DrvDrawEscape = 25;
constexpr ULONG INDEX_DrvLineTo = 31;
constexpr ULONG INDEX_DrvSendPage = 32;
constexpr ULONG INDEX_DrvStartPage = 33;
constexpr ULONG INDEX_DrvEndDoc = 34;
constexpr ULONG INDEX_DrvStartDoc = 35;
constexpr ULONG INDEX_DrvGetGlyphMode = 37;
constexpr ULONG INDEX_DrvGradientFill = 68;
constexpr ULONG INDEX_DrvStretchBltROP = 69;
constexpr ULONG INDEX_DrvPlgBlt = 70;
constexpr ULONG INDEX_DrvAlphaBlend = 71;
constexpr ULONG INDEX_DrvTransparentBlt = 74;
constexpr ULONG INDEX_DrvQueryDeviceSupport = 76;
constexpr ULONG INDEX_LAST = 89;

// DrvQueryDriverInfo modes.
constexpr DWORD DRVQUERY_USERMODE = 1;

// Surface hook flags (EngAssociateSurface).
constexpr FLONG HOOK_BITBLT = 0x00000001;
constexpr FLONG HOOK_STRETCHBLT = 0x00000002;
constexpr FLONG HOOK_PLGBLT = 0x00000004;
constexpr FLONG HOOK_TEXTOUT = 0x00000008;
constexpr FLONG HOOK_PAINT = 0x00000010;
constexpr FLONG HOOK_STROKEPATH = 0x00000020;
constexpr FLONG HOOK_FILLPATH = 0x00000040;
constexpr FLONG HOOK_STROKEANDFILLPATH = 0x00000080;
constexpr FLONG HOOK_LINETO = 0x00000100;
constexpr FLONG HOOK_COPYBITS = 0x00000400;
constexpr FLONG HOOK_MOVEPANNING = 0x00000800;
constexpr FLONG HOOK_SYNCHRONIZE = 0x00001000;
constexpr FLONG HOOK_STRETCHBLTROP = 0x00002000;
constexpr FLONG HOOK_SYNCHRONIZEACCESS = 0x00004000;
constexpr FLONG HOOK_TRANSPARENTBLT = 0x00008000;
constexpr FLONG HOOK_ALPHABLEND = 0x00010000;
constexpr FLONG HOOK_GRADIENTFILL = 0x00020000;

// ---------------------------------------------------------------------------
// Device capabilities.

// Colour description of the device (GDIINFO::ciDevice).
struct CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
};

struct COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LDECI4 RedGamma;
  LDECI4 GreenGamma;
  LDECI4 BlueGamma;
  LDECI4 MagentaInCyanDye;
  LDECI4 YellowInCyanDye;
  LDECI4 CyanInMagentaDye;
  LDECI4 YellowInMagentaDye;
  LDECI4 CyanInYellowDye;
  LDECI4 MagentaInYellowDye;
};

struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;  // hundredths of a millimetre when positive
  ULONG ulVertSize;
  ULONG ulHorzRes;   // pixels
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  BYTE* pHTPatA;
  BYTE* pHTPatB;
  BYTE* pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};

constexpr ULONG GDI_DRIVER_VERSION = 0x5001;
// ulTechnology values.
constexpr ULONG DT_PLOTTER = 0;
constexpr ULONG DT_RASDISPLAY = 1;
constexpr ULONG DT_RASPRINTER = 2;

struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[32];
};

struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
  FLONG flGraphicsCaps2;
};

// flGraphicsCaps bits.
constexpr FLONG GCAPS_BEZIERS = 0x00000001;
constexpr FLONG GCAPS_GEOMETRICWIDE = 0x00000002;
constexpr FLONG GCAPS_ALTERNATEFILL = 0x00000004;
constexpr FLONG GCAPS_WINDINGFILL = 0x00000008;
constexpr FLONG GCAPS_HALFTONE = 0x00000010;
constexpr FLONG GCAPS_COLOR_DITHER = 0x00000020;
constexpr FLONG GCAPS_HORIZSTRIKE = 0x00000040;
constexpr FLONG GCAPS_VERTSTRIKE = 0x00000080;
constexpr FLONG GCAPS_OPAQUERECT = 0x00000100;
constexpr FLONG GCAPS_VECTORFONT = 0x00000200;
constexpr FLONG GCAPS_MONO_DITHER = 0x00000400;
constexpr FLONG GCAPS_DONTJOURNAL = 0x00002000;
constexpr FLONG GCAPS_ARBRUSHOPAQUE = 0x00008000;
constexpr FLONG GCAPS_DITHERONREALIZE = 0x00200000;
constexpr FLONG GCAPS_GRAY16 = 0x01000000;
constexpr FLONG GCAPS_ARBRUSHTEXT = 0x10000000;
constexpr FLONG GCAPS_FONT_RASTERIZER = 0x40000000;
// flGraphicsCaps2 bits.
constexpr FLONG GCAPS2_JPEGSRC = 0x00000001;
constexpr FLONG GCAPS2_PNGSRC = 0x00000008;

// Number of standard hatch patterns (DrvEnablePDEV's pattern count).
constexpr ULONG HS_DDI_MAX = 6;

// ---------------------------------------------------------------------------
// Surfaces and palettes.

// Bitmap formats (SURFOBJ::iBitmapFormat).
constexpr ULONG BMF_1BPP = 1;
constexpr ULONG BMF_4BPP = 2;
constexpr ULONG BMF_8BPP = 3;
constexpr ULONG BMF_16BPP = 4;
constexpr ULONG BMF_24BPP = 5;
constexpr ULONG BMF_32BPP = 6;
constexpr ULONG BMF_4RLE = 7;
constexpr ULONG BMF_8RLE = 8;
constexpr ULONG BMF_JPEG = 9;
constexpr ULONG BMF_PNG = 10;
// A format of this printer's own: a JP2 file or a J2K codestream, which the
// driver may keep as it is (JPXDecode) as it keeps JPEG data.
constexpr ULONG BMF_JPX = 11;

// EngCreateBitmap flags.
constexpr FLONG BMF_TOPDOWN = 0x0001;
constexpr FLONG BMF_NOZEROINIT = 0x0002;
constexpr FLONG BMF_DONTCACHE = 0x0004;
constexpr FLONG BMF_USERMEM = 0x0008;

// Surface kinds (SURFOBJ::iType).
constexpr USHORT STYPE_BITMAP = 0;
constexpr USHORT STYPE_DEVICE = 1;
constexpr USHORT STYPE_DEVBITMAP = 3;

struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;   // first row
  LONG lDelta;     // bytes from one row to the next (negative bottom-up)
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};

// Palette modes (EngCreatePalette).
constexpr ULONG PAL_INDEXED = 0x00000001;
constexpr ULONG PAL_BITFIELDS = 0x00000002;
constexpr ULONG PAL_RGB = 0x00000004;
constexpr ULONG PAL_BGR = 0x00000008;

// ---------------------------------------------------------------------------
// Brushes.

struct BRUSHOBJ {
  ULONG iSolidColor;  // 0xFFFFFFFF for a brush that is not one colour
  PVOID pvRbrush;
  FLONG flColorType;
};

// BRUSHOBJ::flColorType: the application gave the brush's colour as CMYK
// (BRUSHOBJ_ulGetCmykColor); iSolidColor is its RGB.
constexpr FLONG BR_CMYKCOLOR = 0x00000004;

// ---------------------------------------------------------------------------
// Clipping.

struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};

// iDComplexity.
constexpr BYTE DC_TRIVIAL = 0;
constexpr BYTE DC_RECT = 1;
constexpr BYTE DC_COMPLEX = 3;
// iFComplexity.
constexpr BYTE FC_RECT = 1;
constexpr BYTE FC_RECT4 = 2;
constexpr BYTE FC_COMPLEX = 3;
// iMode.
constexpr BYTE TC_RECTANGLES = 0;
constexpr BYTE TC_PATHOBJ = 2;
// fjOptions of a clip given by its outline (iMode TC_PATHOBJ, the path
// CLIPOBJ_ppoGetPath answers): the outline's inside by the even-odd rule;
// without it, by the nonzero winding rule.
constexpr BYTE OC_EVEN_ODD_OUTLINE = 0x80;
// fjOptions.
constexpr BYTE OC_BANK_CLIP = 1;
// CLIPOBJ_cEnumStart.
constexpr ULONG CT_RECTANGLES = 0;
constexpr ULONG CD_RIGHTDOWN = 0;
constexpr ULONG CD_LEFTDOWN = 1;
constexpr ULONG CD_RIGHTUP = 2;
constexpr ULONG CD_LEFTUP = 3;
constexpr ULONG CD_ANY = 4;

// What CLIPOBJ_bEnum fills: a count and that many rectangles.
struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};

// ---------------------------------------------------------------------------
// Paths.

struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;
};

// PATHOBJ::fl.
constexpr FLONG PO_BEZIERS = 0x00000001;
constexpr FLONG PO_ELLIPSE = 0x00000002;
constexpr FLONG PO_ALL_INTEGERS = 0x00000004;
constexpr FLONG PO_ENUM_AS_INTEGERS = 0x00000008;

// One record of a path enumeration.
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};

// PATHDATA::flags.
constexpr FLONG PD_BEGINSUBPATH = 0x00000001;
constexpr FLONG PD_ENDSUBPATH = 0x00000002;
constexpr FLONG PD_RESETSTYLE = 0x00000004;
constexpr FLONG PD_CLOSEFIGURE = 0x00000008;
constexpr FLONG PD_BEZIERS = 0x00000010;
constexpr FLONG PD_ALL = 0x0000001F;

// Fill options.
constexpr FLONG FP_ALTERNATEMODE = 1;
constexpr FLONG FP_WINDINGMODE = 2;

// Line attributes.
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};

struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;
  FLOATL eMiterLimit;
  ULONG cstyle;
  FLOAT_LONG* pstyle;
  FLOAT_LONG elStyleState;
};

constexpr FLONG LA_GEOMETRIC = 0x00000001;
constexpr FLONG LA_ALTERNATE = 0x00000002;
constexpr FLONG LA_STARTGAP = 0x00000004;
constexpr FLONG LA_STYLED = 0x00000008;
constexpr ULONG JOIN_ROUND = 0;
constexpr ULONG JOIN_BEVEL = 1;
constexpr ULONG JOIN_MITER = 2;
constexpr ULONG ENDCAP_ROUND = 0;
constexpr ULONG ENDCAP_SQUARE = 1;
constexpr ULONG ENDCAP_BUTT = 2;

// Binary raster operations (mix codes, low byte foreground, second byte
// background).
constexpr ULONG R2_BLACK = 1;
constexpr ULONG R2_NOTMERGEPEN = 2;
constexpr ULONG R2_MASKNOTPEN = 3;
constexpr ULONG R2_NOTCOPYPEN = 4;
constexpr ULONG R2_MASKPENNOT = 5;
constexpr ULONG R2_NOT = 6;
constexpr ULONG R2_XORPEN = 7;
constexpr ULONG R2_NOTMASKPEN = 8;
constexpr ULONG R2_MASKPEN = 9;
constexpr ULONG R2_NOTXORPEN = 10;
constexpr ULONG R2_NOP = 11;
constexpr ULONG R2_MERGENOTPEN = 12;
constexpr ULONG R2_COPYPEN = 13;
constexpr ULONG R2_MERGEPENNOT = 14;
constexpr ULONG R2_MERGEPEN = 15;
constexpr ULONG R2_WHITE = 16;

// Some ternary raster operations (low byte of a ROP4).
constexpr ULONG ROP3_BLACKNESS = 0x00;
constexpr ULONG ROP3_NOTSRCCOPY = 0x33;
constexpr ULONG ROP3_SRCINVERT = 0x66;
constexpr ULONG ROP3_SRCAND = 0x88;
constexpr ULONG ROP3_SRCCOPY = 0xCC;
constexpr ULONG ROP3_SRCPAINT = 0xEE;
constexpr ULONG ROP3_PATCOPY = 0xF0;
constexpr ULONG ROP3_PATINVERT = 0x5A;
constexpr ULONG ROP3_DSTINVERT = 0x55;
constexpr ULONG ROP3_WHITENESS = 0xFF;

// ---------------------------------------------------------------------------
// Transforms and colour translation.

struct XFORMOBJ {
  ULONG ulReserved;
};

struct XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
};

// XFORMOBJ_iGetXform answers.
constexpr ULONG GX_IDENTITY = 0;
constexpr ULONG GX_OFFSET = 1;
constexpr ULONG GX_SCALE = 2;
constexpr ULONG GX_GENERAL = 3;
constexpr ULONG DDI_ERROR = 0xFFFFFFFF;

struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;
  ULONG* pulXlate;
};

// XLATEOBJ::flXlate.
constexpr FLONG XO_TRIVIAL = 0x00000001;
constexpr FLONG XO_TABLE = 0x00000002;
constexpr FLONG XO_TO_MONO = 0x00000004;
// The source's pixels are CMYK (bytes C, M, Y, K).
constexpr FLONG XO_FROM_CMYK = 0x00000008;
// XLATEOBJ_cGetPalette.
constexpr ULONG XO_SRCPALETTE = 1;
constexpr ULONG XO_DESTPALETTE = 2;

// Stretching modes.
constexpr ULONG BLACKONWHITE = 1;
constexpr ULONG WHITEONBLACK = 2;
constexpr ULONG COLORONCOLOR = 3;
constexpr ULONG HALFTONE = 4;

struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};

// Alpha blending.
struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};

struct BLENDOBJ {
  BLENDFUNCTION BlendFunction;
};

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

// Gradients.
struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;  // 0x0000 .. 0xFF00
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};

struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};

struct GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
};

constexpr ULONG GRADIENT_FILL_RECT_H = 0x00000000;
constexpr ULONG GRADIENT_FILL_RECT_V = 0x00000001;
constexpr ULONG GRADIENT_FILL_TRIANGLE = 0x00000002;

// ---------------------------------------------------------------------------
// Strings and fonts.

struct GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[1];
};

union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};

struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;  // device position of the glyph's origin
};

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;
  RECTL rclBkGround;
  GLYPHPOS* pgp;
  LPWSTR pwszOrg;  // the string's text, one unit per glyph, or null
};

// STROBJ::flAccel.
constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x00000001;
constexpr FLONG SO_HORIZONTAL = 0x00000002;
constexpr FLONG SO_VERTICAL = 0x00000004;
constexpr FLONG SO_REVERSED = 0x00000008;
constexpr FLONG SO_ZERO_BEARINGS = 0x00000010;
constexpr FLONG SO_CHAR_INC_EQUAL_BM_BASE = 0x00000020;
constexpr FLONG SO_MAXEXT_EQUAL_BM_SIDE = 0x00000040;
constexpr FLONG SO_DO_NOT_SUBSTITUTE_DEVICE_FONT = 0x00000080;
constexpr FLONG SO_GLYPHINDEX_TEXTOUT = 0x00000100;
constexpr FLONG SO_ESC_NOT_ORIENT = 0x00000200;
constexpr FLONG SO_DXDY = 0x00000400;
constexpr FLONG SO_CHARACTER_EXTRA = 0x00000800;
constexpr FLONG SO_BREAK_EXTRA = 0x00001000;

struct SIZE {
  LONG cx;
  LONG cy;
};

struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;
  ULONG cxMax;
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;
  PVOID pvProducer;
};

// FONTOBJ::flFontType.
constexpr FLONG FO_TYPE_RASTER = 0x00000001;
constexpr FLONG FO_TYPE_DEVICE = 0x00000002;
constexpr FLONG FO_TYPE_TRUETYPE = 0x00000004;
constexpr FLONG FO_TYPE_OPENTYPE = 0x00000008;
constexpr FLONG FO_SIM_BOLD = 0x00002000;
constexpr FLONG FO_SIM_ITALIC = 0x00004000;
constexpr FLONG FO_EM_HEIGHT = 0x00008000;
constexpr FLONG FO_GRAY16 = 0x00010000;
constexpr FLONG FO_NOGRAY16 = 0x00020000;
constexpr FLONG FO_NOHINTS = 0x00040000;
constexpr FLONG FO_NO_CHOICE = 0x00080000;
constexpr FLONG FO_CFF = 0x00100000;
constexpr FLONG FO_POSTSCRIPT = 0x00200000;
constexpr FLONG FO_MULTIPLEMASTER = 0x00400000;
constexpr FLONG FO_VERT_FACE = 0x00800000;
constexpr FLONG FO_DBCS_FONT = 0x01000000;

// DrvGetGlyphMode answers.
constexpr ULONG FO_HGLYPHS = 0;
constexpr ULONG FO_GLYPHBITS = 1;
constexpr ULONG FO_PATHOBJ = 2;

struct PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
};

// Font metrics. The dp* fields are byte offsets from the start of the record
// to NUL-terminated UTF-16 names (dpCharSets: to a byte list of character
// sets ended by DEFAULT_CHARSET); the texts follow the record in the same
// block of cjThis bytes.
struct IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  ULONG flInfo;
  USHORT fsSelection;
  USHORT fsType;  // embedding licence bits of the font file
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
};

// fsType licence bits.
constexpr USHORT FM_TYPE_LICENSED = 0x0002;  // restricted licence
constexpr USHORT FM_READONLY_EMBED = 0x0004;
constexpr USHORT FM_EDITABLE_EMBED = 0x0008;
// fsSelection bits.
constexpr USHORT FM_SEL_ITALIC = 0x0001;
constexpr USHORT FM_SEL_BOLD = 0x0020;
constexpr USHORT FM_SEL_REGULAR = 0x0040;

// Character sets (IFIMETRICS::jWinCharSet, the dpCharSets list).
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGEUL_CHARSET = 129;
constexpr BYTE JOHAB_CHARSET = 130;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE VIETNAMESE_CHARSET = 163;
constexpr BYTE HEBREW_CHARSET = 177;
constexpr BYTE ARABIC_CHARSET = 178;
constexpr BYTE BALTIC_CHARSET = 186;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE THAI_CHARSET = 222;
constexpr BYTE EASTEUROPE_CHARSET = 238;
// Pitch and family bits.
constexpr BYTE DEFAULT_PITCH = 0x00;
constexpr BYTE FIXED_PITCH = 0x01;
constexpr BYTE VARIABLE_PITCH = 0x02;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// A run of consecutive characters and their glyph handles (phg null: the
// handle of a character is the character itself).
struct WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;
};

// The characters a font supports; the runs' handle arrays follow the record
// in the same block of cjThis bytes.
struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
};

// ---------------------------------------------------------------------------
// Escapes.

constexpr ULONG QUERYESCSUPPORT = 8;

// A private escape of the printer: how the next DrvTextOut paints its
// glyphs, for text that is not simply filled (PDF's text render modes). The
// input is a TEXTRENDER; the driver answers 1 when it took it, and forgets
// it once a string was drawn.
constexpr ULONG ESCAPE_TEXT_RENDER = 6004;
constexpr ULONG TEXT_RENDER_FILL = 0;
constexpr ULONG TEXT_RENDER_STROKE = 1;
constexpr ULONG TEXT_RENDER_FILL_STROKE = 2;
constexpr ULONG TEXT_RENDER_INVISIBLE = 3;
// Vertical writing: the glyph positions are the glyphs' vertical origins
// (PDF's, at half the advance and 880/1000 em above the baseline), the
// string runs down a column, its glyphs upright in the font's transform.
constexpr FLONG TEXT_RENDER_VERTICAL = 0x1;
struct TEXTRENDER {
  ULONG cjSize;        // sizeof(TEXTRENDER)
  ULONG iMode;         // TEXT_RENDER_*
  ULONG iStrokeColor;  // 0x00BBGGRR, for the stroking modes
  FLOATL eWidth;       // pen width in device pixels
  ULONG iJoin;         // JOIN_*
  ULONG iEndCap;       // ENDCAP_*
  FLOATL eMiterLimit;
  FLONG flOptions;     // TEXT_RENDER_VERTICAL
};

// A private escape of the printer: the characters of the glyphs of the next
// DrvTextOut that stand for more than one character (a ligature, or a pair
// of letters drawn as one glyph), which the string's one character per
// glyph cannot carry. The input is WCHARs: for each such glyph its index in
// the string, the count of its characters (2 to 16; 1 for the control
// characters a glyph of a document code stands for), then the characters.
// The driver answers 1 when it took it, and forgets it once a string was
// drawn.
constexpr ULONG ESCAPE_GLYPH_TEXT = 6005;
constexpr size_t GLYPH_TEXT_MAX_CHARS = 16;

// A private escape of the printer: the advance widths the document gives
// the glyphs of the next DrvTextOut, in thousandths of the em (a LONG per
// glyph, -1 for none), where they may differ from the font program's (a
// substitute face, a document's own widths). A glyph keeps the first width
// given. The driver answers 1 when it took it, and forgets it once a string
// was drawn.
constexpr ULONG ESCAPE_GLYPH_WIDTHS = 6006;

// A private escape of the printer: the constant opacity (0 to 255) the next
// path, string or picture is painted with, its fill and its stroke, and the
// blend mode it is mixed with what lies below in (PDF's /ca, /CA and /BM;
// GDI paths have neither). The input is a CONSTANTALPHA; the driver answers
// 1 when it took it, and forgets it once a path, string or picture was
// drawn.
constexpr ULONG ESCAPE_CONSTANT_ALPHA = 6007;
struct CONSTANTALPHA {
  ULONG cjSize;   // sizeof(CONSTANTALPHA)
  ULONG iFill;    // 0..255
  ULONG iStroke;  // 0..255
  ULONG iBlend;   // an index into kBlendModeNames
};
// PDF's blend modes by their number (0: Normal).
inline constexpr const char* kBlendModeNames[] = {
    "Normal",     "Multiply",  "Screen",    "Overlay",    "Darken",     "Lighten",
    "ColorDodge", "ColorBurn", "HardLight", "SoftLight",  "Difference", "Exclusion",
    "Hue",        "Saturation", "Color",    "Luminosity"};
constexpr ULONG BLEND_MODE_COUNT = 16;

// A private escape of the printer, given after DrvStartPage: nothing the
// rest of the page draws reads what lies below it (no raster operation mixes
// with the page, no drawing the driver cannot write is captured), so a
// driver in GDI punt mode need not also draw into its surface what it
// writes itself. No input; the driver answers 1 when it took it.
constexpr ULONG ESCAPE_NO_BACKDROP = 6008;

// A private escape of the printer: the codes the document gives the glyphs
// of the next DrvTextOut that stand for no character (no ToUnicode entry,
// no glyph name a reader knows), which readers of the document take for
// the text. The input is ULONG pairs: a glyph's index in the string, then
// its code (0 to 255 for a simple font, up to 65535 for a CID font's
// two-byte codes). A driver that keeps the code for the glyph makes readers
// read the same there as in the document. The driver
// answers 1 when it took it, and forgets it once a string was drawn.
constexpr ULONG ESCAPE_GLYPH_CODES = 6009;

// A private escape of the printer: where the glyphs of the next DrvTextOut
// lie within their pixels, which GLYPHPOS's whole pixels round away (a
// baseline or a kern of a fraction of a pixel). The input is LONG pairs, one
// per glyph in the string's order: x and y in 1/64 pixel from the glyph's
// position (-64 to 64). The driver answers 1 when it took it, and forgets it
// once a string was drawn.
constexpr ULONG ESCAPE_GLYPH_OFFSETS = 6010;
constexpr LONG GLYPH_OFFSET_UNITS = 64;

// A private escape of the printer: where the edges of the next blit's
// destination lie within their pixels, which RECTL's whole pixels round
// away. The input is four LONGs, left, top, right and bottom in 1/64 pixel
// from the destination's edges (-64 to 64). The driver answers 1 when it
// took it, and forgets it once a blit was drawn.
constexpr ULONG ESCAPE_PICTURE_OFFSETS = 6011;

// A private escape of the printer: the next blit's picture lies on a
// parallelogram, not on its destination rectangle (the parallelogram's
// bounding box): a picture turned, mirrored or sheared. The input is six
// LONGs, the device points of the picture's upper-left, upper-right and
// lower-left corners in 28.4 fixed point. The driver answers 1 when it took
// it, and forgets it once a blit was drawn.
constexpr ULONG ESCAPE_PICTURE_CORNERS = 6013;

// A private escape of the printer: the alpha (0 transparent .. 255 opaque)
// of the next AlphaBlend's source when the source is compressed data that
// holds none (a JPEG picture, kept as it is, with its soft mask beside it).
// The input is three LONGs, the alpha's width and height (at most 16384
// each) and how many matte components follow (0 to 4: the colour the
// picture's colours were blended with, PDF's /Matte), the matte components
// as LONGs in 1/65536, and then width x height bytes, rows top to bottom.
// The driver answers 1 when it took it, and forgets it once a blit was
// drawn.
constexpr ULONG ESCAPE_PICTURE_ALPHA = 6014;
constexpr LONG PICTURE_ALPHA_MAX_SIDE = 16384;

// A private escape of the printer: what is drawn from a begin to its end
// is one transparency group (PDF's form with a /Group), composed by itself
// and then painted with the constant opacity (0..255) in the blend mode,
// isolated from what lies below and knocking out its own objects as the
// flags say. Groups nest. The input is a TRANSPARENCYGROUP; the driver
// answers 1 when it took it, and ends the groups left open at the page's
// end.
constexpr ULONG ESCAPE_TRANSPARENCY_GROUP = 6015;
constexpr ULONG GROUP_END = 0;
constexpr ULONG GROUP_BEGIN = 1;
constexpr ULONG GROUP_ISOLATED = 1;
constexpr ULONG GROUP_KNOCKOUT = 2;
struct TRANSPARENCYGROUP {
  ULONG cjSize;   // sizeof(TRANSPARENCYGROUP)
  ULONG iAction;  // GROUP_BEGIN or GROUP_END
  ULONG iAlpha;   // 0..255 (begin)
  ULONG iBlend;   // an index into kBlendModeNames (begin)
  ULONG fFlags;   // GROUP_ISOLATED, GROUP_KNOCKOUT (begin)
};
constexpr size_t GROUP_MAX_DEPTH = 32;

// A private escape of the printer, given before a group's begin: the soft
// mask the group is painted through, as the mask's values (0 hides, 255
// shows) on a device rectangle; nothing shows outside it. The input is six
// LONGs, the rectangle (left, top, right, bottom) and the values' width and
// height (at most 16384 each), then width x height bytes, rows top to
// bottom. The driver answers 1 when it took it, and forgets it at the next
// group's begin.
constexpr ULONG ESCAPE_GROUP_MASK = 6016;

// A private escape of the printer, the soft mask of the next group drawn
// as content: what is drawn from a mask's begin to its end is not painted
// but becomes the soft mask (PDF's /SMask and its group) that the next
// group's begin is painted through: the luminosity of that drawing over
// the backdrop colour, or its alpha, each value then mapped through the
// transfer table when one is given. Groups nest in masks and masks in
// groups. The input is a MASKGROUP; the driver answers 1 when it took it,
// and forgets a mask no group took at the page's end.
constexpr ULONG ESCAPE_MASK_GROUP = 6017;
constexpr ULONG MASK_END = 0;
constexpr ULONG MASK_BEGIN = 1;
constexpr FLONG MASK_ALPHA = 0x1;     // the drawing's alpha, not its luminosity
constexpr FLONG MASK_TRANSFER = 0x2;  // abTransfer maps the values
struct MASKGROUP {
  ULONG cjSize;          // sizeof(MASKGROUP)
  ULONG iAction;         // MASK_BEGIN or MASK_END
  FLONG fFlags;          // MASK_ALPHA, MASK_TRANSFER (begin)
  ULONG iBackdrop;       // 0x00BBGGRR below a luminosity mask's drawing (begin)
  BYTE abTransfer[256];  // value v becomes abTransfer[v] (begin)
};

// A private escape of the printer: the next DrvGradientFill is the mesh of
// an axial, radial or function-based shading, which the driver may write
// as that shading instead (PDF's shading types 2, 3 and 1). The input is a
// SHADINGDATA followed by cColors entries 0x00BBGGRR: for an axial or
// radial shading the colours at evenly spaced values from its start (0) to
// its end (1); for a function-based one a grid of colours over its domain,
// row by row from its y0 (each the colour at the middle of its cell). The
// driver answers 1 when it took it, and forgets it once a gradient was
// drawn.
constexpr ULONG ESCAPE_SHADING = 6012;
constexpr ULONG SHADING_FUNCTION = 1;
constexpr ULONG SHADING_AXIAL = 2;
constexpr ULONG SHADING_RADIAL = 3;
constexpr ULONG SHADING_MAX_COLORS = 4096;
struct SHADINGDATA {
  ULONG cjSize;       // sizeof(SHADINGDATA) + 4 x cColors
  ULONG iType;        // SHADING_FUNCTION, SHADING_AXIAL or SHADING_RADIAL
  // x0 y0 x1 y1 (axial), x0 y0 r0 x1 y1 r1 (radial), or the domain x0 x1 y0
  // y1 and the grid's columns and rows (function-based).
  double coords[6];
  double matrix[6];   // from the shading's space to device pixels (a b c d e f)
  ULONG fExtend;      // 1: painted before the start, 2: after the end
  ULONG cColors;      // 2 .. SHADING_MAX_COLORS
};

// A private escape of the printer: what is drawn from a begin to its end is
// the cell of a tiling pattern (PDF's pattern type 1), drawn once in device
// pixels through cellMatrix (from the cell's space, where its box and steps
// are given, to device pixels); the next DrvFillPath fills its path with the
// pattern, whose cells lie as matrix (cell space to device pixels) puts
// them, in the fill's brush colour when the cell is uncoloured (paint type
// 2: its drawings paint in that colour). The input is a TILINGPATTERN; the
// driver answers 1 when it took it (a begin inside a cell it refuses).
constexpr ULONG ESCAPE_TILING_PATTERN = 6024;
constexpr ULONG PATTERN_END = 0;
constexpr ULONG PATTERN_BEGIN = 1;
struct TILINGPATTERN {
  ULONG cjSize;          // sizeof(TILINGPATTERN)
  ULONG iAction;         // PATTERN_BEGIN or PATTERN_END
  ULONG iPaintType;      // 1 coloured, 2 uncoloured (begin)
  ULONG iTilingType;     // 1 to 3, as PDF's /TilingType (begin)
  double bbox[4];        // the cell's box: left, bottom, right, top (begin)
  double step[2];        // XStep, YStep (begin)
  double matrix[6];      // cell space to device pixels of the fill (begin)
  double cellMatrix[6];  // cell space to device pixels of the cell's drawing (begin)
};

// A private escape of the printer: the glyph procedures of the next
// DrvTextOut, whose font's glyphs are empty stand-ins for a PDF Type 3
// font's: the driver may write that font as a Type 3 font of these
// procedures, so that its text stays text. A procedure is PDF content in
// the font's glyph space that starts with d0 or d1 and names no resources;
// `matrix` maps glyph space to the font's em (the em of the FONTOBJ's
// transform), `bbox` is the glyph space box of all glyphs (zeros: unknown).
// The input is a TYPE3GLYPHS followed by cGlyphs records, each a TYPE3GLYPH
// and its cjProc bytes, padded with zeros to a multiple of 4. A glyph keeps
// the first procedure given. The driver answers 1 when it took them, and
// forgets them once a string was drawn.
constexpr ULONG ESCAPE_TYPE3_GLYPHS = 6030;
constexpr ULONG TYPE3_PROC_MAX = 1u << 20;
struct TYPE3GLYPHS {
  ULONG cjSize;       // of the whole input
  ULONG cGlyphs;
  double matrix[6];   // glyph space to em: a b c d e f
  double bbox[4];     // left bottom right top in glyph space
};
struct TYPE3GLYPH {
  ULONG hg;      // the glyph handle the string uses
  ULONG cjProc;  // 1 .. TYPE3_PROC_MAX
};

// ---------------------------------------------------------------------------
// The driver's entry points and hooks.

using PFN_DrvEnableDriver = BOOL (*)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
using PFN_DrvQueryDriverInfo = BOOL (*)(DWORD dwMode, PVOID pBuffer, DWORD cbBuf,
                                        DWORD* pcbNeeded);

using PFN_DrvEnablePDEV = DHPDEV (*)(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat,
                                     HSURF* phsurfPatterns, ULONG cjCaps, ULONG* pdevcaps,
                                     ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                     LPWSTR pwszDeviceName, HANDLE hDriver);
using PFN_DrvCompletePDEV = void (*)(DHPDEV dhpdev, HDEV hdev);
using PFN_DrvResetPDEV = BOOL (*)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
using PFN_DrvDisablePDEV = void (*)(DHPDEV dhpdev);
using PFN_DrvEnableSurface = HSURF (*)(DHPDEV dhpdev);
using PFN_DrvDisableSurface = void (*)(DHPDEV dhpdev);
using PFN_DrvDisableDriver = void (*)();
using PFN_DrvStartDoc = BOOL (*)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
using PFN_DrvEndDoc = BOOL (*)(SURFOBJ* pso, FLONG fl);
using PFN_DrvStartPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvSendPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvEscape = ULONG (*)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                PVOID pvOut);
using PFN_DrvRealizeBrush = BOOL (*)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern,
                                     SURFOBJ* psoMask, XLATEOBJ* pxlo, ULONG iHatch);
using PFN_DrvGetGlyphMode = ULONG (*)(DHPDEV dhpdev, FONTOBJ* pfo);
using PFN_DrvQueryDeviceSupport = BOOL (*)(SURFOBJ* pso, XLATEOBJ* pxlo, XFORMOBJ* pxo,
                                           ULONG iType, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                           PVOID pvOut);
using PFN_DrvBitBlt = BOOL (*)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                               XLATEOBJ* pxlo, RECTL* prclTrg, POINTL* pptlSrc,
                               POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
using PFN_DrvCopyBits = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                 RECTL* prclDest, POINTL* pptlSrc);
using PFN_DrvStretchBlt = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                                   CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                                   POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                   POINTL* pptlMask, ULONG iMode);
using PFN_DrvStretchBltROP = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask,
                                      CLIPOBJ* pco, XLATEOBJ* pxlo, COLORADJUSTMENT* pca,
                                      POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                      POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
using PFN_DrvAlphaBlend = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco,
                                   XLATEOBJ* pxlo, RECTL* prclDest, RECTL* prclSrc,
                                   BLENDOBJ* pBlendObj);
using PFN_DrvTransparentBlt = BOOL (*)(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco,
                                       XLATEOBJ* pxlo, RECTL* prclDst, RECTL* prclSrc,
                                       ULONG iTransColor, ULONG ulReserved);
using PFN_DrvPlgBlt = BOOL (*)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco,
                               XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlBrushOrg,
                               POINTFIX* pptfx, RECTL* prcl, POINTL* pptl, ULONG iMode);
using PFN_DrvGradientFill = BOOL (*)(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                     TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh,
                                     RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode);
using PFN_DrvLineTo = BOOL (*)(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1,
                               LONG x2, LONG y2, RECTL* prclBounds, MIX mix);
using PFN_DrvStrokePath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                   BRUSHOBJ* pbo, POINTL* pptlBrushOrg, LINEATTRS* plineattrs,
                                   MIX mix);
using PFN_DrvFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo,
                                 POINTL* pptlBrushOrg, MIX mix, FLONG flOptions);
using PFN_DrvStrokeAndFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco,
                                          XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
using PFN_DrvTextOut = BOOL (*)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco,
                                RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
                                BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
