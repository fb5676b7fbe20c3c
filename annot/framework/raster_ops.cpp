/*
 * Gives paths the binary raster operations of GDI pens on a 32-bit bitmap. DrawPathRop maps the
 * path to device space, draws it into a temporary mask no larger than the area it can touch, and
 * runs the three colour bytes of each covered pixel through ApplyRop2. The fourth byte of a pixel
 * is left as it was.
 */
#include "annot/framework/raster_ops.h"

#include <algorithm>

#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_GraphStateData.h"
#include "engine/graphics/CFX_Matrix.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/graphics/fx_dib.h"

namespace annot {

// Inputs are bytes from 0 to 255. A complement sets the bits above the byte, hence the 0xFF masks.
// XOR of 0x0F with pen 0xFF gives 0xF0, and a second pass gives 0x0F back.
int ApplyRop2(int nRop, int dest, int pen) {
  switch (nRop) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(dest | pen) & 0xFF;
    case R2_MASKNOTPEN: return dest & ~pen & 0xFF;
    case R2_NOTCOPYPEN: return ~pen & 0xFF;
    case R2_MASKPENNOT: return pen & ~dest & 0xFF;
    case R2_NOT: return ~dest & 0xFF;
    case R2_XORPEN: return (dest ^ pen) & 0xFF;
    case R2_NOTMASKPEN: return ~(dest & pen) & 0xFF;
    case R2_MASKPEN: return dest & pen;
    case R2_NOTXORPEN: return ~(dest ^ pen) & 0xFF;
    case R2_NOP: return dest;
    case R2_MERGENOTPEN: return (dest | ~pen) & 0xFF;
    case R2_COPYPEN: return pen;
    case R2_MERGEPENNOT: return (pen | ~dest) & 0xFF;
    case R2_MERGEPEN: return dest | pen;
    case R2_WHITE: return 0xFF;
    default: return dest;
  }
}

BOOL DrawPathRop(CFX_RenderDevice* pDevice, const CFX_PathData& path, const CFX_Matrix* pMatrix,
                 const CFX_GraphStateData* pGraphState, COLORREF color, int nRop) {
  CFX_DIBitmap* pTarget = pDevice ? pDevice->GetBitmap() : nullptr;
  if (!pTarget || (pTarget->GetFormat() != FXDIB_Rgb32 && pTarget->GetFormat() != FXDIB_Argb))
    return FALSE;
  if (path.GetPointCount() == 0)
    return TRUE;
  // Only the part of the device the path can touch gets a mask.
  CFX_PathData mapped(path);
  if (pMatrix)
    mapped.Transform(pMatrix);
  // The path is already mapped, so the line width counts in device pixels and pMatrix does not
  // scale it. A width of 3 grows the box by 5 on each side.
  const float grow = pGraphState ? pGraphState->m_LineWidth + 2.0f : 1.0f;
  CFX_FloatRect bounds = mapped.GetBoundingBox();
  FX_RECT box(static_cast<int>(bounds.left - grow), static_cast<int>(bounds.bottom - grow),
              static_cast<int>(bounds.right + grow) + 1, static_cast<int>(bounds.top + grow) + 1);
  // The pixel loop has no bounds checks of its own and relies on this clip to stay inside the
  // bitmap.
  box.Intersect(pDevice->GetClipBox());
  if (box.IsEmpty())
    return TRUE;
  CFX_DIBitmap mask;
  if (!mask.Create(box.Width(), box.Height(), FXDIB_8bppMask))
    return FALSE;
  mask.Clear(0);
  CFX_RenderDevice maskDevice;
  if (!maskDevice.Attach(&mask))
    return FALSE;
  // Moves the corner of the box to pixel 0,0 of the mask.
  const CFX_Matrix shift(1, 0, 0, 1, static_cast<float>(-box.left), static_cast<float>(-box.top));
  if (pGraphState)
    maskDevice.DrawPath(&mapped, &shift, pGraphState, 0, 0xFFFFFFFF, 0);
  else
    maskDevice.DrawPath(&mapped, &shift, nullptr, 0xFFFFFFFF, 0, FXFILL_WINDING);
  // A COLORREF keeps red in its low byte while the pixel starts with blue: 0x0000FF gives {0, 0,
  // 255}.
  const int pen[3] = {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                      static_cast<int>(color & 0xFF)};  // B, G, R
  for (int y = 0; y < box.Height(); ++y) {
    const uint8_t* cover = mask.GetScanline(y);
    uint8_t* row = pTarget->GetScanline(box.top + y);
    for (int x = 0; x < box.Width(); ++x) {
      const int c = cover[x];
      if (!c)
        continue;
      uint8_t* pixel = row + (box.left + x) * 4;
      for (int channel = 0; channel < 3; ++channel) {
        const int dest = pixel[channel];
        const int result = ApplyRop2(nRop, dest, pen[channel]);
        // The difference may be negative, so this stays in int: dest 200, result 100 and coverage
        // 128 give 200 - 50 = 150.
        pixel[channel] = static_cast<uint8_t>(dest + (result - dest) * c / 255);
      }
    }
  }
  return TRUE;
}

}  // namespace annot
