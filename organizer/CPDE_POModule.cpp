#include "organizer/CPDE_POModule.h"

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "organizer/CPDE_POAppEventHandler.h"
#include "organizer/CPDE_POEventHandler.h"
#include "organizer/CPDE_POMgr.h"
#include "organizer/crop/CPDE_POCropToolHandler.h"

namespace {

struct ButtonRow {
  const char* name;
  int code;
  UINT textId;
  UINT imageId;
};

// The "Pages" group's buttons, in their order.
constexpr ButtonRow kButtons[] = {
    {"InsertPage", kPOInsertPage, 19726, 324},
    {"InsertBlank", kPOInsertBlank, 19727, 6702},
    {"DeletePage", kPODeletePage, 19728, 320},
    {"ExtractPage", kPOExtractPage, 19729, 322},
    {"RepalcePage", kPOReplacePage, 19730, 326},
    {"SplitDocument", kPOSplitDocument, 19731, 328},
    {"CropPage", kPOCropPage, 19732, 329},
    {"RotatePage", kPORotatePage, 19733, 327},
};

// The images the module keeps in the host's image cache for other code.
constexpr UINT kCachedImages[] = {314, 310, 312, 316, 313, 311, 315, 318, 319, 317,
                                  324, 320, 322, 326, 323, 321, 325, 328, 329, 327,
                                  334, 331, 333, 335, 338, 332, 616, 337, 330, 336};

// Modify contents; assemble the document.
constexpr DWORD kAllowModify = 8;
constexpr DWORD kAllowAssemble = 0x400;

bool IsContiguous(const CFX_ArrayTemplate<int>& pages) {
  for (int i = 1; i < pages.GetSize(); ++i) {
    if (pages[i] != pages[i - 1] + 1)
      return false;
  }
  return true;
}

}  // namespace

IPDE_Module* CPDE_POModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_POModule();
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_POModule::CPDE_POModule() = default;

CPDE_POModule::~CPDE_POModule() {
  // The host must not keep pointers to what goes with the module.
  if (m_pApp) {
    if (m_pApp->GetPageOrganizeMgr() == m_pMgr.get())
      m_pApp->SetPageOrganizeMgr(nullptr);
    if (m_pAppHandler)
      m_pApp->UnregisterAppEventHandler(m_pAppHandler.get());
    if (m_pPOHandler)
      m_pApp->UnregisterPOEventHandler(m_pPOHandler.get());
  }
  // The manager, the two handlers, then the tool the page handler points to.
  m_pMgr.reset();
  m_pAppHandler.reset();
  m_pPOHandler.reset();
  m_pCropTool.reset();
}

int CPDE_POModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  (void)hInstance;
  m_pApp = pApp;
  if (!pApp)
    return 1;
  m_pAppHandler = std::make_unique<CPDE_POAppEventHandler>(pApp);
  pApp->RegisterAppEventHandler(m_pAppHandler.get());
  m_pCropTool = std::make_unique<CPDE_POCropToolHandler>(pApp);
  pApp->RegisterTool(m_pCropTool.get());
  m_pPOHandler = std::make_unique<CPDE_POEventHandler>(m_pCropTool.get());
  pApp->RegisterPOEventHandler(m_pPOHandler.get());
  m_pMgr = std::make_unique<CPDE_POMgr>(pApp);
  pApp->SetPageOrganizeMgr(m_pMgr.get());
  if (!pApp->IsRibbonMode()) {
    for (UINT id : kCachedImages)
      pApp->LoadCachedImage(nullptr, id);
  }
  return 1;
}

