#pragma once

// The view of one page inside a document view's page viewer: the display
// matrix and the conversions between page space (points, y up) and device
// space (viewer-window client pixels, y down; points rounded by adding 0.5
// and truncating), visibility, hit testing, destinations and highlight
// overlays. Page views belong to their pages and are listed by the document
// view that shows them.

#include "api/CReader_Annot.h"
#include "api/pde_types.h"
#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_OCContext;
class CReader_Annot;

// A destination as a page view reports the part of its page it shows.
struct PDE_DestInfo {
  int nFitType = 0;
  CFX_ArrayTemplate<float> params;
};

using PDE_FloatRectArray = CFX_ArrayTemplate<CFX_FloatRect>;

// A page view takes part in selections of ruler guide lines under the data
// type "GuidesLine".
class IPDE_PageView : public CDataType {
 public:
  ~IPDE_PageView() override = default;
  CFX_ByteString GetDataType() override { return "GuidesLine"; }
  virtual IPDE_PEPage* GetPage() { return nullptr; }
  // 0 (matrix untouched) without page item, viewer or engine page.
  virtual int GetDisplayMatrix(CFX_Matrix& matrix) { (void)matrix; return 0; }
  virtual void ClientToScreen(int x, int y, int& outX, int& outY) { (void)x; (void)y; (void)outX; (void)outY; }
  virtual void ScreenToClient(int x, int y, int& outX, int& outY) { (void)x; (void)y; (void)outX; (void)outY; }
  virtual void DeviceRectToPage(int left, int top, int right, int bottom, CFX_FloatRect& rect) { (void)left; (void)top; (void)right; (void)bottom; (void)rect; }
  virtual void DevicePointToPage(int x, int y, float& outX, float& outY) { (void)x; (void)y; (void)outX; (void)outY; }
  virtual void PageRectToDevice(float left, float right, float bottom, float top, FX_RECT& rect) { (void)left; (void)right; (void)bottom; (void)top; (void)rect; }
  virtual void PagePointToDevice(float x, float y, int& outX, int& outY) { (void)x; (void)y; (void)outX; (void)outY; }
  virtual int IsVisible() { return 0; }
  virtual FX_RECT& GetPageRect(FX_RECT& rect) { rect = FX_RECT(); return rect; }
  virtual int GetPageHeight() { return 0; }
  virtual int GetPageWidth() { return 0; }
  virtual CFX_FloatRect& GetVisiblePageRect(CFX_FloatRect& rect) { rect = CFX_FloatRect(); return rect; }
  virtual float GetZoomScale() { return 0.0f; }
  // The annotation under a device point (of the subtype when one is given).
  virtual CReader_Annot* GetAnnotAtPoint(int x, int y, const char* subtype) { (void)x; (void)y; (void)subtype; return nullptr; }
  virtual int GetCharRectAtPoint(int x, int y, CFX_FloatRect& rect) { (void)x; (void)y; (void)rect; return 0; }
  // The viewer window; null without viewer.
  virtual HWND GetWindowHandle() { return nullptr; }
  virtual int GotoDest(int nFitType, const CFX_ArrayTemplate<float>* pParams) { (void)nFitType; (void)pParams; return 0; }
  virtual void UpdateAnnot(CReader_Annot* pAnnot, int nFlag) { (void)pAnnot; (void)nFlag; }
  virtual void GetCurrentDest(PDE_DestInfo& dest) { (void)dest; }
  virtual void SetRenderContext(void* pOptions, float scale, void* pRecord, CPDF_OCContext* pOCContext) { (void)pOptions; (void)scale; (void)pRecord; (void)pOCContext; }
  virtual void DrawRegion(HDC hDC, void* pRegion, int bDraw, int bReplace) { (void)hDC; (void)pRegion; (void)bDraw; (void)bReplace; }
  // Highlight overlay of page-space rectangles: bDraw 1 shows, 0 erases.
  virtual void DrawHighlightRects(HDC hDC, const PDE_FloatRectArray& rects, int bDraw, int bReplace) { (void)hDC; (void)rects; (void)bDraw; (void)bReplace; }
  virtual void AddRectsToRegion(const PDE_FloatRectArray& rects, void* pRegion) { (void)rects; (void)pRegion; }
  virtual FX_RECT& GetPageDeviceRect(FX_RECT& rect) { rect = FX_RECT(); return rect; }
  virtual void* GetInputMethod() { return nullptr; }
  virtual void* GetAccessibleProxy() { return nullptr; }
  virtual IPDE_DocView* GetDocView() { return nullptr; }
};
