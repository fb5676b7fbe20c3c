/*
 * Creates the text-selection tool, registers it with the application and offers it through a menu
 * item and a tool-pane button. Both use the same three static callbacks, which get the tool back
 * from their user data and reach the application through it. Create has to come first, because
 * LoadUI and LoadToolPaneButtons do nothing without the tool.
 */
#include "app/dialogs/format/CPDE_TextSelModule.h"

#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/format/CPDE_TextSelAppEventHandler.h"
#include "app/dialogs/format/CPDE_TextSelToolHandler.h"

namespace {

constexpr const char* kName = "Select Text";
constexpr const FX_WCHAR* kTitle = u"Select Text";
constexpr uint8_t kShortcutKey = '6';

}  // namespace

IPDE_Module* CPDE_TextSelModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_TextSelModule();
  pModule->Initialize(hInstance, pApp);
  pModule->m_pTool = std::make_unique<CPDE_TextSelToolHandler>();
  if (pApp) {
    // The application gets a plain pointer while the module keeps ownership, so the tool lives
    // only as long as the module. The event handler below is not kept here; it deletes itself in
    // Release.
    pApp->RegisterTool(pModule->m_pTool.get());
    pApp->RegisterAppEventHandler(new CPDE_TextSelAppEventHandler(pApp));
  }
  return pModule;
}

// Defined here, where CPDE_TextSelToolHandler is a complete type, because the unique_ptr must be
// able to delete it.
CPDE_TextSelModule::~CPDE_TextSelModule() = default;

int CPDE_TextSelModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  (void)hInstance;
  m_pApp = pApp;
  return 1;
}

int CPDE_TextSelModule::IsToolEnabled(PDE_Value userData) {
  // The cast is valid only because the user data was made from a CPDE_TextSelToolHandler pointer;
  // one to a base class could differ in address.
  auto* pTool = reinterpret_cast<CPDE_TextSelToolHandler*>(userData);
  IPDE_App* pApp = pTool ? pTool->GetApp() : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  // Kind 1 is a dynamic XFA document, for which the tool is disabled, as it is when no document is
  // open.
  return pDoc && pDoc->GetDocumentKind() != 1 ? 1 : 0;
}

void CPDE_TextSelModule::ActivateTool(PDE_Value userData) {
  auto* pTool = reinterpret_cast<CPDE_TextSelToolHandler*>(userData);
  if (pTool && pTool->GetApp()) pTool->GetApp()->SetCurrentTool(pTool, 1, 0);
}

int CPDE_TextSelModule::IsToolCurrent(PDE_Value userData) {
  auto* pTool = reinterpret_cast<CPDE_TextSelToolHandler*>(userData);
  return pTool && pTool->GetApp() && pTool->GetApp()->GetCurrentTool() == pTool ? 1 : 0;
}

void CPDE_TextSelModule::LoadUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_MenuBar* pBar = pUIMgr ? pUIMgr->GetMenuBar() : nullptr;
  CReader_MenuItem* pTools = pBar ? pBar->FindItemByName("Tools", 0) : nullptr;
  CReader_Menu* pMenu = pTools ? pTools->GetSubMenu() : nullptr;
  const int nHand = pMenu ? pMenu->GetItemIndexByName("Hand") : -1;
  // An index of -1 stands for a missing menu as well as a missing "Hand" item; either way nothing
  // is created.
  if (nHand < 0 || !m_pTool) return;
  PDE_MenuItemInfo info;
  info.name = kName;
  info.title = kTitle;
  info.tooltip = kTitle;
  info.pBitmap = m_pApp->LoadCachedImage(nullptr, kMenuImage);
  CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0);
  if (!pItem) return;
  pItem->SetExecuteProc(&ActivateTool);
  pItem->SetEnableProc(&IsToolEnabled);
  pItem->SetCheckProc(&IsToolCurrent);
  pItem->SetUserData(reinterpret_cast<PDE_Value>(m_pTool.get()), nullptr);
  pItem->SetShortcut(0, 0, 1, kShortcutKey);
  // Right after "Hand".
  pMenu->InsertItem(pItem, nHand + 1, 1);
}

void CPDE_TextSelModule::LoadToolPaneButtons() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr || !m_pTool) return;
  PDE_ToolPaneButtonInfo info;
  info.name = kName;
  info.title = kTitle;
  info.pBitmap = m_pApp->LoadCachedImage(nullptr, kToolPaneImage);
  info.nOption = 0;
  info.userData = reinterpret_cast<PDE_Value>(m_pTool.get());
  info.execute = &ActivateTool;
  info.enabled = &IsToolEnabled;
  info.checked = &IsToolCurrent;
  pUIMgr->AddToolPaneButton(&info);
}
