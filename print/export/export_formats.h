#pragma once

// The page export's tables and small rules: image format codes
// (ExportImageFormat: 1 PNG, 2 JPEG, 3 TIFF, 4 BMP, 5 JPEG 2000, -1 none),
// the settings section and its index tables, file types by extension, the
// Save-As filters, pixel sizes and the resolution written into files.

#include <cstdint>

#include "engine/core/CFX_WideString.h"

enum ExportImageFormat {
  kExportNone = -1,
  kExportPng = 1,
  kExportJpeg = 2,
  kExportTiff = 3,
  kExportBmp = 4,
  kExportJpx = 5,
};

// The settings section of the page export.
inline constexpr const FX_WCHAR* kPage2ImageSection = u"ExportPDF\\PDFPage2Image";

// A whole number at the start of a text: optional white space and sign,
// then digits up to the first other character; 0 without digits.
int LeadingNumber(const CFX_WideString& text);
// Resolution index 0 → 0 (automatic), 1..7 → 72, 96, 150, 300, 600, 1200,
// 2400; any other → the number at the start of the typed resolution.
int ResolutionFromIndex(int index, const CFX_WideString& userResolution);
// JPEG quality index 0..4 (colour 18 48 76 88 97, gray 12 21 55 76 96);
// -1 for any other index.
int JpegQualityFromIndex(int index, bool gray);
// JPEG 2000 rate index 0..5 (colour 0 0.27 0.43 1.3 2 8, gray 0 0.14 0.29
// 0.85 1 8); -1 for any other index.
double JpxRateFromIndex(int index, bool gray);
// The format an extension names (without its dot, case-sensitive): "jpg",
// "jpeg", "jpe", "jif" JPEG; "png"; "tif", "tiff"; "jpf", "jpx", "jp2",
// "j2k", "j2c", "jpc" JPEG 2000; "bmp", "dib", "rle"; -1 for any other.
int FormatFromExtension(const CFX_WideString& extension);
// ".png", ".jpg", ".tiff", ".bmp", ".jpx"; empty for none.
CFX_WideString ExportExtensionOf(int format);
// "PNG", "JPEG", "TIFF", "BMP", "JPEG2000"; empty for none.
CFX_WideString ExportFormatNameOf(int format);
// The Save-As filter with the format's types first (JPEG for a code
// outside 1 to 5), ending in "||".
CFX_WideString ExportImageFilter(int format);
// A typed resolution as the settings dialogs store it: its number, at
// least 1 (else 72) and at most 2400, "%d " and the unit text.
CFX_WideString NormalizeTypedResolution(const CFX_WideString& typed, const CFX_WideString& unitText);

// One side of a page in pixels: inches × resolution, rounded half away from
// zero, in 64 bits.
int64_t ExportPixels(double inches, int resolution);
// A "UserUnit" value that is a positive finite number, else 1.0.
float SaneUserUnit(double value, bool present);
// Whether a 24-bit bitmap of that size fits the engine's bitmap limit.
bool FitsExportBitmap(int64_t width, int64_t height);
// Megabytes a 24-bit bitmap of that size needs, with the export's 2.2
// factor of room.
double ExportMemoryNeed(int64_t width, int64_t height);
// Pixels per metre as PNG and BMP store a resolution in pixels per inch:
// the truncation of r / 0.0254 + 19.68505 (96 gives 3799).
int PixelsPerMetre(int resolution);
// The JPEG 2000 tile edge: the given one unless a page would have more
// than 65535 tiles, then the truncated square root of pixels / 65530.
int JpxTileEdge(int tileSize, int64_t width, int64_t height);
// The tile-size edit: a value above 2048 becomes 2048, below 128 becomes
// 256 (on leaving the edit); a step beyond the range wraps (up from 2048
// gives 128, down below 128 gives 2048).
int TileSizeOnLeave(int value);
int TileSizeStep(int value, int delta);
