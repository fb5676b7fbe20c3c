#pragma once

// The tool "Signature": the user drags out (or double-clicks) the rectangle
// of a new signature field on a page and the signing controller places and
// signs or certifies it. With the form designer's assist mode on, the tool
// proposes the box drawn on the page under the resting mouse (7 ms after
// the last move) and places the field there on a click. Its feedback is
// drawn in OnDraw, within the page view's own painting.

#include <memory>

#include "annot/framework/CPDE_AnnotFigureRecognition.h"
#include "api/IPDE_Tool.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "text/controls/CPWL_TimerHandler.h"

class CFX_DIBitmap;
class CSG_Module;
class IPDE_PlatformHandler;

// The pixels of a page bitmap at its device position for the recogniser.
class CSG_AssistToolColorSource : public CPDE_AnnotImageSrc {
 public:
  void SetSource(CFX_DIBitmap* pBitmap, int x, int y);
  RECT GetRect() override;
  DWORD GetColor(int x, int y) override;

 private:
  CFX_DIBitmap* m_pBitmap = nullptr;
  int m_nLeft = 0;
  int m_nTop = 0;
};

class CSG_ToolHandler : public IPDE_Tool, public CPWL_TimerHandler {
 public:
  static constexpr int kAssistDelayMs = 7;
  static constexpr int kMaxProposalArea = 40000;

  explicit CSG_ToolHandler(CSG_Module* pModule);
  ~CSG_ToolHandler() override;

  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Signature"; }
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int IsEnabled() override;
  int IsCapturing() override;
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView*, UINT, const PDE_Point&) override { return IsCapturing(); }
  int OnRButtonUp(IPDE_PageView*, UINT, const PDE_Point&) override { return IsCapturing(); }
  int OnRButtonDblClk(IPDE_PageView*, UINT, const PDE_Point&) override { return 0; }
  int OnMouseWheel(IPDE_PageView*, UINT, short, const PDE_Point&) override { return IsCapturing(); }
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

  void TimerProc() override;
  IPDE_PlatformHandler* GetSystemHandler() const override;

  // Set by the UI manager: 0 place and sign, 2 certify (-1 unusable).
  void SetMode(int mode) { m_nMode = mode; }
  int GetMode() const { return m_nMode; }
  void SetPreviousTool(IPDE_Tool* pTool) { m_pPreviousTool = pTool; }
  IPDE_Tool* GetPreviousTool() const { return m_pPreviousTool; }
  const FX_RECT* GetDragRect() const { return m_pDragRect.get(); }
  const FX_RECT& GetProposal() const { return m_Proposal; }

  // What placing does with the device rectangle (the signing controller;
  // tests replace it).
  using PlaceHook = void (*)(CSG_ToolHandler* pTool, IPDE_PageView* pPageView, const FX_RECT& rect);
  static void SetPlaceHook(PlaceHook hook);

 private:
  void Place(IPDE_PageView* pPageView);
  void CancelProposal();
  void SnapToGrid(IPDE_PageView* pPageView, PDE_Point* pStart, PDE_Point* pMoving);
  void ReturnToPreviousTool();
  int IsAssistOn();

  IPDE_Tool* m_pPreviousTool = nullptr;
  IPDE_PageView* m_pDragPageView = nullptr;
  std::unique_ptr<FX_RECT> m_pDragRect;
  std::unique_ptr<PDE_Point> m_pStart;
  int m_nMode = -1;
  CSG_Module* m_pModule;
  CSG_AssistToolColorSource m_ColorSource;
  CPDE_AnnotFigureRecognition m_Recognition;
  PDE_Point m_Hover;
  int m_nHoverState = 0;
  int m_bDragging = 0;
  FX_RECT m_Proposal;
  IPDE_PageView* m_pHoverPageView = nullptr;
  PDE_Point m_ButtonDown;
  int m_bPlacing = 0;  // the signing controller runs
};
