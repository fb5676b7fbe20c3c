#pragma once

// The signature module's service in the host's one service slot
// (IPDE_App::SetSignatureService). The slot held the forms module's
// field-creation service before the module loaded; the signature service
// keeps that object and answers field creation by forwarding to it, so a
// document's addField keeps working. Page insertion's merge questions get
// the answers of no signature service (a merge leaves signatures to the page
// organizer).

#include "api/IPDE_FieldCreationService.h"
#include "api/IPDE_SignatureService.h"

class IPDE_App;

class CSG_SignatureService : public IPDE_SignatureService, public IPDE_FieldCreationService {
 public:
  // Takes the slot, keeping what was in it.
  void Install(IPDE_App* pApp);
  // Gives the slot back when it still holds this service: to what stood
  // there before, or empty (at teardown, when modules go in any order and
  // the earlier service may be gone already).
  void Uninstall(bool bRestorePrevious = true);
  IPDE_ServiceBase* GetPrevious() const { return m_pPrevious; }

  int CreateField(IPDE_PEDocument* pDoc, int nPageIndex, float left, float right, float bottom, float top,
                  int nFieldType, int nRotation, const CFX_WideString& name, int nFlag) override;

 private:
  IPDE_App* m_pApp = nullptr;
  IPDE_ServiceBase* m_pPrevious = nullptr;
};
