#pragma once

// The document view given to modules: one view window on a document. It
// lists the page views of the pages its window shows and passes navigation,
// zoom and display requests to that window (IPE_ViewWindow, found from the
// window's handle, so a view whose window is gone does nothing).

#include <vector>

#include "api/IPDE_DocView.h"

class CPDF_Array;
class CPDF_Document;
class IPE_ViewWindow;

class CPE_DocViewImpl : public IPDE_DocView {
 public:
  explicit CPE_DocViewImpl(HWND hViewWnd);
  ~CPE_DocViewImpl() override;

  // The page views register themselves while they live.
  void AddPageView(IPDE_PageView* pPageView);
  void RemovePageView(IPDE_PageView* pPageView);
  // The page views in sight repaint the annotations of the subtype (all
  // for null); a page out of sight has nothing on screen to repaint.
  void InvalidateAnnotsOfType(const char* subtype);

  IPDE_PEDocument* GetDocument() override { return m_pDocument; }
  void SetDocument(IPDE_PEDocument* pDoc) override { m_pDocument = pDoc; }
  HWND GetViewHWnd() override { return m_hViewWnd; }
  HWND GetViewerWindow() override;
  // The layer context the page viewer draws with; null without page viewer.
  CPDF_OCContext* GetOCContext() override;
  // The page viewer renders again on its next paint.
  void UpdateLayout() override;
  // The view window's print routine (first page, last page, ask flag).
  void ApplyDisplayOptions(PDE_Value a, PDE_Value b, PDE_Value c) override;
  // The application's Print Setup command (through the document object).
  void ShowPrintSetup() override;
  int GetDocumentKind(PDE_Value a, PDE_Value b, PDE_Value c, PDE_Value d) override;
  void SetViewFlag(int nFlag) override { m_nViewFlag = nFlag; }
  int GetViewFlag() const { return m_nViewFlag; }
  // 1 while the page viewer scrolls by itself.
  int IsReadMode() override;
  // A caller's value kept on the view (the thumbnail view keeps itself
  // here, as an IReader_ThumbnailView).
  void SetTag(PDE_Value tag) override { m_Tag = tag; }
  PDE_Value GetTag() override { return m_Tag; }

