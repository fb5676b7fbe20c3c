#pragma once

// The "Select Text" tool: forwards mouse and key input on the pages to the
// document's text-select tool (the document of the page view at hand, or
// the active document), tells a selection companion stored in the host
// about finished selections, and clears the selection when another tool
// takes over.

#include <memory>

#include "api/IPDE_Tool.h"

class CPDE_TextSelSelectionHandler;
class IReader_TextSelectTool;
class IPDE_SelectionCompanion;

class CPDE_TextSelToolHandler : public IPDE_Tool {
 public:
  CPDE_TextSelToolHandler();
  ~CPDE_TextSelToolHandler() override;

  // IPDE_Tool:
  void OnRegister(IPDE_App* pApp) override;
  void OnUnregister() override;
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int OnKeyDown(UINT nKey, UINT nFlags) override;
  int OnKeyUp(UINT nKey, UINT nFlags) override { (void)nKey; (void)nFlags; return 0; }
  int OnChar(UINT nChar, UINT nFlags) override { (void)nChar; (void)nFlags; return 0; }
  void OnMouseLeave(IPDE_PageView* pPageView) override { (void)pPageView; }
  int IsEnabled() override;
  int IsCapturing() override { return m_bCapturing; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  // 1 (swallowed) while a drag selection runs; else the view scrolls.
  int OnMouseWheel(IPDE_PageView* pPageView, UINT nFlags, short zDelta, const PDE_Point& point) override;
  int OnMouseHover(IPDE_PageView* pPageView, const PDE_Point& point) override {
    (void)pPageView; (void)point;
    return 1;
  }
  // The selection is drawn by the document-event handler.
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override {
    (void)pPageView; (void)pDevice; (void)pMatrix;
    return 1;
  }
  IPDE_SelectionHandler* GetToolSelectionHandler() override;

  IPDE_App* GetApp() const { return m_pApp; }
  CPDE_TextSelSelectionHandler* GetSelectionHandler() const { return m_pSelection.get(); }

  // The drag direction from the press point to the release point: 1 up and
  // right, 2 down and left, 3 up and left, 0 otherwise.
  static int DragDirection(int pressX, int pressY, int x, int y);
  // The text-select tool of a page view's document.
  static IReader_TextSelectTool* TextToolOf(IPDE_PageView* pPageView);

 private:
  IReader_TextSelectTool* ActiveTextTool() const;
  // The active document view's current page view.
  IPDE_PageView* CurrentPageView() const;
  IPDE_SelectionCompanion* Companion() const;
  void DismissCompanion();

  IPDE_App* m_pApp = nullptr;
  void* m_pExtra = nullptr;
  std::unique_ptr<CPDE_TextSelSelectionHandler> m_pSelection;
  int m_bCapturing = 0;
  int m_nPressX = 0;
  int m_nPressY = 0;
};
