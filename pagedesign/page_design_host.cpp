/*
 * Connects page-design code to its host: localised texts, message boxes, the folder picker and the
 * large-file question all go through services looked up at call time. When such a service is
 * absent, each routine falls back to a fixed result instead of failing. Profile checking adds its
 * own step, turning the outcome of a content check into a message and a combo box update.
 */
#include "pagedesign/page_design_host.h"

#include <QComboBox>

#include "api/IGlobalWnd.h"
#include "api/IPDE_App.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "pagedesign/format/page_design_utils.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_functions.h"
#include "platform/win_window_types.h"

namespace {

constexpr UINT kSourceMissingText = 4003;

}  // namespace

CFX_WideString LoadPageDesignText(IPDE_App* pApp, UINT id) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", id);
  return text;
}

CFX_WideString LoadPageDesignText(const CPDE_PageDesignModule* pModule, UINT id) {
  return LoadPageDesignText(pModule ? pModule->GetApp() : nullptr, id);
}

BOOL CheckProfileFile(CPDE_PageDesignModule* pModule, QComboBox* pCombo, int item,
                      const CFX_WideString& path, const std::vector<std::string>& keys) {
  const CFX_ByteString utf8 = path.UTF8Encode();
  const PDE_ProfileCheck result =
      CheckProfileFileContent(std::string(utf8.c_str(), utf8.GetLength()), keys);
  // Only a missing file alters the combo box; a profile refused for another reason keeps its entry
  // and just yields FALSE.
  if (result == PDE_ProfileCheck::Missing) {
    if (CPDE_PD_UIMgr* pMgr = pModule ? pModule->GetUIMgr() : nullptr)
      pMgr->ShowMessage(pModule->LoadText(kSourceMissingText), MB_ICONINFORMATION);
    if (pCombo) {
      pCombo->removeItem(item);
      pCombo->setCurrentIndex(0);
    }
    return FALSE;
  }
  return result == PDE_ProfileCheck::Usable ? TRUE : FALSE;
}

int BrowseForFolder(const CFX_WideString& title, CFX_WideString* path, HWND hOwner) {
  platform::IModalService* pService = platform::GetModalService();
  if (!pService || !path) return 0;
  // The picker fills a local, so a cancelled choice cannot disturb the caller's path.
  CFX_WideString folder;
  if (!pService->BrowseForFolder(platform::WidgetFromWindow(hOwner), title, CFX_WideString(), &folder))
    return 0;
  *path = folder;
  return 1;
}

int CheckLargeFile(CPDE_PageDesignModule* pModule, CPDF_Document* pDoc, const CFX_WideString& path,
                   int bAsk, int* pAnswer, int bKeepChoice, int* pChoice, int nPageLimit,
                   int nSizeLimitMB) {
  IGlobalWnd* pShared = pModule ? GetGlobalWnd(pModule->GetApp()) : nullptr;
  // On this early return neither pAnswer nor pChoice is written, so callers need to initialise
  // them.
  if (!pShared) return 1;
  return pShared->ConfirmLargeFile(pDoc, path, bAsk, pAnswer, bKeepChoice, pChoice, nPageLimit,
                                   nSizeLimitMB);
}
