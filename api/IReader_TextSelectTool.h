#pragma once

// The text selection of one document (IPDE_PEDocument::GetTextSelectTool):
// hit-testing characters, extending the selection across pages, the
// highlight, the context menu and the clipboard. Made by the text-selection
// module on the document's first request and released by the document with
// Release. Page views and coordinates are those of the view's page viewer
// (client pixels).

#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class IReader_TextSelectTool {
 public:
  virtual ~IReader_TextSelectTool() = default;
  // Frees the tool.
  virtual void Release() {}
  // Erases the selection on screen and empties it.
  virtual void ClearSelection() {}
  // Page changes of the document (a first page and a count): the tool drops
  // its page selections, text pages and caret state for those pages.
  virtual void OnDocEvent1(int nPage, int nCount) { (void)nPage; (void)nCount; }
  virtual void OnDocEvent2(int nPage, int nCount) { (void)nPage; (void)nCount; }
  virtual void OnDocEvent3(int nPage, int nCount) { (void)nPage; (void)nCount; }
  virtual void OnDocEvent4(int nPage, int nCount) { (void)nPage; (void)nCount; }

  // Puts the selection on the clipboard (0: the normal formats).
  virtual int CopySelection(int nFlags) { (void)nFlags; return 0; }
  // The first selection rectangle in page order, in page space; 0 when
  // nothing is selected.
  virtual int GetFirstSelectionRect(int& nPage, CFX_FloatRect& rect) { (void)nPage; (void)rect; return 0; }
  // The selected text of every page in page order; empty without selection.
  virtual void GetSelectedText(CFX_WideString& text) { text.Empty(); }
  // 1 when any page has selected text.
  virtual int HasSelection() { return 0; }
  // 1 while a drag selection is under way (the point is not used).
  virtual int IsDragging(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // Paints the highlight of every selected page visible in the view.
  virtual void OnDraw(IPDE_DocView* pDocView, HDC hDC) { (void)pDocView; (void)hDC; }
  // Caret and selection keys; 0 when not handled.
  virtual int OnKeyDown(UINT nKey, UINT nFlags, int nRepeat) { (void)nKey; (void)nFlags; (void)nRepeat; return 0; }
  // Selects the word under the point.
  virtual int OnLButtonDblClk(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // Starts a selection at the point (Shift extends; a triple click selects
  // the line).
  virtual int OnLButtonDown(IPDE_PageView* pPageView, int x, int y, UINT nFlags) { (void)pPageView; (void)x; (void)y; (void)nFlags; return 0; }
  virtual int OnLButtonUp(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // Extends a drag selection across characters and pages.
  virtual int OnMouseMove(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  // Shows the selection's context menu; 1 when shown.
  virtual int OnRButtonUp(IPDE_PageView* pPageView, int x, int y) { (void)pPageView; (void)x; (void)y; return 0; }
  virtual int SelectAll() { return 0; }
};

// An object another component may store in the host (IPDE_App::
// SetPreviewTarget) to react to finished text selections: shown after a
// selection with the drag direction (1 up and right, 2 down and left, 3 up
// and left, 0 otherwise), dismissed on every button press on a page.
class IPDE_SelectionCompanion {
 public:
  virtual ~IPDE_SelectionCompanion() = default;
  virtual void Show(IPDE_PageView* pPageView, CFX_WideString text, int x, int y, int nDirection) { (void)pPageView; (void)text; (void)x; (void)y; (void)nDirection; }
  virtual void Dismiss() {}
};
