#pragma once

// What the drawing tools and handlers paint over the page while a shape is
// dragged or selected. Selection frames and grips are drawn on the page
// view's render device in its paint; rubber bands are the framework's drag
// marks or the tools' own overlays, so "drawing a rubber band again to
// erase it" becomes repainting the area it covered. Colours are COLORREF
// (0x00BBGGRR); render-device colours are opaque ARGB.

#include "annot/drawing/drawing_geometry.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/win_window_types.h"

class CFX_RenderDevice;
class CFX_GraphStateData;
class CPDE_MarkupAnnot;
class IPDE_App;
class IPDE_PageView;
class IReader_RegistryManager;

// colour ^= 0xAAAAAA; also returned.
COLORREF DrawingTool_XorColor(COLORREF& color);
FX_ARGB DrawingTool_ArgbOf(COLORREF color);
// A 7 x 7 grip from (x - 3, y - 3) to (x + 4, y + 4), outlined in the
// colour and filled with it (bFilled) or white.
void DrawingTool_DrawGrip(CFX_RenderDevice* pDevice, int x, int y, COLORREF color, int bFilled);
// The rectangle's outline in colour ^ 0xAAAAAA with eight grips at its
// corners and edge midpoints; the colour argument is returned.
COLORREF DrawingTool_DrawRectWithHandles(CFX_RenderDevice* pDevice, COLORREF color, int x1, int y1,
                                         int x2, int y2, int bFilled);
// The inscribed ellipse and four grips at the edge midpoints.
void DrawingTool_DrawEllipseWithHandles(CFX_RenderDevice* pDevice, COLORREF color, int x1, int y1,
                                        int x2, int y2, int bFilled);
// The page segment AB in colour ^ 0xAAAAAA with a grip at each end.
void DrawingTool_DrawSegmentWithHandles(CFX_RenderDevice* pDevice, IPDE_PageView* pPageView,
                                        COLORREF color, const CFX_PointF& a, const CFX_PointF& b,
                                        int bFilled);
// A one-pixel line between device points.
void DrawingTool_DrawDeviceLine(CFX_RenderDevice* pDevice, int x1, int y1, int x2, int y2,
                                COLORREF color);

// The rectangle grown by 5 pixels repainted with erasing.
void DrawingTool_InvalidateDeviceRect(IPDE_PageView* pPageView, const FX_RECT& rect);
// The device box of the page points grown by 5 pixels repainted.
void DrawingTool_InvalidatePoints(IPDE_PageView* pPageView, const DrawingTool_PointArray& points);
// Rubber bands between page points: showing and hiding both repaint the
// band's area (the overlay paints what is current).
void DrawingTool_DrawXorLine(IPDE_PageView* pPageView, const CFX_PointF& a, const CFX_PointF& b,
                             COLORREF color);
void DrawingTool_DrawXorPolygon(CPDE_MarkupAnnot* pAnnot, IPDE_PageView* pPageView, int dx, int dy);
void DrawingTool_DrawXorPolyline(CPDE_MarkupAnnot* pAnnot, IPDE_PageView* pPageView, int dx, int dy);

// The endings of a line previewed between device points: style 0..9 as
// the line endings' codes, the graph state the line's (width, dash).
void DrawingTool_DrawLineEndings(CFX_RenderDevice* pDevice, const CFX_GraphStateData& state,
                                 int nLineStyle, int nStartStyle, int nEndStyle, int nWidth,
                                 COLORREF color, int x1, int y1, int x2, int y2,
                                 IPDE_PageView* pPageView);
// The line tools' preview between device points: the line (line style 1
// solid, 2 dashed with the section's "DashPattern"; other styles draw no
// line) zoom x 1.1111 x width wide, and its endings.
void DrawingTool_DrawLinePreview(IReader_RegistryManager* pRegistry, IPDE_App* pApp,
                                 CFX_RenderDevice* pDevice, int nLineStyle, int nStartStyle,
                                 int nEndStyle, int nWidth, COLORREF color, int x1, int y1, int x2,
                                 int y2, IPDE_PageView* pPageView, const CFX_WideString& section);
// The start ending alone, as DrawingTool_DrawLineEndings builds it at
// (x1, y1) for the line to (x2, y2), stroked once.
void DrawingTool_DrawStartEnding(CFX_RenderDevice* pDevice, const CFX_GraphStateData& state,
                                 int nLineStyle, int nStyle, int nWidth, COLORREF color, int x1,
                                 int y1, int x2, int y2, IPDE_PageView* pPageView);
// The cloud of a rectangle or ellipse being drawn (page rectangle) as
// separate bump arcs: 8 bumps at intensity 2 or more, else 16, placed as
// the cloud builders place theirs.
void DrawingTool_DrawCloudPreview(CFX_RenderDevice* pDevice, const CFX_FloatRect& rect,
                                  bool bEllipse, IPDE_PageView* pPageView, COLORREF color,
                                  float width, int nIntensity);
// The cloud of the polygon so far (page points) as separate bump arcs,
// stroked nWidth pixels wide whatever the zoom.
void DrawingTool_DrawCloudyPolygonPreview(CFX_RenderDevice* pDevice,
                                          const DrawingTool_PointArray& points,
                                          IPDE_PageView* pPageView, COLORREF color, int nWidth,
                                          int nIntensity);

// The annotations of the subtype on the view's page whose "Rect" meets the
// device rectangle are selected, the first focused.
void DrawingTool_SelectAnnotsOfTypeInRect(IPDE_PageView* pPageView, const CFX_ByteString& type,
                                          const FX_RECT& rect);
