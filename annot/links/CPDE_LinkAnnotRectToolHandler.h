#pragma once

// The tool "Rectangle Link Tool": a drag (or a double click, 100 x 30
// pixels) on a page creates a link with default properties and opens the
// create-link dialog; the page-view choice hands over to the shared
// go-to-page dialog, whose answer gives the link its GoTo, GoToR or GoToE
// action and records "Create Link".

#include <cstdint>

#include "api/IGlobalWnd.h"
#include "api/IPDE_Tool.h"
#include "engine/graphics/CFX_FloatRect.h"

class CReader_Annot;
class IPDE_App;
class IPDE_PEDocument;

class CPDE_LinkAnnotRectToolHandler : public IPDE_Tool, public IGW_GotoPageView_Notify {
 public:
  // What the destination step hands to the go-to-page dialog and gets back.
  struct CallerRecord {
    IPDE_PEDocument* pDoc = nullptr;
    IPDE_PageView* pPageView = nullptr;
    CReader_Annot* pLink = nullptr;
  };

  explicit CPDE_LinkAnnotRectToolHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  CFX_ByteString& GetName(CFX_ByteString& name) override { return name = "Rectangle Link Tool"; }
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  int OnKeyDown(UINT, UINT) override { return m_bCapturing; }
  int OnChar(UINT nChar, UINT nFlags) override;
  int IsEnabled() override;
  int IsCapturing() override { return m_bCapturing; }
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonDblClk(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseWheel(IPDE_PageView*, UINT, short, const PDE_Point&) override { return m_bCapturing; }
  IPDE_SelectionHandler* GetToolSelectionHandler() override;
  IReader_MousePtHandler* GetMousePtHandlerMgr() override;

  void OnSetDestination(int bSet, uint32_t callerValue, IPDE_PEDocument* pDoc, IPDE_PageView* pPageView,
                        const PDE_DestInfo& dest) override;

  // Creates a link over the device rectangle and runs the dialog step.
  void CreateLinkFromRect(IPDE_PageView* pPageView, const FX_RECT& rect);
  // One create-link dialog step: 0 page view (the destination step has
  // started), 1 named position, 2 file, 3 web link, 4 Actions page, -1
  // cancelled (the link is gone).
  int RunCreateLinkDialog(IPDE_PEDocument* pDoc, IPDE_PageView* pPageView, CReader_Annot* pLink);
  // Records "Create Link" for the link.
  void RecordCreation(IPDE_PEDocument* pDoc, CReader_Annot* pLink);

  const FX_RECT& GetDragRect() const { return m_Rect; }

 private:
  // Resets the documents' annotation selection (and repaints on leaving).
  void ResetDocuments(bool bRepaint);
  void StartDestinationStep(const CallerRecord& record);

  IPDE_App* m_pApp;
  int m_bCapturing = 0;
  int m_bDragging = 0;
  PDE_Point m_Start;
  IPDE_PageView* m_pPageView = nullptr;
  FX_RECT m_Rect;
};
