#pragma once

// The page view given to modules: one page as one document view shows it.
// Coordinates go through the page's display matrix; the window, visibility
// and overlays are the page object's of the view window (IPE_ViewPageSite).
// The page lists it while it lives; the document view lists it too.

#include <vector>

#include "api/IPDE_PageView.h"

class CAccPageProxyObject;
class CPDF_Page;
class IPE_ViewPageSite;

class CPE_PageViewImpl : public IPDE_PageView {
 public:
  CPE_PageViewImpl(IPDE_PEPage* pPage, IPE_ViewPageSite* pSite);
  ~CPE_PageViewImpl() override;

  IPE_ViewPageSite* GetSite() const { return m_pSite; }

  IPDE_PEPage* GetPage() override { return m_pPage; }
  int GetDisplayMatrix(CFX_Matrix& matrix) override;
  void ClientToScreen(int x, int y, int& outX, int& outY) override;
  void ScreenToClient(int x, int y, int& outX, int& outY) override;
  void DeviceRectToPage(int left, int top, int right, int bottom, CFX_FloatRect& rect) override;
  void DevicePointToPage(int x, int y, float& outX, float& outY) override;
  void PageRectToDevice(float left, float right, float bottom, float top, FX_RECT& rect) override;
  void PagePointToDevice(float x, float y, int& outX, int& outY) override;
  int IsVisible() override;
  FX_RECT& GetPageRect(FX_RECT& rect) override;
  int GetPageHeight() override;
  int GetPageWidth() override;
  CFX_FloatRect& GetVisiblePageRect(CFX_FloatRect& rect) override;
  float GetZoomScale() override;
  CReader_Annot* GetAnnotAtPoint(int x, int y, const char* subtype) override;
  int GetCharRectAtPoint(int x, int y, CFX_FloatRect& rect) override;
  HWND GetWindowHandle() override;
  // The view window's input method, for editors inside the page.
  void* GetInputMethod() override;
  int GotoDest(int nFitType, const CFX_ArrayTemplate<float>* pParams) override;
  // Goes to this page with the fit type and its parameters (a destination
  // naming the page's dictionary); 0 when the page has none in the document.
  virtual int GotoDestImpl(int nFitType, const CFX_ArrayTemplate<float>* pParams);
  // Has the document view go to this page; 1.
  virtual int ShowPage();
  virtual int GetPageIndex();
  virtual CPDF_Page* GetPDFPage();
  // The document view tells each page view of an annotation change; the
  // page view has nothing of its own to redo (the viewer repaints).
  void UpdateAnnot(CReader_Annot* pAnnot, int nFlag) override {
    (void)pAnnot;
    (void)nFlag;
  }
  void GetCurrentDest(PDE_DestInfo& dest) override;
  // Kept on the page viewer for its own drawing.
  void SetRenderContext(void* pOptions, float scale, void* pRecord, CPDF_OCContext* pOCContext) override;
  // The object of the current tool's mouse-point handlers under a client
  // point (a link, an annotation, a guide); null while the viewer scrolls by
  // itself or when the tool has no such handlers.
  CDataType* HitTestMousePoint(int x, int y);
  // The viewer window's overlay shows a rectangle; the viewer is busy.
  int IsOverlayShown();
  int IsViewerBusy();
  // Repaints the boxes of the page's annotations of the subtype (all for
  // null) in the viewer window, in the annotation order with the current
  // one first.
  void InvalidateAnnotsOfType(const char* subtype);
  void DrawRegion(HDC hDC, void* pRegion, int bDraw, int bReplace) override;
  void DrawHighlightRects(HDC hDC, const PDE_FloatRectArray& rects, int bDraw, int bReplace) override;
  void AddRectsToRegion(const PDE_FloatRectArray& rects, void* pRegion) override;
  FX_RECT& GetPageDeviceRect(FX_RECT& rect) override;
  IPDE_DocView* GetDocView() override;
  // The page's accessibility proxy (a CAccPageProxyObject), made with the
  // page view and disconnected when it goes.
  void* GetAccessibleProxy() override;

  // Ruler guides of the page, ascending: insertion keeps the order (after
  // equal values) and answers the index; a search answers the guide nearest
  // the value within half the distance between the bounds, or -1.
  int AddHorzGuide(float y) { return AddGuide(m_HorzGuides, y); }
  int AddVertGuide(float x) { return AddGuide(m_VertGuides, x); }
  void RemoveHorzGuide(int index) { RemoveGuide(m_HorzGuides, index); }
  void RemoveVertGuide(int index) { RemoveGuide(m_VertGuides, index); }
  int FindHorzGuide(float v, float a, float b) const { return FindGuide(m_HorzGuides, v, a, b); }
  int FindVertGuide(float v, float a, float b) const { return FindGuide(m_VertGuides, v, a, b); }
  void ClearGuides() {
    m_HorzGuides.clear();
    m_VertGuides.clear();
  }
  // The position at an index a find or add answered.
  float GetHorzGuide(int index) const { return m_HorzGuides[static_cast<size_t>(index)]; }
  float GetVertGuide(int index) const { return m_VertGuides[static_cast<size_t>(index)]; }
  const std::vector<float>& GetHorzGuides() const { return m_HorzGuides; }
  const std::vector<float>& GetVertGuides() const { return m_VertGuides; }
  static int AddGuide(std::vector<float>& guides, float value);
  static void RemoveGuide(std::vector<float>& guides, int index);
  static int FindGuide(const std::vector<float>& guides, float v, float a, float b);

 private:
  IPDE_PEPage* m_pPage;
  IPE_ViewPageSite* m_pSite;
  CAccPageProxyObject* m_pAccProxy = nullptr;
  std::vector<float> m_HorzGuides;
  std::vector<float> m_VertGuides;
};
