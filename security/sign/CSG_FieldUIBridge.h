#pragma once

// The signature widget handlers' calls into the signature user interface:
// validation of a clicked signed field and the field's context menu, and the
// menu and signing of an XFA widget without a field.

#include "security/sign/CSG_Filler.h"

class CSG_Module;

class CSG_FieldUIBridge : public ISG_FieldUI {
 public:
  explicit CSG_FieldUIBridge(CSG_Module* pModule) : m_pModule(pModule) {}
  void ValidateSignature(CSG_SignatureF* pField, IPDE_PageView* pPageView) override;
  int ShowFieldContextMenu(CSG_SignatureF* pField, const PDE_Point& screen, HWND hWnd, int bGoTo) override;
  int ShowXFAFieldContextMenu(CReader_Annot* pAnnot, const PDE_Point& screen, HWND hWnd, int bGoTo) override;
  void SignFromXFAWidget(CReader_Annot* pAnnot, IPDE_PageView* pPageView) override;

 private:
  CSG_Module* m_pModule;
};
