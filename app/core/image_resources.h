#pragma once

// Image resources decoded into engine bitmaps for toolbars, menus and panes:
// gray stays 8 bits per pixel, colour becomes 24-bit RGB and images with
// transparency 32-bit ARGB with the colour channels premultiplied by alpha.

#include <cstddef>
#include <cstdint>
#include <memory>

class CFX_DIBitmap;
class IPDE_ResourceSource;

// Null for data no engine decoder understands.
std::unique_ptr<CFX_DIBitmap> DecodeImageResource(const uint8_t* pData, size_t size);

// Stretched copies of 16 x 16 (menu icons) and 24 x 24 (toolbar icons); null
// for a null bitmap.
std::unique_ptr<CFX_DIBitmap> StretchBitmapTo16(const CFX_DIBitmap* pBitmap);
std::unique_ptr<CFX_DIBitmap> StretchBitmapTo24(const CFX_DIBitmap* pBitmap);

// An image of the program's resources (section "Quillon") as 32-bit ARGB
// with straight alpha, as the toolbar and menu images are kept; null when
// missing or unreadable.
std::unique_ptr<CFX_DIBitmap> LoadProgramImage(unsigned int nResId);

// Reads the bitmap of that id from a resource pack (a source that hands out
// an index and a data block); null when the pack has none.
using PackImageReader = std::unique_ptr<CFX_DIBitmap> (*)(IPDE_ResourceSource* pSource,
                                                          unsigned int nResId);
// Installed at start-up by the code that understands the pack format.
void SetPackImageReader(PackImageReader reader);

// An image of a module's resource source: the source's own image, else, for
// a resource pack, the pack's bitmap of that id; null when missing.
std::unique_ptr<CFX_DIBitmap> LoadSourceImage(IPDE_ResourceSource* pSource, unsigned int nResId);