  int IsPageViewOf(IPDE_PageView* pPageView) override;
  // Always null.
  IPDE_PageView* GetPageViewIfShown(int nPage) override;
  // Documents of kind 1 repaint the rectangle through GetPageViewIfShown,
  // which finds nothing; no document repaints anything.
  void InvalidatePageRect(int nPage, const CFX_FloatRect& rect, PDE_Value value) override;
  // Hands each annotation to its page's view in this view.
  CFX_ArrayTemplate<CReader_Annot*>& UpdateAnnots(CFX_ArrayTemplate<CReader_Annot*>& annots, int nFlag) override;
  void OnReserved9(PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value, PDE_Value) override {}
  int OnReserved46(PDE_Value) override { return 0; }
  IPDE_PageView* GetPageView(int nPage) override;
  IPDE_PageView* GetPageViewAtPoint(int x, int y) override;
  // The page view under a device point: nFlag 1 tests the page's cell in the
  // layout (GetPageViewAtPoint), 0 the page rectangle alone.
  IPDE_PageView* HitTestPageView(int x, int y, int nFlag);
  // Documents of kind 1 (pages made by the form as they come): the page
  // views made so far; other documents: every page of the document, so that
  // GetPageView of any page index below the count answers.
  int CountPageViews() override;
  int GetRotation() override;
  IPDE_PageView* GetCurrentPageView() override;
  int CountVisiblePageViews() override;
  IPDE_PageView* GetVisiblePageView(int n) override;
  int GotoPagePoint(int nPage, float x, float y) override;
  int GotoPage(int nPage) override;
  // Builds the destination (page reference, fit name, parameters) and lets
  // the window show it; always 1.
  int GotoDest(int nPage, int nFitType, const CFX_ArrayTemplate<float>* pParams) override;
  // A new destination array: the page's reference (an empty one for a page
  // that does not exist), the fit name of the type (none for 6 or unknown
  // types), then the parameters. The caller releases it.
  // Centres the window on the annotation's top-left corner; 0 without page.
  int ScrollToAnnot(CReader_Annot* pAnnot) override;
  void GotoPageDict(CPDF_Dictionary* pPageDict) override;
  IReader_DispViewer* CreateDispViewer(IReader_DispViewerHandler* pHandler) override;
  // Runs the action through the host's action handler (no trigger, kind 3,
  // this view's document); 0 without a handler.
  int ExecuteAction(const CPDF_Action& action) override;
  // Documents of kind 1 with a page viewer: the document's page-operation
  // path follows the change (type 1 inserted, 3 deleted) and its result is
  // returned. Other kinds answer the kind; other types the type.
  int OnPagesChanged(void* pObject, int nChangeType) override;
  static CPDF_Array* BuildDest(CPDF_Document* pDoc, int nPage, int nFitType, const CFX_ArrayTemplate<float>* pParams);
  PDE_Point& ScrollBy(PDE_Point& scrolled, int dx, int dy) override;
  void ScrollToPagePoint(int nPage, float x, float y) override;
  void SetDisplayMode(int nMode) override;
  int GetDisplayMode() override;
  void SetZoom(int nZoomMode, float zoom, int x, int y) override;
  int GetZoomMode() override;
  float GetZoomScale() override;
  void GoPreviousView() override;
  void GoNextView() override;
  int ProcessShortcutKey(UINT nVirtKey) override;
  int ScrollByDrag(int x0, int y0, int x1, int y1) override;
  // The text caret: a rectangle in page space the page view window paints
  // and blinks; GetCaret answers the record.
  struct CaretRecord {
    int nPage = 0;
    float left = 0, right = 0, bottom = 0, top = 0;
    int bShown = 0;
    int reserved1 = 0;
    int reserved2 = 0;
  };
  void ShowCaret(int nPage, float left, float right, float bottom, float top) override;
  void* GetCaret() override { return &m_Caret; }
  void HideCaret() override;
  void ResetCaret() { m_Caret = CaretRecord(); }
  // Repaints the whole page-viewer window.
  void RepaintViewer();
  // A frame of the page viewer has been rendered: nothing to do here.
  void OnRenderFinished(PDE_Value value) { (void)value; }
  // Whether the page viewer's display-state flag is 1.
  int IsDisplayStateSet();
  // Hands the text to the page view of every page the page viewer shows.
  void SetStatusText(const CFX_ByteString& text);
  IPDE_PageView* GetPageViewAtRect(const FX_RECT& rect, IPDE_PageView* pStart) override;
  int ZoomToRect(int nPage, float left, float right, float bottom, float top) override;
  // A new bitmap of the document's snapshot region (the caller owns it), or
  // null; "FixedSnapShotDpi" outside 1..2400 falls back to the screen's.
  void* RenderSnapshot() override;

  // For the zoom tool: one preset step, a zoom without keeping the centre,
  // and conversions through the page's view (0 without it).
  void ZoomInStep();
  void ZoomOutStep();
  void SetZoomFactor(int nZoomMode, double zoom);
  int DeviceToPagePoint(int nPage, float& x, float& y, int deviceX, int deviceY);
  int PageToDevicePoint(int nPage, float x, float y, PDE_Point& point);
  // The viewer window's client size.
  void GetClientSize(int& width, int& height);

 private:
  IPE_ViewWindow* Window() const;

  HWND m_hViewWnd;
  IPDE_PEDocument* m_pDocument = nullptr;
  std::vector<IPDE_PageView*> m_PageViews;
  CaretRecord m_Caret;
  PDE_Value m_Tag = 0;
  int m_nViewFlag = 1;
};
