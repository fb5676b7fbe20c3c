#include "security/sign/CSG_SignDialogs.h"

#include <algorithm>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "security/ids/CSG_CertStore.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/SignDocRequest.h"

namespace {

constexpr UINT kSignPromptText = 2858;

ISG_SignDialogs* g_pDialogs = nullptr;

ISG_SignDialogs* ProgramDialogs() {
  static ISG_SignDialogs dialogs;
  return &dialogs;
}

}  // namespace

ISG_SignDialogs* GetSignDialogs() { return g_pDialogs ? g_pDialogs : ProgramDialogs(); }
void SetSignDialogs(ISG_SignDialogs* pDialogs) { g_pDialogs = pDialogs; }

int ISG_SignDialogs::RunSignPrompt(CSG_Module* pModule, UINT textId) {
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUIMgr) return IDCANCEL;
  CFX_WideString text;
  pApp->LoadLangString(text, "Quillon", textId ? textId : kSignPromptText);
  if (text.IsEmpty())
    text = u"To begin signing, choose the 'Drag New Signature Rectangle' button, and then drag out the area where you "
           u"would like your signature to appear.";
  return pUIMgr->ShowMessageBox(text.c_str(), MB_OKCANCEL | MB_ICONINFORMATION, CFX_WideString(), nullptr, 0,
                                nullptr) == IDCANCEL
             ? IDCANCEL
             : IDOK;
}

int ISG_SignDialogs::RunSignDocDialog(CSG_Module*, SignDocRequest*, const SG_SignDocDialogArgs&) { return IDCANCEL; }

void ISG_SignDialogs::RunSigCheckStatus(CSG_Module*, CSG_SignatureField*, HWND) {}

void ISG_SignDialogs::RunSigProperties(CSG_Module*, CSG_SignatureField*, HWND) {}

void SG_WipeText(CFX_WideString* pText) {
  if (!pText || pText->IsEmpty()) return;
  const int n = pText->GetLength();
  char16_t* p = pText->GetBuffer(n);
  volatile char16_t* v = p;
  for (int i = 0; i < n; ++i) v[i] = 0;
  pText->ReleaseBuffer(0);
  pText->Empty();
}

int SG_CheckIdFilePassword(IPDE_App* pApp, platform::PCCERT_CONTEXT pCert, CFX_WideString* pTyped) {
  CFX_WideString file, stored;
  int result = -1;
  if (FindSignDigitalIdFile(pApp, pCert, file, stored)) result = pTyped && *pTyped == stored ? 1 : 0;
  SG_WipeText(&stored);
  SG_WipeText(pTyped);
  return result;
}
