/*
 * Connects the page design commands to the host application and gives them its texts, fonts, units
 * and stored flags. CreatePageDesignModule builds the module, initializes it and has it create its
 * command manager; the module is handed out only if that works. The task pane buttons are added
 * later through that manager. Without a host, the font, unit and flag getters fall back to an
 * empty string, 1 and FALSE.
 */
#include "pagedesign/CPDE_PageDesignModule.h"

#include "api/IPDE_App.h"
#include "api/IPDE_SysFont.h"
#include "api/IPDE_Toolbar.h"
#include "api/IReader_RegistryManager.h"
#include "pagedesign/CPDE_PD_UIMgr.h"
#include "pagedesign/page_design_host.h"

namespace {

constexpr const FX_WCHAR kSettingsSection[] = u"Page Design";

}  // namespace

CPDE_PageDesignModule::CPDE_PageDesignModule(IPDE_App* pApp) : m_pApp(pApp) {}

// Defined here, where CPDE_PD_UIMgr is a complete type, because destroying the module also
// destroys its manager.
CPDE_PageDesignModule::~CPDE_PageDesignModule() = default;

int CPDE_PageDesignModule::Initialize(HINSTANCE, IPDE_App* pApp) {
  // GIF frames come from the engine's codec: nothing to start here.
  m_pApp = pApp;
  return 1;
}

// The module has to come from new, and the caller's pointer is invalid after this call.
void CPDE_PageDesignModule::Release() { delete this; }

void CPDE_PageDesignModule::LoadToolPaneButtons() {
  if (m_pUIMgr) m_pUIMgr->RegisterTaskPaneItems();
}

BOOL CPDE_PageDesignModule::CreateUIMgr() {
  // A second call keeps the existing manager, so the preview class and event handler are not
  // registered twice.
  if (m_pUIMgr) return TRUE;
  auto pMgr = std::make_unique<CPDE_PD_UIMgr>(this);
  // The manager is stored only after Init succeeds; a failed one is destroyed on return.
  if (!pMgr->Init()) return FALSE;
  m_pUIMgr = std::move(pMgr);
  return TRUE;
}

IPDE_Toolbar* CPDE_PageDesignModule::GetToolbarService() const {
  // The leading :: selects the free function; without it the name would find this member, which
  // takes no argument.
  return m_pApp ? ::GetToolbarService(m_pApp) : nullptr;
}

CFX_WideString CPDE_PageDesignModule::LoadText(UINT id) const { return LoadPageDesignText(m_pApp, id); }

CFX_WideString CPDE_PageDesignModule::GetDefaultFontName() {
  CFX_WideString name;
  if (m_pApp) m_pApp->GetDefaultFontName(name);
  return name;
}

int CPDE_PageDesignModule::GetUnitType() { return m_pApp ? m_pApp->GetUnitType() : 1; }

CFX_WideString CPDE_PageDesignModule::FindFaceName(const CFX_WideString& name) {
  IPDE_Toolbar* pToolbar = GetToolbarService();
  IPDE_SysFont* pFonts = pToolbar ? pToolbar->GetSysFont() : nullptr;
  return pFonts ? pFonts->FindFaceName(name) : CFX_WideString();
}

CFX_WideString CPDE_PageDesignModule::GetLocalizedName(const CFX_WideString& face) {
  IPDE_Toolbar* pToolbar = GetToolbarService();
  IPDE_SysFont* pFonts = pToolbar ? pToolbar->GetSysFont() : nullptr;
  return pFonts ? pFonts->GetLocalizedName(face) : CFX_WideString();
}

// A missing store and a missing entry both read as FALSE, so the previews are shown until a flag
// is set.
BOOL CPDE_PageDesignModule::ReadFlag(const FX_WCHAR* name) const {
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  return pStore && pStore->GetInt(kSettingsSection, name, 0) != 0 ? TRUE : FALSE;
}

void CPDE_PageDesignModule::WriteFlag(const FX_WCHAR* name, BOOL value) {
  if (IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr)
    pStore->WriteInt(kSettingsSection, name, value ? 1 : 0);
}

// The getter and setter of each pair must use the same entry name; changing it would lose the
// stored choice.
BOOL CPDE_PageDesignModule::IsHeaderFooterPreviewHidden() const {
  return ReadFlag(u"DallowHdrSettingsDlg");
}
void CPDE_PageDesignModule::SetHeaderFooterPreviewHidden(BOOL bHidden) {
  WriteFlag(u"DallowHdrSettingsDlg", bHidden);
}
BOOL CPDE_PageDesignModule::IsWatermarkPreviewHidden() const {
  return ReadFlag(u"DallowWMKSettingsDlg");
}
void CPDE_PageDesignModule::SetWatermarkPreviewHidden(BOOL bHidden) {
  WriteFlag(u"DallowWMKSettingsDlg", bHidden);
}
BOOL CPDE_PageDesignModule::IsBackgroundPreviewHidden() const {
  return ReadFlag(u"DallowBKGSettingsDlg");
}
void CPDE_PageDesignModule::SetBackgroundPreviewHidden(BOOL bHidden) {
  WriteFlag(u"DallowBKGSettingsDlg", bHidden);
}

IPDE_Module* CreatePageDesignModule(HINSTANCE hInstance, IPDE_App* pApp) {
  if (pApp) {
    // A module the host already knows is returned as it is, so repeated calls do not create
    // another.
    if (IPDE_Module* pExisting = pApp->GetModuleByName("PageDesign")) return pExisting;
  }
  auto* pModule = new CPDE_PageDesignModule(pApp);
  pModule->Initialize(hInstance, pApp);
  // Without its manager the module could run no commands, so it is deleted and the caller gets
  // null.
  if (!pModule->CreateUIMgr()) {
    delete pModule;
    return nullptr;
  }
  return pModule;
}
