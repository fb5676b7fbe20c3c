/*
 * Answers the UI library's questions by asking the host, the UI manager or the current frame's
 * toolbar set anew at each call. The only state kept is the single instance, which Get makes on
 * demand; the answers are not cached. A missing host or manager is met with a neutral value such
 * as an empty string, null or 0, while WaitForViewWorker then returns 1.
 */
#include "app/ui/uimgr/CBCGUIInfo.h"

#include <memory>

#include "api/IPDE_App.h"
#include "api/IReader_FrameWnd.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_Theme.h"
#include "app/core/localisation.h"
#include "app/ui/toolbars/CPE_ToolBarBtnImpl.h"
#include "app/ui/toolbars/CPE_ToolBarImpl.h"
#include "app/ui/toolbars/CPE_ToolsUIMgr.h"
#include "app/ui/toolbars/toolbar_host.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/ResourceModule.h"

namespace {

std::unique_ptr<CBCGUIInfo>& Instance() {
  static std::unique_ptr<CBCGUIInfo> instance;
  return instance;
}

// The toolbar set of the frame that is current for the modules.
CPE_ToolsUIMgr* CurrentToolbarSet() {
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  return pUIMgr ? pUIMgr->GetToolsUIMgrOf(nullptr) : nullptr;
}

}  // namespace

void CBCGUIInfo::Create() {
  if (!Instance()) Instance() = std::make_unique<CBCGUIInfo>();
}

// Leaves the holder empty, so a later Get makes a new instance.
void CBCGUIInfo::Destroy() { Instance().reset(); }

CBCGUIInfo* CBCGUIInfo::Get() {
  Create();
  return Instance().get();
}

// Drop-down toolbars are passed over even when their control id matches. If two normal toolbars
// share an id, the one made last gives the name.
CFX_WideString CBCGUIInfo::GetToolbarName(int nControlId) {
  CPE_ToolsUIMgr* pSet = CurrentToolbarSet();
  if (!pSet) return CFX_WideString();
  for (int i = pSet->GetToolbarCount() - 1; i >= 0; --i) {
    CPE_ToolBarImpl* pToolbar = pSet->GetToolbarImpl(i);
    if (pToolbar->IsDropDown() || pToolbar->GetControlId() != nControlId) continue;
    return CFX_WideString::FromUTF8(pToolbar->GetName().c_str());
  }
  return CFX_WideString();
}

PDE_Accel* CBCGUIInfo::GetCommandAccelerator(PDE_Accel* pAccel, int nCmdId) {
  if (!pAccel) return pAccel;
  *pAccel = PDE_Accel();
  IPDE_App* pApp = ToolbarApp();
  IReader_FrameWnd* pMain = pApp ? FrameFromHWnd(pApp->GetMainHWnd()) : nullptr;
  PDE_Accel found;
  if (pMain && pMain->FindAccelerator(nCmdId, &found)) {
    pAccel->fVirt = found.fVirt;
    pAccel->key = found.key;
    // Set only on a match: after the reset above, a cmd of 0 is how GetAcceleratorText knows that
    // the command has no accelerator.
    pAccel->cmd = nCmdId;
  }
  return pAccel;
}

CFX_WideString CBCGUIInfo::GetAcceleratorText(int nCmdId) {
  PDE_Accel accel;
  GetCommandAccelerator(&accel, nCmdId);
  return accel.cmd ? AccelDisplayText(accel) : CFX_WideString();
}

// The answer is the reverse of the stored value: a missing or 0 setting gives 1, a stored 1 gives
// 0. Without a host, main window or registry the result is 0 as well, so 0 does not prove that the
// setting is on.
int CBCGUIInfo::IsTabbedToolbarSettingOff() {
  IPDE_App* pApp = ToolbarApp();
  if (!pApp || !pApp->GetMainHWnd() || !pApp->GetRegistryManager()) return 0;
  return pApp->GetRegistryManager()->GetInt(u"Windows\\Toolbars", u"TabbedToolbar", 0) == 0 ? 1 : 0;
}

int CBCGUIInfo::IsFullScreen() {
  IPDE_App* pApp = ToolbarApp();
  IReader_FrameWnd* pMain = pApp ? FrameFromHWnd(pApp->GetMainHWnd()) : nullptr;
  return pMain ? pMain->IsFullScreen() : 0;
}

HWND CBCGUIInfo::GetMainWindow() {
  IPDE_App* pApp = ToolbarApp();
  return pApp ? pApp->GetMainHWnd() : nullptr;
}

