#pragma once

// The selection kind "NoteSel": while it is the document's selection the
// host offers Copy, Cut, Delete and Select All and the keys count as
// handled; the commands themselves do nothing here. Releasing it drops the
// document's focus annotation.

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_SelectionHandler.h"

class CPDE_TextAnnotSelectionHandler : public IPDE_SelectionHandler {
 public:
  explicit CPDE_TextAnnotSelectionHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  CFX_ByteString& GetType(CFX_ByteString& type) override { return type = "NoteSel"; }
  int CanCopy(IPDE_PEDocument*, void*) override { return 1; }
  int DoCopy(IPDE_PEDocument*, void*) override { return 0; }
  int CanDelete(IPDE_PEDocument*, void*) override { return 1; }
  int DoDelete(IPDE_PEDocument*, void*) override { return 0; }
  int CanCut(IPDE_PEDocument*, void*) override { return 1; }
  int DoCut(IPDE_PEDocument*, void*) override { return 0; }
  int CanSelectAll(IPDE_PEDocument*, void*) override { return 1; }
  int DoSelectAll(IPDE_PEDocument*, void*) override { return 0; }
  int IsReserved10(IPDE_PEDocument*) override { return 0; }
  void ReleaseSelection(IPDE_PEDocument* pDoc, void* pSelection, int nFlag) override {
    (void)pSelection;
    (void)nFlag;
    if (pDoc)
      pDoc->KillFocusAnnot();
  }
  int OnKeyDown(IPDE_PEDocument*, void*, UINT, UINT) override { return 1; }
  int OnKeyUp(IPDE_PEDocument*, void*, UINT, UINT) override { return 1; }
  int OnChar(IPDE_PEDocument*, void*, UINT, UINT) override { return 1; }

  IPDE_App* GetApp() const { return m_pApp; }

 private:
  IPDE_App* m_pApp;
};
