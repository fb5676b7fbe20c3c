#pragma once

// Document and page-organisation events of the annotation framework: the
// Properties box follows document activation and selection changes, the
// drag outline is drawn over each paint, a closing document leaves the
// paste memory, and a page-box change empties the annotation selection.

#include "api/IReader_DocEventHandler.h"
#include "api/IReader_POEventHandler.h"

class CPDE_AnnotHandlerMgr;

class CPDE_AnnotDocEventHandler : public IReader_DocEventHandler, public IReader_POEventHandler {
 public:
  CPDE_AnnotDocEventHandler(IPDE_App* pApp, CPDE_AnnotHandlerMgr* pMgr) : m_pApp(pApp), m_pMgr(pMgr) {}

  void OnDocWillClose(IPDE_PEDocument* pDoc) override;
  void OnDocActivate(IPDE_PEDocument* pDoc) override;
  void OnDocDeactivate(IPDE_PEDocument* pDoc) override;
  void OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) override;
  void OnDocViewDestroy(IPDE_DocView* pDocView) override { (void)pDocView; }
  void OnSelectedAnnotsChanged() override;
  void OnWillChangePageBox(IPDE_PEDocument* pDoc, int nPage, const CFX_FloatRect* pMediaBox,
                           const CFX_FloatRect* pCropBox) override;

 private:
  void RefreshPropertyBox();

  IPDE_App* m_pApp;
  CPDE_AnnotHandlerMgr* m_pMgr;
};
