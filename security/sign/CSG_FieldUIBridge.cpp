/*
 * Passes requests from the signature widget handlers on to the module's user interface manager, or
 * to a signing controller for XFA widgets. Without a module or manager, requests are dropped and
 * the menus return 0.
 */
#include "security/sign/CSG_FieldUIBridge.h"

#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureC.h"
#include "security/sign/CSG_SignatureF.h"
#include "security/sign/CSG_UIMgr.h"

void CSG_FieldUIBridge::ValidateSignature(CSG_SignatureF* pField, IPDE_PageView*) {
  CSG_UIMgr* ui = m_pModule ? m_pModule->GetUIMgr() : nullptr;
  // The manager validates list entries, not placed fields, so the entry is looked up through the
  // field's owner; a field without one is not validated.
  CSG_SignatureField* entry = ui && pField ? SG_FindListEntry(pField->GetOwner(), pField) : nullptr;
  if (entry) ui->ValidateSignature(entry);
}

int CSG_FieldUIBridge::ShowFieldContextMenu(CSG_SignatureF* pField, const PDE_Point& screen, HWND hWnd, int bGoTo) {
  CSG_UIMgr* ui = m_pModule ? m_pModule->GetUIMgr() : nullptr;
  return ui && pField ? ui->ShowFieldContextMenu(pField, screen.x, screen.y, hWnd, bGoTo) : 0;
}

int CSG_FieldUIBridge::ShowXFAFieldContextMenu(CReader_Annot* pAnnot, const PDE_Point& screen, HWND hWnd, int bGoTo) {
  CSG_UIMgr* ui = m_pModule ? m_pModule->GetUIMgr() : nullptr;
  return ui ? ui->ShowXFAFieldContextMenu(pAnnot, screen.x, screen.y, hWnd, bGoTo) : 0;
}

void CSG_FieldUIBridge::SignFromXFAWidget(CReader_Annot* pAnnot, IPDE_PageView* pPageView) {
  if (!m_pModule) return;
  // The controller lives only for this one call.
  CSG_SignatureC controller(m_pModule);
  controller.SetWorkflowType(0);
  controller.SignFromXFAWidget(pAnnot, pPageView);
}
