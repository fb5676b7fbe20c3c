#pragma once

// Small helpers of the content-edit tools, the paragraph rich edit and the
// undo items: finding a page object's position, drawing a paragraph box
// frame with its eight handles, repainting page views, the context-menu
// texts of the paragraph edit and the records that start a paragraph edit
// run. (The module itself is found with GetCEModule.)

#include <vector>

#include "api/pde_types.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/richedit/ParaEditContext.h"

class CFX_RenderDevice;
class CPDF_PageObject;
class CPDF_PageObjectHolder;
class IPDE_SysFont;

// The position of the object in the list (walking from the first), null
// when it is not there.
FX_POSITION FindObjectPosition(const CPDF_PageObject* pObj, CPDF_PageObjectHolder* pHolder);
// A one-pixel frame in the colour (COLORREF) around the device rectangle
// and, with handles, eight white 7 x 7 squares at the corners and edge
// middles in the order of the handle numbers 1 to 8.
void DrawBoxFrame(CFX_RenderDevice* pDevice, uint32_t color, const FX_RECT& rect, int bHandles);
// The handle points of a device rectangle in the order of the handles 1-8.
void BoxFrameHandlePoints(const FX_RECT& rect, CFX_Point points[8]);
// Repaints the page in every view.
void InvalidatePageViews(IPDE_PEPage* pPage);
// Repaints the union of two page rectangles, grown by 5 pixels; 0 without
// a page view.
int InvalidateRectPair(IPDE_PageView* pPageView, const CFX_FloatRect& a, const CFX_FloatRect& b);
// The text of a context-menu entry: 0 undo, 1 redo, 2-6 the annotation
// edit texts; other ids leave out unchanged.
void LoadContentEditMenuString(IPDE_App* pApp, int nId, CFX_WideString& out);
// One context per box record, in order, on the document's active view.
void MakeParaEditContexts(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_PlatformHandler* pSystemHandler,
                          IPDE_SysFont* pSysFonts, int bQuiet, const std::vector<CE_ParaTarget>& boxes,
                          std::vector<ParaEditContext>& out);
