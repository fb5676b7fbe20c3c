#pragma once

// The text selection of one document (IPDE_PEDocument::GetTextSelectTool):
// hit-testing characters, extending the selection across pages, the caret
// for keyboard selection, the highlight, the context menu and the clipboard.
// Made on the document's first request through CreateTextSelectTool and
// released by the document with Release. The x, y of the mouse operations
// are device pixels of the page view (viewer-window client pixels); page
// indexes are zero-based; rectangles are page space.

#include "api/PDE_TextCharInfo.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

using PDE_SelectionRectArray = CFX_ArrayTemplate<CFX_FloatRect>;

// One quadrilateral of selected text: four page-space points, for upright
// text bottom left, bottom right, top right, top left (start-bottom,
// end-bottom, end-top, start-top of the run).
struct PDE_TextQuad {
  CFX_PointF points[4];
};
using PDE_TextQuadArray = CFX_ArrayTemplate<PDE_TextQuad>;

class IReader_TextSelectTool {
 public:
  virtual ~IReader_TextSelectTool() = default;
  // Frees the tool.
  virtual void Release() {}
  // Paints the highlight of every selected page visible in the view.
  virtual void OnDraw(IPDE_DocView* pDocView, HDC hDC) { (void)pDocView; (void)hDC; }
  // The selected text of every selected page in page order; empty without
  // selection.
  virtual void GetSelectedText(CFX_WideString& text) { text.Empty(); }
  virtual IPDE_PEDocument* GetDocument() { return nullptr; }
  // Empties one page's selection.
  virtual void ClearPageSelection(int nPage) { (void)nPage; }
  virtual void Reserved6(PDE_Value a, PDE_Value b) { (void)a; (void)b; }
  virtual void Reserved7(PDE_Value a, PDE_Value b) { (void)a; (void)b; }
  // Ends a drag selection.
  virtual int OnLButtonUp(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // Starts a selection at the point (Shift extends, Alt selects a
  // rectangle, a click just after a double click selects the line); a
  // non-zero nFlags keeps the caret hidden.
  virtual int OnLButtonDown(IPDE_PageView* pPageView, int x, int y, UINT nFlags) { (void)pPageView; (void)x; (void)y; (void)nFlags; return 0; }
  // Selects the word under the point.
  virtual int OnLButtonDblClk(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // Shows the selection's context menu when the point is on the selection;
  // 1 when shown.
  virtual int OnRButtonUp(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // Extends a drag selection across characters and pages.
  virtual int OnMouseMove(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // 1 while a rectangle is being dragged out (the "Select Text" tool keeps
  // the wheel from scrolling meanwhile).
  virtual int IsRectSelecting() { return 0; }
  // 1 while a drag selection runs, of characters or of a rectangle (the
  // "Select Text" tool keeps the wheel from scrolling meanwhile); the point
  // is not used.
  virtual int IsDragging(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // 1 when any page has selected text.
  virtual int HasSelection() { return 0; }
  // Appends the page's selection rectangles; 1 when there are any.
  virtual int GetPageSelectionRects(int nPage, PDE_SelectionRectArray& rects) { (void)nPage; (void)rects; return 0; }
  // Appends one quadrilateral per run of the page's selected characters
  // that share a text object; 1 when there are any.
  virtual int GetPageSelectionQuads(int nPage, PDE_TextQuadArray& quads) { (void)nPage; (void)quads; return 0; }
  // Caret and selection keys (arrows, Home/End, Page keys, with Ctrl and
  // Shift); with bShowCaret the caret shows after a move without Shift. 0
  // when not handled.
  virtual int OnKeyDown(UINT nKey, UINT nFlags, int bShowCaret) { (void)nKey; (void)nFlags; (void)bShowCaret; return 0; }
  // The lowest and highest selected page (the page count and -1 when none);
  // returns the number of selected pages.
  virtual int GetSelectedPageRange(int& nFirst, int& nLast) { (void)nFirst; (void)nLast; return 0; }
  // The caret at a page-space point of a page; 0 when no character is there.
  virtual int HitTestText(int nPage, float x, float y, PDE_TextCharInfo& info) { (void)nPage; (void)x; (void)y; (void)info; return 0; }
  // The caret's page and record.
  virtual int GetCaret(int& nPage, PDE_TextCharInfo& info) { (void)nPage; (void)info; return 0; }
  // Selects from the anchor to the caret.
  virtual void SetCaret(int nAnchorPage, const PDE_TextCharInfo& anchor, int nCaretPage, const PDE_TextCharInfo& caret) { (void)nAnchorPage; (void)anchor; (void)nCaretPage; (void)caret; }
  // Erases the selection on screen and empties it.
  virtual void ClearSelection() {}
  virtual int SelectAll() { return 0; }
  // Page changes of the document (a first page and a count): the tool drops
  // its page selections, text pages and caret state.
  virtual int OnDocEvent1(int nPage, int nCount) { (void)nPage; (void)nCount; return 0; }
  virtual int OnDocEvent2(int nPage, int nCount) { (void)nPage; (void)nCount; return 0; }
  virtual int OnDocEvent3(int nPage, int nCount) { (void)nPage; (void)nCount; return 0; }
  virtual int OnDocEvent4(int nPage, int nCount) { (void)nPage; (void)nCount; return 0; }
  virtual int OnDocEvent5(int nPage, int nCount) { (void)nPage; (void)nCount; return 0; }
  // Makes exactly these rectangles the selection of the view's page.
  virtual void SelectRects(IPDE_PageView* pPageView, const PDE_SelectionRectArray& rects) { (void)pPageView; (void)rects; }
  // Selects the characters a .. b (either order) of the view's page.
  virtual void SelectTextRange(IPDE_PageView* pPageView, int a, int b) { (void)pPageView; (void)a; (void)b; }
  // The first selection rectangle in page order; 0 when nothing is selected.
  virtual int GetFirstSelectionRect(int& nPage, CFX_FloatRect& rect) { (void)nPage; (void)rect; return 0; }
  // Puts text on the clipboard (Unicode text only).
  virtual void CopyTextToClipboard(const CFX_WideString& text) { (void)text; }
  // Puts the selection on the clipboard as text, HTML and RTF.
  virtual int CopySelection(int nFlags) { (void)nFlags; return 0; }
  virtual int IsAllSelected() { return 0; }
  // Forgets every page selection.
  virtual void ResetAll() {}
  virtual void SetCopying(int bCopying) { (void)bCopying; }
  // 1 when a character lies under the point (within 8 pixels).
  virtual int IsPointOnText(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // Appends the selection rectangles of the view's page.
  virtual int GetViewSelectionRects(IPDE_PageView* pPageView, PDE_SelectionRectArray& rects) { (void)pPageView; (void)rects; return 0; }
  // 1 when the page-space point lies in the page's selection.
  virtual int IsPointInSelection(float x, float y, int nPage) { (void)x; (void)y; (void)nPage; return 0; }
};

// An object another component may store in the host (IPDE_App::
// SetPreviewTarget) to react to text selections: shown after a selection
// with the drag direction (1 up and right, 2 down and left, 3 up and left,
// 0 otherwise), dismissed on every button press on a page, and offered
// selected text that is dragged out of the page.
class IPDE_SelectionCompanion {
 public:
  virtual ~IPDE_SelectionCompanion() = default;
  virtual void Show(IPDE_PageView* pPageView, CFX_WideString text, int x, int y, int nDirection) { (void)pPageView; (void)text; (void)x; (void)y; (void)nDirection; }
  virtual void Dismiss() {}
  // Nonzero when it takes text dropped on it.
  virtual int AcceptsDroppedText() { return 0; }
  virtual void DropText(const CFX_WideString& text) { (void)text; }
  // A page view starts drawing its pages anew (or goes away): what the
  // companion shows beside a selection may have to move.
  virtual void OnViewRefresh() {}
};
