#include "forms/CFFL_Module.h"

#include "api/IBaseForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_Undo.h"
#include "forms/CBF_Module.h"
#include "forms/CFFL_AutoComplete.h"
#include "forms/CFFL_IFormFiller.h"

IPDE_Module* CFFL_Module::Create(HINSTANCE hInstance, IPDE_App* pApp) { return new CFFL_Module(hInstance, pApp); }

CFFL_Module::CFFL_Module(HINSTANCE hInstance, IPDE_App* pApp) : m_hInstance(hInstance), m_pApp(pApp) {
  m_pAutoComplete = std::make_unique<CFFL_AutoComplete>(pApp);
  m_pFormFiller = std::make_unique<CFFL_IFormFiller>(pApp);
  m_pForms = GetBaseForm(pApp);
  if (m_pForms)
    m_pForms->SetAnnotFiller(m_pFormFiller.get());
  if (!pApp)
    return;
  pApp->RegisterPageEventHandler(m_pFormFiller.get());
  if (IPDE_Undo* pUndo = GetUndo(pApp))
    pUndo->AddUndoEventHandler(m_pFormFiller.get());
  pApp->RegisterSelectionHandler(m_pFormFiller.get());
}

CFFL_Module::~CFFL_Module() {
  if (CBF_Module::IsAlive(m_pForms))
    m_pForms->SetAnnotFiller(nullptr);
  if (m_pApp) {
    m_pApp->UnregisterPageEventHandler(m_pFormFiller.get());
    // Looked up again: when the host is releasing every module the undo
    // service is no longer found (it may be gone already) and is driven no
    // more; otherwise it would call the deleted filler at the next undo.
    if (IPDE_Undo* pUndo = GetUndo(m_pApp))
      pUndo->RemoveUndoEventHandler(m_pFormFiller.get());
    m_pApp->UnregisterSelectionHandler(m_pFormFiller.get());
  }
  m_pFormFiller.reset();
  m_pAutoComplete.reset();
}

CFFL_IFormFiller* GetFormFiller(IPDE_App* pApp) {
  auto* pModule = pApp ? dynamic_cast<CFFL_Module*>(pApp->GetModuleByName("FormFiller")) : nullptr;
  return pModule ? pModule->GetFormFiller() : nullptr;
}

CFFL_AutoComplete* GetAutoComplete(IPDE_App* pApp) {
  auto* pModule = pApp ? dynamic_cast<CFFL_Module*>(pApp->GetModuleByName("FormFiller")) : nullptr;
  return pModule ? pModule->GetAutoComplete() : nullptr;
}
