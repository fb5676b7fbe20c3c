#pragma once

// Raster operations of the system's pens (R2_ codes) on an engine render
// device: the path is rendered into an 8-bit coverage mask and the
// operation is applied to the covered pixels of the device's bitmap (32-bit
// B, G, R formats), blended by coverage, inside the device's clip box.

#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CFX_GraphStateData;
class CFX_Matrix;
class CFX_PathData;
class CFX_RenderDevice;

namespace annot {

// The binary raster operations (the pen P and the destination D).
constexpr int R2_BLACK = 1;        // 0
constexpr int R2_NOTMERGEPEN = 2;  // ~(D | P)
constexpr int R2_MASKNOTPEN = 3;   // D & ~P
constexpr int R2_NOTCOPYPEN = 4;   // ~P
constexpr int R2_MASKPENNOT = 5;   // P & ~D
constexpr int R2_NOT = 6;          // ~D
constexpr int R2_XORPEN = 7;       // D ^ P
constexpr int R2_NOTMASKPEN = 8;   // ~(D & P)
constexpr int R2_MASKPEN = 9;      // D & P
constexpr int R2_NOTXORPEN = 10;   // ~(D ^ P)
constexpr int R2_NOP = 11;         // D
constexpr int R2_MERGENOTPEN = 12; // D | ~P
constexpr int R2_COPYPEN = 13;     // P
constexpr int R2_MERGEPENNOT = 14; // P | ~D
constexpr int R2_MERGEPEN = 15;    // D | P
constexpr int R2_WHITE = 16;       // 1

// One channel byte of the operation.
int ApplyRop2(int nRop, int dest, int pen);

// Strokes (pGraphState given) or fills (null: winding) the path, mapped by
// pMatrix (identity when null), with the pen colour through the operation.
// FALSE when the device has no 32-bit bitmap.
BOOL DrawPathRop(CFX_RenderDevice* pDevice, const CFX_PathData& path, const CFX_Matrix* pMatrix,
                 const CFX_GraphStateData* pGraphState, COLORREF color, int nRop);

}  // namespace annot
