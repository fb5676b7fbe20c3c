#pragma once

// A document view: one view window on a document with its page viewer. It
// lists the page views of the pages it shows and offers navigation, zoom and
// display modes, the caret, scrolling, destinations, actions and snapshots.
// The document keeps its views (each view window adds and removes its own).

#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Action;
class CPDF_Dictionary;
class CPDF_OCContext;
class CReader_Annot;
class IReader_DispViewer;
class IReader_DispViewerHandler;

// The pages a change to the document's page list concerns, handed to
// IPDE_DocView::OnPagesChanged: the first page and how many.
struct PDE_PageRange {
  int nFirst = 0;
  int nCount = 0;
};

class IPDE_DocView {
 public:
  virtual ~IPDE_DocView() = default;
  virtual IPDE_PEDocument* GetDocument() { return nullptr; }
  virtual CPDF_OCContext* GetOCContext() { return nullptr; }
  virtual void UpdateLayout() {}
  virtual int ScrollByDrag(int x0, int y0, int x1, int y1) { (void)x0; (void)y0; (void)x1; (void)y1; return 0; }
  virtual int IsPageViewOf(IPDE_PageView* pPageView) { (void)pPageView; return 0; }
  virtual IPDE_PageView* GetPageViewIfShown(int nPage) { (void)nPage; return nullptr; }
  virtual IPDE_PageView* GetPageView(int nPage) { (void)nPage; return nullptr; }
  virtual IPDE_PageView* GetPageViewAtPoint(int x, int y) { (void)x; (void)y; return nullptr; }
  virtual int CountPageViews() { return 0; }
  virtual void OnReserved9(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d, PDE_Value e, PDE_Value f, PDE_Value g) { (void)a; (void)b; (void)c; (void)d; (void)e; (void)f; (void)g; }
  virtual void ShowCaret(int nPage, float left, float right, float bottom, float top) { (void)nPage; (void)left; (void)right; (void)bottom; (void)top; }
  virtual void* GetCaret() { return nullptr; }
  virtual void HideCaret() {}
  virtual int GetRotation() { return 0; }
  virtual IPDE_PageView* GetCurrentPageView() { return nullptr; }
  virtual int CountVisiblePageViews() { return 0; }
  virtual IPDE_PageView* GetVisiblePageView(int n) { (void)n; return nullptr; }
  virtual int ZoomToRect(int nPage, float left, float right, float bottom, float top) { (void)nPage; (void)left; (void)right; (void)bottom; (void)top; return 0; }
  virtual int GotoPagePoint(int nPage, float x, float y) { (void)nPage; (void)x; (void)y; return 0; }
  virtual int GotoDest(int nPage, int nFitType, const CFX_ArrayTemplate<float>* pParams) { (void)nPage; (void)nFitType; (void)pParams; return 0; }
  virtual int ScrollToAnnot(CReader_Annot* pAnnot) { (void)pAnnot; return 0; }
  virtual int GotoPage(int nPage) { (void)nPage; return 0; }
  virtual void GotoPageDict(CPDF_Dictionary* pPageDict) { (void)pPageDict; }
  virtual int ExecuteAction(const CPDF_Action& action) { (void)action; return 0; }
  // Writes the offset actually scrolled.
  virtual PDE_Point& ScrollBy(PDE_Point& scrolled, int dx, int dy) { (void)dx; (void)dy; scrolled = PDE_Point(); return scrolled; }
  virtual void ScrollToPagePoint(int nPage, float x, float y) { (void)nPage; (void)x; (void)y; }
  virtual CFX_ArrayTemplate<CReader_Annot*>& UpdateAnnots(CFX_ArrayTemplate<CReader_Annot*>& annots, int nFlag) { (void)nFlag; return annots; }
  virtual IPDE_PageView* GetPageViewAtRect(const FX_RECT& rect, IPDE_PageView* pStart) { (void)rect; (void)pStart; return nullptr; }
  virtual void ApplyDisplayOptions(PDE_Value a, PDE_Value b, PDE_Value c) { (void)a; (void)b; (void)c; }
  virtual void ShowPrintSetup() {}
  // 0 single page, 1 continuous, 2 facing, 3 continuous facing.
  virtual void SetDisplayMode(int nMode) { (void)nMode; }
  virtual int GetDisplayMode() { return 0; }
  virtual void SetZoom(int nZoomMode, float zoom, int x, int y) { (void)nZoomMode; (void)zoom; (void)x; (void)y; }
  virtual int GetZoomMode() { return 0; }
  virtual float GetZoomScale() { return 0.0f; }
  virtual void GoPreviousView() {}
  virtual void GoNextView() {}
  // The page viewer's window; null when the view has no page viewer.
  virtual HWND GetViewerWindow() { return nullptr; }
  // An off-screen viewer of this view's document (NewRenderViewer); the
  // module owns it and releases it before the view closes.
  virtual IReader_DispViewer* CreateDispViewer(IReader_DispViewerHandler* pHandler) { (void)pHandler; return nullptr; }
  // The page viewer follows pages already inserted (type 1, the first page
  // of the PDE_PageRange pObject points to) or deleted (type 3, its range)
  // in the engine document.
  virtual int OnPagesChanged(void* pObject, int nChangeType) { (void)pObject; (void)nChangeType; return 0; }
  virtual int GetDocumentKind(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d) { (void)a; (void)b; (void)c; (void)d; return 0; }
  virtual void InvalidatePageRect(int nPage, const CFX_FloatRect& rect, PDE_Value value) { (void)nPage; (void)rect; (void)value; }
  virtual void SetViewFlag(int nFlag) { (void)nFlag; }
  virtual int IsReadMode() { return 0; }
  virtual void SetTag(PDE_Value tag) { (void)tag; }
  virtual PDE_Value GetTag() { return 0; }
  virtual int OnReserved46(PDE_Value value) { (void)value; return 0; }
  virtual int ProcessShortcutKey(UINT nVirtKey) { (void)nVirtKey; return 0; }
  virtual void* RenderSnapshot() { return nullptr; }

  // What the document itself asks of its views (beyond the module-facing
  // operations above).
  // The document the view is added to (set by the document).
  virtual void SetDocument(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // The view window that holds the page viewer: the target of the commands
  // and messages the document sends its views. Null without window.
  virtual HWND GetViewHWnd() { return nullptr; }
};
