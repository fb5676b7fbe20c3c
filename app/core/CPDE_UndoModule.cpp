/*
 * Creates the undo service, connects it to the application's events and puts its commands into the
 * Edit menu. Initialize must run before LoadUI, which needs the service and the application
 * pointer stored there. A menu callback starts from the item's user data, looks up the service and
 * the active document, and forwards the call to the service.
 */
#include "app/core/CPDE_UndoModule.h"

#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPDE_UndoImpl.h"

class CPDE_UndoModule::AppEvents : public IReader_AppEventHandler {
 public:
  void OnCreateUI() override {}
};

// Refreshes the menu titles on activation. It borrows the service, which the module declares
// before this handler and therefore destroys after it.
class CPDE_UndoModule::DocEvents : public IReader_DocEventHandler {
 public:
  explicit DocEvents(CPDE_UndoImpl* pUndo) : m_pUndo(pUndo) {}
  void OnDocActivate(IPDE_PEDocument* pDoc) override { m_pUndo->UpdateMenuTexts(pDoc); }

 private:
  CPDE_UndoImpl* m_pUndo;
};

namespace {

// The user data of the two menu items.
struct MenuItemData {
  // The application is kept rather than the service, which ServiceOf looks up anew on each call.
  IPDE_App* pApp;
};

IPDE_Undo* ServiceOf(PDE_Value data) {
  return GetUndo(reinterpret_cast<MenuItemData*>(data)->pApp);
}

IPDE_PEDocument* ActiveDocOf(PDE_Value data) {
  return reinterpret_cast<MenuItemData*>(data)->pApp->GetActiveDocument();
}

// Without a service or an active document the command does nothing; the enable callbacks below
// return 0 in the same cases.
void ExecuteUndo(PDE_Value data) {
  IPDE_Undo* pUndo = ServiceOf(data);
  if (IPDE_PEDocument* pDoc = pUndo ? ActiveDocOf(data) : nullptr)
    pUndo->Undo(pDoc);
}

void ExecuteRedo(PDE_Value data) {
  IPDE_Undo* pUndo = ServiceOf(data);
  if (IPDE_PEDocument* pDoc = pUndo ? ActiveDocOf(data) : nullptr)
    pUndo->Redo(pDoc);
}

int CanUndoActive(PDE_Value data) {
  IPDE_Undo* pUndo = ServiceOf(data);
  IPDE_PEDocument* pDoc = pUndo ? ActiveDocOf(data) : nullptr;
  return pDoc ? pUndo->CanUndo(pDoc) : 0;
}

int CanRedoActive(PDE_Value data) {
  IPDE_Undo* pUndo = ServiceOf(data);
  IPDE_PEDocument* pDoc = pUndo ? ActiveDocOf(data) : nullptr;
  return pDoc ? pUndo->CanRedo(pDoc) : 0;
}

// Must name the type that LoadUI allocates, since the value carries only the address.
void FreeMenuItemData(PDE_Value data) { delete reinterpret_cast<MenuItemData*>(data); }

// Both commands use this key; Redo differs by the shift argument.
constexpr uint8_t kKeyZ = 'Z';

}  // namespace

CPDE_UndoModule::CPDE_UndoModule() = default;

// The application holds plain pointers to the handlers, so they are unregistered before the
// members that own them are destroyed.
CPDE_UndoModule::~CPDE_UndoModule() {
  if (m_pApp) {
    m_pApp->UnregisterAppEventHandler(m_pAppEvents.get());
    m_pApp->UnregisterDocEventHandler(m_pDocEvents.get());
  }
}

IPDE_Module* CPDE_UndoModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_UndoModule();
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

int CPDE_UndoModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  m_pUndo = std::make_unique<CPDE_UndoImpl>(pApp);
  m_pAppEvents = std::make_unique<AppEvents>();
  m_pDocEvents = std::make_unique<DocEvents>(m_pUndo.get());
  if (pApp) {
    pApp->RegisterAppEventHandler(m_pAppEvents.get());
    pApp->RegisterDocEventHandler(m_pDocEvents.get());
  }
  return 1;
}

// The module must come from new, as in Create, and must not be used after this call.
void CPDE_UndoModule::Release() { delete this; }

// Null until Initialize has run; the module keeps ownership.
IPDE_Undo* CPDE_UndoModule::GetUndoService() { return m_pUndo.get(); }

void CPDE_UndoModule::LoadUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_MenuBar* pMenuBar = pUIMgr ? pUIMgr->GetMenuBar() : nullptr;
  CReader_MenuItem* pEdit = pMenuBar ? pMenuBar->FindItemByName("Edit", 0) : nullptr;
  CReader_Menu* pMenu = pEdit ? pEdit->GetSubMenu() : nullptr;
  // A menu found here also proves that m_pApp and pUIMgr are set, so the code below uses them
  // unchecked.
  if (!pMenu)
    return;

  // Goes in first, because each later insertion at the top pushes it down. The order ends as Undo,
  // Redo, separator, then the earlier items.
  PDE_MenuItemInfo separator;
  separator.bSeparator = 1;
  if (CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&separator, nullptr, 0))
    pMenu->InsertItem(pItem, 0, 1);

  struct Entry {
    const char* name;
    UINT textId;
    PDE_ExecuteProc execute;
    PDE_ComputeEnabledProc enable;
    int bShift;
  };
  // Inserted at the top one after the other: Redo first, then Undo above it.
  const Entry entries[] = {{"Redo", 19746, &ExecuteRedo, &CanRedoActive, 1},
                           {"Undo", 19745, &ExecuteUndo, &CanUndoActive, 0}};
  for (const Entry& entry : entries) {
    PDE_MenuItemInfo info;
    info.name = entry.name;
    m_pApp->LoadLangString(info.title, "Quillon", entry.textId);
    info.tooltip = info.title;
    CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0);
    // The other entry is still tried. The service's pointer for the missing item stays unset, and
    // UpdateMenuTexts skips it if null.
    if (!pItem)
      continue;
    pItem->SetExecuteProc(entry.execute);
    pItem->SetEnableProc(entry.enable);
    pItem->SetShortcut(1, entry.bShift, 0, kKeyZ);
    // Each item gets its own data object, because each is given the procedure that deletes it.
    pItem->SetUserData(reinterpret_cast<PDE_Value>(new MenuItemData{m_pApp}), &FreeMenuItemData);
    pMenu->InsertItem(pItem, 0, 1);
    // bShift also tells the two entries apart. The service needs the items to refresh their titles
    // later.
    if (entry.bShift)
      m_pUndo->SetRedoMenuItem(pItem);
    else
      m_pUndo->SetUndoMenuItem(pItem);
  }
}
