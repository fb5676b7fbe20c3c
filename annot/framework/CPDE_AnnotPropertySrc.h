#pragma once

// The Properties box's source of kind 0: the selected annotations of the
// active document, their selection keys, lock and read-only state and the
// box's caption.

#include "api/IPropertyBox.h"

class CPDE_AnnotHandlerMgr;

class CPDE_AnnotPropertySrc : public IRP_PropertySource {
 public:
  CPDE_AnnotPropertySrc(IPDE_App* pApp, CPDE_AnnotHandlerMgr* pMgr) : m_pApp(pApp), m_pMgr(pMgr) {}

  IPDE_PEDocument* GetDocument() override;
  int GetCount() override;
  void* GetAt(int index) override;
  int GetAll(std::vector<CFX_ByteString>& keys) override;
  int IsLocked() override;
  // 1 when some selected annotation may not be changed.
  int IsModifiable() override;
  int IsPageSupported(const CFX_ByteString& key) override;
  void GetTitle(CFX_WideString& title, const CFX_ByteString& key) override;
  int CanSetAsDefault() override;
  void SetAsDefault(int a, int b) override;

 private:
  IPDE_App* m_pApp;
  CPDE_AnnotHandlerMgr* m_pMgr;
};
