#pragma once

// The Properties box's notify of kind 0: its "&Locked" box locks or unlocks
// the selected annotations as one undo step "Lock".

#include "api/IPropertyBox.h"

class CPDE_AnnotHandlerMgr;

class CPDE_AnnotPropertyNotify : public IRP_PropertyNotify {
 public:
  CPDE_AnnotPropertyNotify(IPDE_App* pApp, IPropertyBox* pBox, CPDE_AnnotHandlerMgr* pMgr)
      : m_pApp(pApp), m_pBox(pBox), m_pMgr(pMgr) {}

  void OnLockChanged(int bLocked) override;

 private:
  IPDE_App* m_pApp;
  IPropertyBox* m_pBox;
  CPDE_AnnotHandlerMgr* m_pMgr;
};
