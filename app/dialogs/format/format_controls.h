#pragma once

// The controls of the "Format" toolbar: the index the format tools use for
// each, its command, and the images and key colours of the colour icons.

#include "api/pde_ui_types.h"

class CFX_DIBitmap;

namespace format {

// Commands of the controls (toolbar resource 595).
constexpr int kFontName = 3338;
constexpr int kFontSize = 3339;
constexpr int kTextColor = 3340;
constexpr int kBorderColor = 3341;
constexpr int kFillColor = 3342;
constexpr int kBold = 3343;
constexpr int kItalic = 3344;
constexpr int kAlignLeft = 3345;
constexpr int kAlignCenter = 3346;
constexpr int kAlignRight = 3347;
constexpr int kCharSpace = 3348;
constexpr int kHorzScale = 3349;
constexpr int kLineLeading = 3350;
constexpr int kUnderline = 3351;
constexpr int kStrikeout = 3352;
constexpr int kSuperscript = 3353;
constexpr int kSubscript = 3354;
constexpr int kIncreaseIndent = 3355;
constexpr int kDecreaseIndent = 3356;
constexpr int kWordSpacing = 3357;
constexpr int kFirstCommand = kFontName;
constexpr int kLastCommand = kWordSpacing;

constexpr int kControlCount = 20;
constexpr UINT kToolbarResource = 595;
// The module's texts and menus.
constexpr const char* kSection = "Toolbar_DLL";

// The command of control index 1..20; 0 for other indexes.
int CommandOfIndex(int nIndex);
// The control index of a command; 0 when it is no control's.
int IndexOfCommand(int nCmdId);

// The commands in toolbar order, and the 24- and 16-pixel image of each
// position.
extern const int kToolbarOrder[kControlCount];
extern const UINT kImages24[kControlCount];
extern const UINT kImages16[kControlCount];

// The base icons of the colour controls and the colour their coloured part
// is drawn in.
constexpr UINT kTextColorImage = 252;
constexpr UINT kBorderColorImage = 258;
constexpr UINT kFillColorImage = 256;
constexpr COLORREF kTextKeyColor = 0x00FF9900;
constexpr COLORREF kFillKeyColor = 0x004CEFB4;

// Gives every pixel whose colour equals the key colour the new colour,
// keeping its alpha; other pixels are left alone.
void RecolorIconPixels(CFX_DIBitmap* pBitmap, COLORREF key, COLORREF color);

}  // namespace format