// Walks in creation order and hands over only the first match. A button found in "Format" or
// "Property" does not end the search, so the same command in a later toolbar still counts.
void CBCGUIInfo::OnToolbarButtonUp(int nCmdId) {
  CPE_ToolsUIMgr* pSet = CurrentToolbarSet();
  if (!pSet) return;
  for (int i = 0; i < pSet->GetToolbarCount(); ++i) {
    CPE_ToolBarImpl* pToolbar = pSet->GetToolbarImpl(i);
    if (pToolbar->GetName() == "Format" || pToolbar->GetName() == "Property") continue;
    if (CPE_ToolBarBtnImpl* pButton = pToolbar->FindButtonByCommandId(nCmdId)) {
      pSet->AddRecentTool(pButton);
      return;
    }
  }
}

int CBCGUIInfo::WaitForViewWorker() {
  // The view of the in-place frame while one is active, else the main
  // window's active view.
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  IPDE_App* pApp = ToolbarApp();
  IReader_FrameWnd* pFrame = nullptr;
  // The condition groups as (pApp && IsInPlaceActive) ? current : main, so without a host the main
  // frame is asked.
  if (pUIMgr) pFrame = pApp && pApp->IsInPlaceActive() ? pUIMgr->GetCurrentFrame() : pUIMgr->GetMainFrame();
  return pFrame ? pFrame->WaitForViewWorker() : 1;
}

int CBCGUIInfo::UseDefaultFontFace() {
  // The language layer has no languages with fonts of their own here.
  return 1;
}

int CBCGUIInfo::IsRTLLanguage() {
  IPDE_App* pApp = ToolbarApp();
  return pApp ? pApp->IsRTLLanguage() : 0;
}

int CBCGUIInfo::GetLanguageId() {
  IPDE_App* pApp = ToolbarApp();
  // Stays 0 when there is no host to fill it in.
  int nId = 0;
  if (pApp) pApp->GetLanguageIdTo(nId);
  return nId;
}

IReader_RecentFileList* CBCGUIInfo::GetRecentFileList() {
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  return pUIMgr ? pUIMgr->GetRecentFileList() : nullptr;
}

// The result is written to the caller's string and the same reference is returned, so the call can
// stand inside an expression. Without a host the language layer is asked directly.
CFX_WideString& CBCGUIInfo::LoadString(CFX_WideString& out, UINT nId) {
  IPDE_App* pApp = ToolbarApp();
  if (pApp)
    pApp->LoadAppLangString(out, "Quillon", nId);
  else
    out = LoadLangString("Quillon", nId);
  return out;
}

void CBCGUIInfo::ApplyDialogTheme(HWND hWnd) {
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  if (IReader_Theme* pTheme = pUIMgr ? pUIMgr->GetTheme() : nullptr) pTheme->ApplyTheme(hWnd);
}

void CBCGUIInfo::TranslateDialog(HWND hDialog, UINT nDialogId) {
  if (IPDE_App* pApp = ToolbarApp()) pApp->TranslateDialog(hDialog, "Quillon", nDialogId);
}

FX_HMODULE CBCGUIInfo::LoadModuleLibrary(const CFX_WideString& fileName, int nWhere) {
  IPDE_App* pApp = ToolbarApp();
  return pApp ? pApp->LoadModuleLibrary(fileName, nWhere) : nullptr;
}

int CBCGUIInfo::FreeModuleLibrary(FX_HMODULE hModule) {
  IPDE_App* pApp = ToolbarApp();
  return pApp ? pApp->FreeModuleLibrary(hModule) : 0;
}

QImage CBCGUIInfo::LoadPngBitmap(int nId) {
  // Tested before the cast, which would turn -1 into the large unsigned id 4294967295.
  if (nId <= 0) return QImage();
  const platform::ResourceModule* pModule = platform::ResourceModule::Find("Quillon");
  return pModule ? pModule->LoadImage(static_cast<UINT>(nId)) : QImage();
}

CFX_WideString& CBCGUIInfo::GetAppDataFolder(CFX_WideString& out) {
  // Emptied first, so without a host the caller gets an empty path and not the string's earlier
  // content.
  out.Empty();
  if (IPDE_App* pApp = ToolbarApp()) pApp->GetAppDataFolder(out);
  return out;
}

Qt::LayoutDirection CBCGUIInfo::GetLayoutDirection() {
  return IsRTLLanguage() ? Qt::RightToLeft : Qt::LeftToRight;
}
