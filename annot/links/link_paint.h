#pragma once

// Painting and repaint helpers the link handler, designer, filler and tools
// share: lines drawn on the render device of a paint (the XOR feedback of
// the tools is overlay state painted after the page), the drag outline of
// a quadrilateral, repaints in every view of a page, and the rules both
// link tools follow.

#include <vector>

#include "api/pde_types.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CFX_Matrix;
class CFX_RenderDevice;
class CPDE_LinkAnnot;
class CReader_Annot;
class IPDE_App;
class IPDE_PEDocument;
class IPDE_PEPage;
class IPDE_PageView;

namespace links {

// Draws the link's normal appearance (its border without one); the link,
// or null when the annotation is none or there is no device.
CPDE_LinkAnnot* DrawLinkAppearance(CReader_Annot* pAnnot, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix);
// The line between two device points with the pixels inverted (drawing it
// twice restores them).
void DrawXorLine(CFX_RenderDevice* pDevice, const PDE_Point& a, const PDE_Point& b);
// A 1-pixel line of the colour (0x00BBGGRR).
void DrawGeometricLine(CFX_RenderDevice* pDevice, int x0, int y0, int x1, int y1, COLORREF color);
// The link's quadrilateral moved by (dx, dy) device pixels, as the drag
// outline of the page view (replacing the previous one).
void DrawQuadOutlineXor(IPDE_PageView* pPageView, CPDE_LinkAnnot* pLink, int dx, int dy);
// The device box of page points in the page view, moved by (dx, dy)
// pixels; empty without points.
FX_RECT DeviceBoxOfPoints(IPDE_PageView* pPageView, const std::vector<CFX_PointF>& points, int dx = 0, int dy = 0);
// Repaints the page rectangle grown by `grow` units in every view of the
// page.
void RepaintPageArea(IPDE_PEPage* pPage, const CFX_FloatRect& rect, float grow);
// The device rectangle grown by `grow` pixels, taken to page space by the
// page view and repainted in every view of its page.
void RepaintDeviceArea(IPDE_PageView* pPageView, const FX_RECT& rect, int grow);
// Marks the page's document modified.
void MarkModified(IPDE_PEPage* pPage);

// Both link tools: clear every document's annotation selection (and repaint
// the current page on leaving); enabled on documents that allow annotating.
void ResetDocumentsForLinkTool(IPDE_App* pApp, bool bRepaint);
int IsLinkToolEnabled(IPDE_App* pApp);
// The rectangle tool's destination step for a link whose dialog answered 0.
void StartLinkDestinationStep(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_PageView* pPageView,
                              CReader_Annot* pLink);

}  // namespace links
