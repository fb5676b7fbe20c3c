#pragma once

// The built-in hand tool ("Hand"), the application's default tool: dragging
// pans the document view, a click clears the selection, and in full screen a
// click shows the next page and a right press the previous one. Resting over
// text (with the "HandToolSelection" preference on) turns it into text
// selection through the document's text-selection tool until the pointer
// moves off the text.

#include "api/IPDE_Tool.h"
#include "api/IReader_DocEventHandler.h"

class CReader_HandToolHandler : public IPDE_Tool {
 public:
  // Cursors of the program's resources.
  static constexpr UINT kOpenHandCursor = 6660;
  static constexpr UINT kClosedHandCursor = 6658;
  static constexpr UINT kFullScreenHandCursor = 6661;
  static constexpr UINT kLinkCursor = 6663;
  static constexpr UINT kGuideCursor = 6659;
  // Timers of the viewer window.
  static constexpr UINT kNextPageTimer = 11;
  static constexpr UINT kPreviousPageTimer = 12;
  static constexpr UINT kHoverTimer = 15;
  static constexpr UINT kHoverDelay = 200;

  // The tool's document-event face, registered with the host beside the tool.
  class DocEventHandler : public IReader_DocEventHandler {
   public:
    explicit DocEventHandler(CReader_HandToolHandler* pTool) : m_pTool(pTool) {}
    void OnDocDeactivate(IPDE_PEDocument* pDoc) override;

   private:
    CReader_HandToolHandler* m_pTool;
  };

  CReader_HandToolHandler() = default;

  IReader_DocEventHandler* GetDocEventHandler() { return &m_DocEventHandler; }

  // IPDE_Tool:
  void OnRegister(IPDE_App* pApp) override { m_pApp = pApp; }
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int IsNavigationTool(PDE_Value a, PDE_Value b, PDE_Value c) override;
  int IsEnabled() override { return 1; }
  int IsCapturing() override { return m_bPanning || m_bSelecting ? 1 : 0; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta, const PDE_Point& point) override;
  int OnMouseHover(IPDE_PageView* pPageView, const PDE_Point& point) override;
  // Draws nothing over the page.
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override {
    (void)pPageView; (void)pDevice; (void)pMatrix;
    return 1;
  }
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

  int IsPanning() const { return m_bPanning; }
  int IsTextMode() const { return m_bTextMode; }
  PDE_Point GetLastDragPoint() const { return m_LastDrag; }

 private:
  // The open or closed hand, or the full-screen hand in full screen.
  void ShowHandCursor(HWND hWnd, int bClosed);

  IPDE_App* m_pApp = nullptr;
  DocEventHandler m_DocEventHandler{this};
  PDE_Point m_Press;
  PDE_Point m_LastDrag;
  int m_bPanning = 0;
  int m_bTextMode = 0;
  int m_bSelecting = 0;
};