void CPDE_POModule::LoadUI() {
  IReader_UIMgr* pUI = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUI)
    return;
  for (const ButtonRow& row : kButtons) {
    PDE_ToolPaneButtonInfo info;
    info.name = row.name;
    m_pApp->LoadLangString(info.tooltip, "Quillon", row.textId);
    info.pBitmap = m_pApp->LoadCachedImage(nullptr, row.imageId);
    info.nOption = 1;
    info.userData = reinterpret_cast<PDE_Value>(new POButtonContext{m_pApp, m_pMgr.get(), row.code});
    info.execute = &CPDE_POModule::ExecutePOCommand;
    info.enabled = &CPDE_POModule::GetPOCommandState;
    info.release = &CPDE_POModule::FreePOButtonContext;
    pUI->AddTaskPanelPageGroupButton("Pages", "Pages", &info);
  }
}

void CPDE_POModule::ExecutePOCommand(PDE_Value userData) {
  auto* pContext = reinterpret_cast<POButtonContext*>(userData);
  if (!pContext || !pContext->pApp || !pContext->pMgr)
    return;
  IReader_PageOrganizeMgr* pMgr = pContext->pMgr;
  if (pContext->nCode == kPOSplitDocument) {
    pMgr->SplitDocument();
    return;
  }
  if (pContext->nCode == kPOCropPage) {
    // The crop tool becomes current; the user draws the rectangle.
    auto* pModule = dynamic_cast<CPDE_POModule*>(pContext->pApp->GetModuleByName("PageOrganizer"));
    if (pModule && pModule->GetCropTool() && pContext->pApp->GetActiveDocument())
      pContext->pApp->SetCurrentTool(pModule->GetCropTool(), 0, 0);
    return;
  }
  // Without a view, a current page view or its page there is nothing to
  // work on.
  IPDE_PEDocument* pDoc = pContext->pApp->GetActiveDocument();
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr;
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  if (!pPage)
    return;
  const int current = pPage->GetPageIndex();
  CFX_ArrayTemplate<int> selection;
  pDoc->GetThumbnailSelection(selection);
  // An empty page list stands for none.
  switch (pContext->nCode) {
    case kPOInsertPage:
      pMgr->InsertPagesFromFile(current);
      break;
    case kPOInsertBlank:
      pMgr->InsertBlankPages(current);
      break;
    case kPODeletePage:
      pMgr->DeletePages(selection, 1);
      break;
    case kPOExtractPage:
      pMgr->ExtractPages(selection);
      break;
    case kPOReplacePage: {
      CFX_ArrayTemplate<int> none;
      pMgr->ReplacePages(IsContiguous(selection) ? selection : none);
      break;
    }
    case kPORotatePage:
      pMgr->ShowRotateDialog(selection);
      break;
    default:
      break;
  }
}

int CPDE_POModule::GetPOCommandState(PDE_Value userData) {
  auto* pContext = reinterpret_cast<POButtonContext*>(userData);
  if (!pContext || !pContext->pApp)
    return 0;
  const int code = pContext->nCode;
  IPDE_PEDocument* pDoc = pContext->pApp->GetActiveDocument();
  if (!pDoc)
    return code == kPOSplitDocument ? 1 : 0;
  if (pDoc->GetModuleValue())
    return 0;
  int enabled = 0;
  if (code == kPOSplitDocument) {
    enabled = pDoc->GetStateValue() ? 0 : CPDE_POMgr::CanCopyPagesOut(pDoc, pContext->pApp);
  } else if (code == kPOExtractPage) {
    enabled = CPDE_POMgr::CanCopyPagesOut(pDoc, pContext->pApp);
  } else if (pDoc->IsAllowed(kAllowModify)) {
    enabled = 1;
  } else if (pDoc->IsAllowed(kAllowAssemble)) {
    enabled = code == kPOInsertPage || code == kPOInsertBlank || code == kPODeletePage ||
              code == kPORotatePage;
  }
  if (code == kPODeletePage && pDoc->GetPageCount() == 1)
    enabled = 0;
  return enabled;
}

void CPDE_POModule::FreePOButtonContext(PDE_Value userData) {
  delete reinterpret_cast<POButtonContext*>(userData);
}
