/*
 * Builds the parts of the link feature and ties them into the host. Initialize creates the objects
 * and registers raw pointers to them, while the module keeps ownership, so a registered pointer is
 * good only as long as the module lives. LoadUI has to come after Initialize, because the button
 * it adds carries the rectangle tool's pointer in its user data. The two event handlers hold only
 * the host and look the module up by name when an event arrives.
 */
#include "annot/links/CPDE_LinkAnnotModule.h"

#include "annot/links/CPDE_LinkAnnotDlgAppearance.h"
#include "annot/links/CPDE_LinkAnnotHandler.h"
#include "annot/links/CPDE_LinkAnnotQuadToolHandler.h"
#include "annot/links/CPDE_LinkAnnotRectToolHandler.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPropertyBox.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"

namespace {

using ButtonData = CPDE_LinkAnnotModule::ButtonData;

// Reverses the cast made in LoadUI. A zero value gives null, which the button callbacks test
// before use.
ButtonData* DataOf(PDE_Value userData) { return reinterpret_cast<ButtonData*>(userData); }

}  // namespace

CPDE_LinkAnnotModule* GetLinkAnnotModule(IPDE_App* pApp) {
  // The name must match GetName(). The dynamic_cast also yields null if a module of another type
  // answers to it.
  return pApp ? dynamic_cast<CPDE_LinkAnnotModule*>(pApp->GetModuleByName("LinkAnnot")) : nullptr;
}

// The collected corners belong to a page view of the document being left, so they mean nothing in
// the next one. With no figure in progress Reset does nothing.
void CPDE_LinkAnnotAppDocEventHandler::OnDocDeactivate(IPDE_PEDocument* pDoc) {
  (void)pDoc;
  if (CPDE_LinkAnnotModule* pModule = GetLinkAnnotModule(m_pApp))
    if (CPDE_LinkAnnotQuadToolHandler* pTool = pModule->GetQuadTool())
      pTool->Reset();
}

void CPDE_LinkAnnotAppEventHandler::OnCreateUI() {
  if (CPDE_LinkAnnotModule* pModule = GetLinkAnnotModule(m_pApp))
    pModule->OnCreateUI();
}

IPDE_Module* CreateLinkAnnotModule(HINSTANCE hInstance, IPDE_App* pApp) {
  // The constructor only stores its arguments; the objects are made and registered in Initialize.
  // The caller gets the module and ends it with Release().
  auto* pModule = new CPDE_LinkAnnotModule(hInstance, pApp);
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

IPDE_Module* CPDE_LinkAnnotModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  return CreateLinkAnnotModule(hInstance, pApp);
}

CPDE_LinkAnnotModule::CPDE_LinkAnnotModule(HINSTANCE hInstance, IPDE_App* pApp)
    : m_hInstance(hInstance), m_pApp(pApp) {}

// The explicit resets fix the order (annotation handler, tools, page, event handlers)
// independently of the member declarations, where the quadrilateral tool stands first.
CPDE_LinkAnnotModule::~CPDE_LinkAnnotModule() {
  m_pHandler.reset();
  m_pRectTool.reset();
  m_pQuadTool.reset();
  m_pAppearancePage.reset();
  m_pDocHandler.reset();
  m_pAppHandler.reset();
}

int CPDE_LinkAnnotModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  // Without a host this still returns 1, but nothing is built and the getters return null.
  if (!pApp)
    return 1;
  m_pHandler = std::make_unique<CPDE_LinkAnnotHandler>(pApp);
  if (IPDE_Annot* pBase = GetBaseAnnot(pApp))
    pBase->RegisterAnnotHandler(m_pHandler.get());
  m_pRectTool = std::make_unique<CPDE_LinkAnnotRectToolHandler>(pApp);
  pApp->RegisterTool(m_pRectTool.get());
  m_pQuadTool = std::make_unique<CPDE_LinkAnnotQuadToolHandler>(pApp);
  pApp->RegisterTool(m_pQuadTool.get());
  m_pAppearancePage = std::make_unique<CPDE_LinkAnnotDlgAppearance>(pApp);
  if (IPropertyBox* pBox = GetPropertyBox(pApp))
    pBox->AddPage(m_pAppearancePage.get());
  m_pDocHandler = std::make_unique<CPDE_LinkAnnotAppDocEventHandler>(pApp);
  pApp->RegisterDocEventHandler(m_pDocHandler.get());
  m_pAppHandler = std::make_unique<CPDE_LinkAnnotAppEventHandler>(pApp);
  pApp->RegisterAppEventHandler(m_pAppHandler.get());
  return 1;
}

void CPDE_LinkAnnotModule::LoadUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return;
  PDE_ToolPaneButtonInfo button;
  button.name = "RectLink";
  // No title: the task pane shows the tooltip beside the image.
  m_pApp->LoadLangString(button.tooltip, "Quillon", 19788);
  // Keeps the button labelled when the language string is missing.
  if (button.tooltip.IsEmpty())
    button.tooltip = u"Insert Rectangle Link";
  button.pBitmap = m_pApp->LoadCachedImage(nullptr, 244);
  button.nOption = 1;
  // The button owns this record: FreeButtonData, set as its release callback, deletes it.
  button.userData = reinterpret_cast<PDE_Value>(new ButtonData{m_pApp, m_pRectTool.get()});
  button.execute = &CPDE_LinkAnnotModule::OnButton;
  button.enabled = &CPDE_LinkAnnotModule::IsButtonEnabled;
  button.checked = &CPDE_LinkAnnotModule::IsButtonChecked;
  button.release = &CPDE_LinkAnnotModule::FreeButtonData;
  pUIMgr->AddTaskPanelPageGroupButton("EditingTools", "Link", &button);
}

void CPDE_LinkAnnotModule::OnButton(PDE_Value userData) {
  if (ButtonData* pData = DataOf(userData))
    pData->pApp->SetCurrentTool(pData->pTool, 1, 0);
}

int CPDE_LinkAnnotModule::IsButtonEnabled(PDE_Value userData) {
  // Without an active document the button is disabled, whereas the tool's own IsEnabled answers 1
  // in that case.
  ButtonData* pData = DataOf(userData);
  IPDE_PEDocument* pDoc = pData ? pData->pApp->GetActiveDocument() : nullptr;
  return pDoc && pDoc->GetDocumentKind() != 1 && pDoc->IsAllowed(8) ? 1 : 0;
}

int CPDE_LinkAnnotModule::IsButtonChecked(PDE_Value userData) {
  ButtonData* pData = DataOf(userData);
  return pData && pData->pApp->GetCurrentTool() == pData->pTool ? 1 : 0;
}

void CPDE_LinkAnnotModule::FreeButtonData(PDE_Value userData) { delete DataOf(userData); }
