#pragma once

// What the content-edit undo items do after changing a page: write the
// page's content stream again, lay the active view out again, repaint the
// page, parse its text again and find pages and page views by index.

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Page;
class IPDE_PageView;
class IPDE_PEDocument;
class IPDE_PEPage;

namespace ce_undo {

// The engine page of the document's page at the index; null without one.
CPDF_Page* EnginePageAt(IPDE_PEDocument* pDoc, int nPage);
// The page view of the page index in the document's active view; null
// without an active view or when it does not show the page.
IPDE_PageView* ActivePageViewAt(IPDE_PEDocument* pDoc, int nPage);
// The index of the document's page whose engine page is pPage; -1.
int FindPageIndex(IPDE_PEDocument* pDoc, const CPDF_Page* pPage);
// Writes the page's objects as its content stream (a failure is ignored).
void RegeneratePage(CPDF_Page* pPage);
// The active view lays its pages out again and the page view of the index
// repaints its page rectangle; nothing without a view of the page.
void RepaintPage(IPDE_PEDocument* pDoc, int nPage);
// The text page of the page index parses the page's text again.
void ReparseTextPage(IPDE_PEDocument* pDoc, int nPage);
// Invalidates a device rectangle of the page view's window.
void InvalidateDeviceRect(IPDE_PageView* pView, const FX_RECT& rect);
// A page-space rectangle as device pixels of the view, grown by inflate.
FX_RECT PageRectToDevice(IPDE_PageView* pView, const CFX_FloatRect& rect, int inflate);

}  // namespace ce_undo
