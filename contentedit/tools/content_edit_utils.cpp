/*
 * Helpers that read or repaint page state for the paragraph edit without keeping any state of
 * their own. Rectangles pass from page space to device pixels through ce_undo, and both repaint
 * helpers end in its InvalidateDeviceRect. The frame and its handles share BoxFrameHandlePoints,
 * so code that tests handles against the same points agrees with what is drawn. The two functions
 * with an out parameter leave it untouched when the app, or what they need from it, is absent.
 */
#include "contentedit/tools/content_edit_utils.h"

#include <algorithm>

#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_Undo.h"
#include "contentedit/undo/content_undo_support.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"

namespace {

// Swaps the red and blue bytes of a COLORREF and makes the colour opaque: 0x00332211 (red 0x11,
// green 0x22, blue 0x33) becomes 0xFF112233.
FX_ARGB ArgbOf(uint32_t colorRef) {
  return 0xFF000000 | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

}  // namespace

FX_POSITION FindObjectPosition(const CPDF_PageObject* pObj, CPDF_PageObjectHolder* pHolder) {
  if (!pObj || !pHolder) return nullptr;
  for (FX_POSITION pos = pHolder->GetFirstObjectPosition(); pos;) {
    // GetNextObject moves pos on, so the position of the object it returns has to be kept before
    // the call.
    const FX_POSITION at = pos;
    if (pHolder->GetNextObject(pos) == pObj) return at;
  }
  return nullptr;
}

// Counter-clockwise on screen from the top-left corner. The middles round toward zero, so left -3
// and right 0 give -1, where ce_image::Middle gives -2.
void BoxFrameHandlePoints(const FX_RECT& r, CFX_Point points[8]) {
  const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  points[0] = {r.left, r.top};
  points[1] = {r.left, midY};
  points[2] = {r.left, r.bottom};
  points[3] = {midX, r.bottom};
  points[4] = {r.right, r.bottom};
  points[5] = {r.right, midY};
  points[6] = {r.right, r.top};
  points[7] = {midX, r.top};
}

void DrawBoxFrame(CFX_RenderDevice* pDevice, uint32_t color, const FX_RECT& r, int bHandles) {
  if (!pDevice) return;
  const FX_ARGB argb = ArgbOf(color);
  // One-pixel lines along the rectangle's edges, as a pen of width 1 draws.
  pDevice->FillRect(FX_RECT(r.left, r.top, r.left + 1, r.bottom + 1), argb);
  // Rectangles are filled end-exclusive, so the + 1 puts this line on row r.bottom itself: a
  // rectangle from 10 to 20 is framed over 11 pixels, 10 to 20 inclusive.
  pDevice->FillRect(FX_RECT(r.left, r.bottom, r.right + 1, r.bottom + 1), argb);
  pDevice->FillRect(FX_RECT(r.right, r.top, r.right + 1, r.bottom + 1), argb);
  pDevice->FillRect(FX_RECT(r.left, r.top, r.right + 1, r.top + 1), argb);
  if (!bHandles) return;
  CFX_Point points[8];
  BoxFrameHandlePoints(r, points);
  for (const CFX_Point& p : points) {
    const FX_RECT square(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
    pDevice->FillRect(square, argb);
    // Whitens the inner 5 x 5 pixels and leaves a one-pixel border in the frame colour. The
    // squares come after the lines and so cover them.
    pDevice->FillRect(FX_RECT(square.left + 1, square.top + 1, square.right - 1, square.bottom - 1), 0xFFFFFFFF);
  }
}

void InvalidatePageViews(IPDE_PEPage* pPage) {
  if (!pPage) return;
  for (int i = 0; i < pPage->CountPageViews(); ++i) {
    IPDE_PageView* pView = pPage->GetPageViewAt(i);
    if (!pView) continue;
    FX_RECT rect;
    ce_undo::InvalidateDeviceRect(pView, pView->GetPageRect(rect));
  }
}

// For device rectangles (10, 10, 20, 20) and (30, 5, 40, 15) the union is (10, 5, 40, 20) and the
// repainted area (5, 0, 45, 25). The margin of 5 covers handle squares, which reach at most 4
// pixels past their point, so a frame moved from a to b leaves no remains.
int InvalidateRectPair(IPDE_PageView* pPageView, const CFX_FloatRect& a, const CFX_FloatRect& b) {
  if (!pPageView) return 0;
  FX_RECT ra = ce_undo::PageRectToDevice(pPageView, a, 0);
  const FX_RECT rb = ce_undo::PageRectToDevice(pPageView, b, 0);
  FX_RECT both(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
               std::max(ra.bottom, rb.bottom));
  both.left -= 5;
  both.top -= 5;
  both.right += 5;
  both.bottom += 5;
  ce_undo::InvalidateDeviceRect(pPageView, both);
  return 1;
}

void LoadContentEditMenuString(IPDE_App* pApp, int nId, CFX_WideString& out) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(pApp);
  if (nId == 0) {
    if (pUndo) out = pUndo->GetDocUndoText(pDoc);
  } else if (nId == 1) {
    if (pUndo) out = pUndo->GetDocRedoText(pDoc);
  } else if (nId >= 2 && nId <= 6) {
    // The annotation receives the menu id unchanged, and without a base annotation out keeps its
    // text.
    if (IPDE_Annot* pAnnot = GetBaseAnnot(pApp))
      pAnnot->LoadPopupMenuString(out, pDoc, static_cast<UINT>(nId));
  }
}

void MakeParaEditContexts(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_PlatformHandler* pSystemHandler,
                          IPDE_SysFont* pSysFonts, int bQuiet, const std::vector<CE_ParaTarget>& boxes,
                          std::vector<ParaEditContext>& out) {
  // Returns before the clear, so a null app or document leaves the previous contents of out in
  // place.
  if (!pApp || !pDoc) return;
  out.clear();
  IPDE_DocView* pDocView = pDoc->GetActiveDocView();
  for (const CE_ParaTarget& box : boxes) {
    IPDE_PEPage* pPage = box.page;
    // A box without a page, or a document without an active view, still yields a context, with
    // null pointers for what could not be found. Entry i of out therefore always belongs to box i,
    // and users of a context must test its page and view.
    IPDE_PageView* pView = pPage && pDocView ? pPage->GetPageView(pDocView) : nullptr;
    ParaEditContext context;
    context.window = pView ? pView->GetWindowHandle() : nullptr;
    context.page = pPage ? pPage->GetPDFPage() : nullptr;
    if (context.page) context.pageBox = context.page->GetPageBBox();
    context.app = pApp;
    context.formatTools = GetFormatTools(pApp);
    context.pageView = pView;
    context.sysFonts = pSysFonts;
    context.document = pDoc;
    context.systemHandler = pSystemHandler;
    context.textPage = pPage ? pDoc->GetTextPage(pPage->GetPageIndex()) : nullptr;
    context.paragraph = box.para;
    context.quiet = bQuiet;
    out.push_back(std::move(context));
  }
}
