#pragma once

// The add-text tool "ContentAddTextObj" (selection type "Add Text"): a click
// where no paragraph is makes an empty paragraph at the point and opens it
// in a paragraph edit of the edit-text tool; a click on text edits that
// text as the edit-text tool does. After a paragraph was added, the next
// click outside it ends the edit and returns to the tool that was current
// before this one was chosen from the tool pane.

#include "contentedit/tools/CPDE_CE_EditToolHandler.h"

class CPDE_CE_AddTextToolHandler : public CPDE_CE_EditToolHandler {
 public:
  explicit CPDE_CE_AddTextToolHandler(IPDE_App* pApp) : CPDE_CE_EditToolHandler(pApp) {}
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  int OnLButtonDown(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnLButtonUp(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnMouseMove(IPDE_PageView* pPageView, UINT nFlags, const PDE_Point& point) override;
  int OnRButtonDown(IPDE_PageView*, UINT, const PDE_Point&) override { return 0; }
  int OnDraw(IPDE_PageView* pPageView, CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix) override;
  void OnDocumentActivated(IPDE_PEDocument* pDoc) override;
  int IsTextAdded() const { return m_bTextAdded; }

 protected:
  const char* SelectionType() const override { return "Add Text"; }
};
