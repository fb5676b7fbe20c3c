/*
 * Translates between control indexes and commands, lists the toolbar's layout and repaints icon
 * pixels. A single table by control index serves both lookups, while the layout arrays follow the
 * toolbar's own order.
 */
#include "app/dialogs/format/format_controls.h"

#include "engine/graphics/CFX_DIBitmap.h"

namespace format {

namespace {

// Control index 1..20 -> command.
constexpr int kIndexCommands[kControlCount + 1] = {
    0,           kTextColor,  kFontName,    kFontSize,    kBorderColor, kFillColor,     kBold,
    kItalic,     kAlignLeft,  kAlignCenter, kAlignRight,  kCharSpace,   kHorzScale,     kLineLeading,
    kUnderline,  kStrikeout,  kSuperscript, kSubscript,   kIncreaseIndent, kDecreaseIndent,
    kWordSpacing,
};

}  // namespace

// Positions here count from 0 and are not control indexes: kTextColor is at position 2 but has
// control index 1. The two image arrays run parallel to this one, so moving an entry means moving
// its images as well.
const int kToolbarOrder[kControlCount] = {
    kFontName,   kFontSize,    kTextColor,   kBold,       kItalic,      kFillColor,      kBorderColor,
    kAlignLeft,  kAlignCenter, kAlignRight,  kCharSpace,  kWordSpacing, kHorzScale,      kLineLeading,
    kUnderline,  kSuperscript, kSubscript,   kStrikeout,  kIncreaseIndent, kDecreaseIndent,
};

const UINT kImages24[kControlCount] = {250, 251, kTextColorImage, 253, 254, kFillColorImage,
                                       kBorderColorImage, 259, 260, 261, 262, 263, 264, 265,
                                       266, 267, 268, 269, 270, 271};
const UINT kImages16[kControlCount] = {280, 281, 282, 283, 284, 286, 288, 289, 290, 291,
                                       292, 293, 294, 295, 296, 297, 298, 299, 300, 301};

// Slot 0 of the table is a filler, so the index is used as it stands; 0 and 21 both give 0.
int CommandOfIndex(int nIndex) {
  return nIndex >= 1 && nIndex <= kControlCount ? kIndexCommands[nIndex] : 0;
}

int IndexOfCommand(int nCmdId) {
  for (int i = 1; i <= kControlCount; ++i) {
    if (kIndexCommands[i] == nCmdId)
      return i;
  }
  return 0;
}

void RecolorIconPixels(CFX_DIBitmap* pBitmap, COLORREF key, COLORREF color) {
  if (!pBitmap)
    return;
  // Pixels are 0xAARRGGBB; a COLORREF is 0x00BBGGRR.
  const uint32_t newRgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  for (int y = 0; y < pBitmap->GetHeight(); ++y) {
    for (int x = 0; x < pBitmap->GetWidth(); ++x) {
      const uint32_t argb = pBitmap->GetPixel(x, y);
      // Reordered to compare with the key, and without alpha, so translucent pixels match too. The
      // key 0x00FF9900 matches the pixel 0x800099FF. The match is exact: blended shades at an edge
      // keep their colour.
      const COLORREF pixel = ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
      if (pixel == key)
        pBitmap->SetPixel(x, y, (argb & 0xFF000000u) | newRgb);
    }
  }
}

}  // namespace format
