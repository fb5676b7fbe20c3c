#pragma once

// The signature widget handlers' calls into the signature user interface:
// validation of a clicked signed field and the field's context menu. XFA
// widgets have no menu or signing path there yet: those calls do nothing.

#include "security/sign/CSG_Filler.h"

class CSG_Module;

class CSG_FieldUIBridge : public ISG_FieldUI {
 public:
  explicit CSG_FieldUIBridge(CSG_Module* pModule) : m_pModule(pModule) {}
  void ValidateSignature(CSG_SignatureF* pField, IPDE_PageView* pPageView) override;
  int ShowFieldContextMenu(CSG_SignatureF* pField, const PDE_Point& screen, HWND hWnd, int bGoTo) override;
  int ShowXFAFieldContextMenu(CReader_Annot*, const PDE_Point&, HWND, int) override { return 0; }
  void SignFromXFAWidget(CReader_Annot*, IPDE_PageView*) override {}

 private:
  CSG_Module* m_pModule;
};
