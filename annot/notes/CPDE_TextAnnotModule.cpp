#include "annot/notes/CPDE_TextAnnotModule.h"

#include "annot/notes/CPDE_TextAnnotAnnotHandler.h"
#include "annot/notes/CPDE_TextAnnotAppEventHandler.h"
#include "annot/notes/CPDE_TextAnnotPageTextType.h"
#include "annot/notes/CPDE_TextAnnotSelectionHandler.h"
#include "annot/notes/CPDE_TextAnnotToolHandler.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_MarkupAnnotHandler.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPropertyBox.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"

namespace {

struct NoteButtonData {
  IPDE_App* pApp;
  CPDE_TextAnnotToolHandler* pTool;
  CPDE_TextAnnotAnnotHandler* pHandler;
};

NoteButtonData* DataOf(PDE_Value userData) { return reinterpret_cast<NoteButtonData*>(userData); }

}  // namespace

IPDE_Module* CPDE_TextAnnotModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_TextAnnotModule(hInstance, pApp);
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_TextAnnotModule::CPDE_TextAnnotModule(HINSTANCE hInstance, IPDE_App* pApp)
    : m_hInstance(hInstance), m_pApp(pApp) {}

CPDE_TextAnnotModule::~CPDE_TextAnnotModule() {
  if (m_pPage)
    if (IPDE_MarkupAnnotHandler* pMarkup = GetMarkupAnnotModuleIface(m_pApp))
      pMarkup->RemoveNotify(m_pPage.get());
  m_pAnnotHandler.reset();
  m_pSelectionHandler.reset();
  m_pTool.reset();
  m_pPage.reset();
  m_pAppEventHandler.reset();
}

int CPDE_TextAnnotModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  if (!pApp)
    return 1;
  IPDE_Annot* pBase = GetBaseAnnot(pApp);
  m_pAnnotHandler = std::make_unique<CPDE_TextAnnotAnnotHandler>(pApp);
  if (pBase)
    pBase->RegisterAnnotHandler(m_pAnnotHandler.get());
  m_pSelectionHandler = std::make_unique<CPDE_TextAnnotSelectionHandler>(pApp);
  pApp->RegisterSelectionHandler(m_pSelectionHandler.get());
  m_pPage = std::make_unique<CPDE_TextAnnotPageTextType>(pApp, nullptr);
  if (IPropertyBox* pBox = GetPropertyBox(pApp))
    pBox->AddPage(m_pPage.get());
  m_pTool = std::make_unique<CPDE_TextAnnotToolHandler>(pApp);
  pApp->RegisterTool(m_pTool.get());
  m_pAppEventHandler = std::make_unique<CPDE_TextAnnotAppEventHandler>(pApp);
  pApp->RegisterAppEventHandler(m_pAppEventHandler.get());
  if (IPDE_MarkupAnnotHandler* pMarkup = GetMarkupAnnotModuleIface(pApp))
    pMarkup->AddNotify(m_pPage.get());
  return 1;
}

void CPDE_TextAnnotModule::LoadToolPaneButtons() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return;
  PDE_ToolPaneButtonInfo button;
  button.name = "AnnotNote";
  button.title = u"Add sticky note";
  button.tooltip = u"Note";
  m_pButtonImage = m_pApp->LoadCachedImage(nullptr, kButtonImage);
  button.pBitmap = m_pButtonImage;
  button.nOption = CPDE_ToolPaneButton::kIcon;
  button.userData = reinterpret_cast<PDE_Value>(new NoteButtonData{m_pApp, m_pTool.get(), m_pAnnotHandler.get()});
  button.execute = &OnButton;
  button.enabled = &IsButtonEnabled;
  button.checked = &IsButtonChecked;
  button.release = &FreeButtonData;
  pUIMgr->AddTaskPanelPageGroupButton("Comment", "Annotations", &button);
}

void CPDE_TextAnnotModule::OnButton(PDE_Value userData) {
  NoteButtonData* pData = DataOf(userData);
  if (pData && pData->pApp && pData->pTool)
    pData->pApp->SetCurrentTool(pData->pTool, 1, 0);
}

int CPDE_TextAnnotModule::IsButtonEnabled(PDE_Value userData) {
  NoteButtonData* pData = DataOf(userData);
  IPDE_PEDocument* pDoc = pData && pData->pApp ? pData->pApp->GetActiveDocument() : nullptr;
  if (!pDoc || pDoc->GetDocumentKind() == 1 || !pData->pHandler)
    return 0;
  return pData->pHandler->CanModify(pDoc, CFX_ByteString());
}

int CPDE_TextAnnotModule::IsButtonChecked(PDE_Value userData) {
  NoteButtonData* pData = DataOf(userData);
  return pData && pData->pApp && pData->pTool &&
                 pData->pApp->GetCurrentTool() == static_cast<IPDE_Tool*>(pData->pTool)
             ? 1
             : 0;
}

void CPDE_TextAnnotModule::FreeButtonData(PDE_Value userData) { delete DataOf(userData); }
