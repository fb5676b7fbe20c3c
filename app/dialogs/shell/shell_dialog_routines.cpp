/*
 * Thin helpers for dialogs that may have been given no host: each call that needs one falls back
 * to the program's own.
 */
#include "app/dialogs/shell/shell_dialog_routines.h"

#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/dialogs/common/cmdlg_routines.h"

namespace shelldlg {

IPDE_App* HostOr(IPDE_App* pApp) { return pApp ? pApp : GetHostApp(); }

CFX_WideString LoadText(IPDE_App* pApp, UINT nId) { return cmdlg::LoadText(HostOr(pApp), nId); }

CFX_WideString FormatText(const CFX_WideString& format, const CFX_WideString& value) {
  return cmdlg::ReplaceFirst(format, u"%s", value);
}

int ShowBox(IPDE_App* pApp, const CFX_WideString& text, UINT nStyle, QWidget* owner) {
  pApp = HostOr(pApp);
  // The program's host can be missing too; without a host or a manager nothing is shown and 0 is
  // returned.
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUIMgr) return 0;
  return pUIMgr->ShowMessageBox(text.c_str(), nStyle, CFX_WideString(), nullptr, 0,
                                cmdlg::HandleOf(owner));
}

}  // namespace shelldlg
