/*
 * Wires the Properties box into the host: Create calls Initialize, which builds the box, hands it
 * the placeholder page and registers a forwarding handler for application events. Each event ends
 * in a call on the box, skipped while there is none.
 */
#include "app/dialogs/shell/CRP_Module.h"

#include "api/IReader_AppEventHandler.h"

#include "app/dialogs/shell/CRP_PageNone.h"
#include "app/dialogs/shell/CRP_PropertySheet.h"

class CRP_Module::AppEvents : public IReader_AppEventHandler {
 public:
  explicit AppEvents(CRP_Module* pModule) : m_pModule(pModule) {}
  void OnCreateUI() override { m_pModule->OnCreateUI(); }
  void OnMainFrameCreated() override { m_pModule->OnMainFrameCreated(); }
  void OnBeforeUIChange() override { m_pModule->OnBeforeUIChange(); }
  void OnAfterUIChange() override { m_pModule->OnAfterUIChange(); }

 private:
  CRP_Module* m_pModule;
};

CRP_Module::CRP_Module() = default;

CRP_Module::~CRP_Module() {
  m_pPageNone.reset();
  m_pBox.reset();
  // The handler is still alive here, because members are destroyed after this body: the host is
  // told first, then m_pAppEvents frees the object.
  if (m_pApp && m_pAppEvents) m_pApp->UnregisterAppEventHandler(m_pAppEvents.get());
}

IPDE_Module* CRP_Module::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* module = new CRP_Module();
  module->Initialize(hInstance, pApp);
  return module;
}

int CRP_Module::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  // A second call changes nothing and still returns 1, so the page and the handler are registered
  // once.
  if (m_pBox) return 1;
  m_hInstance = hInstance;
  m_pApp = pApp;
  m_pBox = std::make_unique<CRP_PropertySheet>(pApp);
  m_pPageNone = std::make_unique<CRP_PageNone>(pApp);
  m_pBox->AddPage(m_pPageNone.get());
  m_pAppEvents = std::make_unique<AppEvents>(this);
  if (pApp) pApp->RegisterAppEventHandler(m_pAppEvents.get());
  return 1;
}

IPropertyBox* CRP_Module::GetBox() { return m_pBox.get(); }

void CRP_Module::OnCreateUI() {
  if (m_pBox && m_pBox->IsCreated()) m_pBox->RefreshTexts();
}

void CRP_Module::OnMainFrameCreated() {
  if (m_pBox && m_pBox->IsCreated()) m_pBox->update();
}

void CRP_Module::OnBeforeUIChange() {
  if (m_pBox) m_pBox->OnBeforeUIChange();
}

void CRP_Module::OnAfterUIChange() {
  if (m_pBox) m_pBox->OnAfterUIChange();
}
