#pragma once

// Page events of the annotation framework: every annotation of a page that
// opens, closes, shows or hides is handed to the handler manager.

#include "api/IReader_PageEventHandler.h"

class CPDE_AnnotHandlerMgr;

class CPDE_AnnotPageEventHandler : public IReader_PageEventHandler {
 public:
  CPDE_AnnotPageEventHandler(IPDE_App* pApp, CPDE_AnnotHandlerMgr* pMgr) : m_pApp(pApp), m_pMgr(pMgr) {}

  void OnPageOpened(IPDE_PageView* pPageView) override;
  void OnPageWillClose(IPDE_PageView* pPageView) override;
  void OnPageVisible(IPDE_PageView* pPageView) override;
  void OnPageInvisible(IPDE_PageView* pPageView) override;

 private:
  template <typename Call>
  void ForEachAnnot(IPDE_PageView* pPageView, Call call);

  IPDE_App* m_pApp;
  CPDE_AnnotHandlerMgr* m_pMgr;
};
