/*
 * Fetches the security module's texts, shows them in message boxes and finds parent widgets for
 * its dialogs, with each function that takes the application accepting a null one.
 */
#include "security/protect/protect_texts.h"

#include <QApplication>

#include "api/IPDE_App.h"
#include "api/IReader_UIMgr.h"
#include "platform/ui/window_handles.h"

namespace protect {

CFX_WideString LoadText(IPDE_App* pApp, UINT nId) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", nId);
  return text;
}

int ShowText(IPDE_App* pApp, UINT nTextId, UINT nStyle, UINT nCaptionId) {
  IReader_UIMgr* pUI = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUI) return 0;
  const CFX_WideString caption = nCaptionId ? LoadText(pApp, nCaptionId) : CFX_WideString();
  // The temporary text lives until the call returns, so its c_str() stays valid throughout.
  return pUI->ShowMessageBox(LoadText(pApp, nTextId).c_str(), nStyle, caption, nullptr, 0, nullptr);
}

CFX_WideString DetachedCopy(const CFX_WideString& text) {
  return text.IsEmpty() ? CFX_WideString() : CFX_WideString(text.c_str(), text.GetLength());
}

QWidget* MainWidget(IPDE_App* pApp) { return pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr; }

QWidget* ForegroundWidget(IPDE_App* pApp) {
  // Qt answers null when none of this application's windows is active, hence the fallback.
  QWidget* active = QApplication::activeWindow();
  return active ? active : MainWidget(pApp);
}

}  // namespace protect
