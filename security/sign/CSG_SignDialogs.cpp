/*
 * Opens the modal windows of signing through one replaceable object and reduces their results to
 * what the callers need. GetSignDialogs returns the installed set or, without one, a built-in set
 * made on first use; each Run method then builds its dialog on the stack, sets it up and blocks in
 * DoModal. The two password helpers compare a typed password with the stored one and overwrite
 * both.
 */
#include "security/sign/CSG_SignDialogs.h"

#include <algorithm>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "security/ids/CSG_CertStore.h"
#include "platform/ui/window_functions.h"
#include "security/sign/CPDE_SignPromptDlg.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SigCheckStatusDlg.h"
#include "security/sign/CSG_SigPropDlg.h"
#include "security/sign/CSG_SignDocDlg.h"

namespace {

QWidget* MainWidget(IPDE_App* pApp) { return pApp ? platform::WidgetFromWindow(pApp->GetMainHWnd()) : nullptr; }

// Not owned: whoever installs a set must keep it alive until it is replaced or reset to null.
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
  CPDE_SignPromptDlg dialog(pApp, MainWidget(pApp));
  if (textId && pApp) {
    CFX_WideString text;
    pApp->LoadLangString(text, "Quillon", textId);
    dialog.SetPromptText(text);
  }
  // Any result other than IDCANCEL counts as consent; the Sign Document dialog below accepts only
  // IDOK.
  return dialog.DoModal() == IDCANCEL ? IDCANCEL : IDOK;
}

int ISG_SignDialogs::RunSignDocDialog(CSG_Module* pModule, SignDocRequest* pRequest, const SG_SignDocDialogArgs& args) {
  IPDE_App* pApp = pModule ? pModule->GetApp() : nullptr;
  QWidget* pParent = args.parent ? platform::WidgetFromWindow(args.parent) : MainWidget(pApp);
  CSG_SignDocDlg dialog(pRequest, args.mode, pModule, pParent);
  // Both settings must precede DoModal, because the dialog uses them while it initialises.
  if (args.hideLock) dialog.HideLockOption(1);
  if (args.hasFieldFont) dialog.SetFieldFont(args.fieldFont, args.fieldColor);
  return dialog.DoModal() == IDOK ? IDOK : IDCANCEL;
}

void ISG_SignDialogs::RunSigCheckStatus(CSG_Module* pModule, CSG_SignatureField* pField, HWND parent) {
  CSG_SigCheckStatusDlg dialog(pField, pModule, platform::WidgetFromWindow(parent));
  dialog.DoModal();
}

void ISG_SignDialogs::RunSigProperties(CSG_Module* pModule, CSG_SignatureField* pField, HWND parent) {
  CSG_SigPropDlg dialog(pField, pModule, platform::WidgetFromWindow(parent));
  dialog.DoModal();
}

void SG_WipeText(CFX_WideString* pText) {
  if (!pText || pText->IsEmpty()) return;
  const int n = pText->GetLength();
  char16_t* p = pText->GetBuffer(n);
  // Writes through a volatile pointer may not be dropped by the optimiser, as plain writes to text
  // about to be discarded could be.
  volatile char16_t* v = p;
  for (int i = 0; i < n; ++i) v[i] = 0;
  pText->ReleaseBuffer(0);
  pText->Empty();
}

int SG_CheckIdFilePassword(IPDE_App* pApp, platform::PCCERT_CONTEXT pCert, CFX_WideString* pTyped) {
  CFX_WideString file, stored;
  int result = -1;
  // The comparison has to come before the wiping below, which empties both texts. A null `pTyped`
  // counts as a wrong password.
  if (FindSignDigitalIdFile(pApp, pCert, file, stored)) result = pTyped && *pTyped == stored ? 1 : 0;
  SG_WipeText(&stored);
  SG_WipeText(pTyped);
  return result;
}
