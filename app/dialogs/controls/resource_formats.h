#pragma once

// Readers of the Windows binary resource formats that resource packs hold:
// device-independent bitmaps, icon and cursor groups with their images, menu
// templates (classic and extended), dialog templates (classic and extended),
// string blocks, toolbar resources and accelerator tables. Each reader takes
// the resource's bytes, checks every length and offset against them and
// returns our own objects; malformed data gives an empty result.

#include <cstdint>
#include <vector>

#include <QColor>
#include <QCursor>
#include <QImage>

#include "api/pde_ui_types.h"
#include "engine/core/CFX_WideString.h"
#include "platform/ui/ResourceModule.h"

namespace resfmt {

using Bytes = std::vector<uint8_t>;

// Windows resource type numbers.
constexpr UINT RT_CURSOR = 1;
constexpr UINT RT_BITMAP = 2;
constexpr UINT RT_ICON = 3;
constexpr UINT RT_MENU = 4;
constexpr UINT RT_DIALOG = 5;
constexpr UINT RT_STRING = 6;
constexpr UINT RT_ACCELERATOR = 9;
constexpr UINT RT_RCDATA = 10;
constexpr UINT RT_GROUP_CURSOR = 12;
constexpr UINT RT_GROUP_ICON = 14;
constexpr UINT RT_TOOLBAR = 241;

// Largest bitmap side and pixel count a resource may declare.
constexpr int kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = 64 * 1024 * 1024;

// Where the pixels of a DIB start: after the header (its size is its first
// field), the colour masks of a 40-byte BI_BITFIELDS header and the colour
// table (biClrUsed entries, else 2^biBitCount up to 8 bits, else none).
// -1 when the header cannot be read.
int64_t DibPixelOffset(const Bytes& dib);

// A colour-table entry to replace (RGB as 0xRRGGBB) and its replacement.
struct ColorSwap {
  uint32_t from;
  QColor to;
};

// A packed DIB (header, colour table, pixels) as a 32-bit image; bottom-up
// and top-down rows, 1, 4, 8, 16, 24 and 32 bits, BI_RGB and BI_BITFIELDS.
// `swaps` apply to the first 16 colour-table entries. With `andMask` the
// height is the double of the image (icon and cursor images): the upper half
// of the pixel rows is the colour image and a 1-bit mask follows, whose set
// bits are transparent. Null when malformed.
QImage DibToImage(const Bytes& dib, const std::vector<ColorSwap>& swaps = {}, bool andMask = false);

// One entry of an icon or cursor group directory.
struct GroupEntry {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  uint32_t bytes = 0;
  UINT id = 0;
};
// The entries of a group resource (type 14 for icons, 12 for cursors).
std::vector<GroupEntry> ReadGroupDirectory(const Bytes& group, bool icon);
// The image id the system would pick for its default size (32 x 32): the
// nearest size, then the deepest colour. 0 when the group is empty.
UINT LookupIconIdFromDirectory(const Bytes& group, bool icon);
// An icon image (type 3): a PNG stream or a DIB with its mask.
QImage IconImageToImage(const Bytes& image);
// A cursor image (type 1): the hot spot, then a DIB with its mask.
QCursor CursorImageToCursor(const Bytes& image);

// Menu templates, classic (version 0) and extended (version 1).
BOOL ParseMenuTemplate(const Bytes& data, platform::MenuTemplate* out);
// Dialog templates, DLGTEMPLATE and DLGTEMPLATEEX.
BOOL ParseDialogTemplate(const Bytes& data, platform::DialogTemplate* out);
// The string with index 0..15 of a string block; FALSE when the block is
// shorter.
BOOL ReadStringFromBlock(const Bytes& block, int index, CFX_WideString* out);

struct ToolBarResource {
  int buttonWidth = 0;  // the image width; buttons are 7 pixels wider
  int buttonHeight = 0;
  std::vector<UINT> commandIds;  // 0 is a separator
};
BOOL ParseToolBarResource(const Bytes& data, ToolBarResource* out);

// Accelerator records (flags, key, command); the last has flag 0x80.
BOOL ParseAcceleratorTable(const Bytes& data, std::vector<PDE_Accel>* out);

}  // namespace resfmt
