/*
 * Ties content editing to the host application: it builds the tools and event handlers, registers
 * them, fills the task pane and answers its callbacks. Initialize creates the objects in
 * dependency order and hands the host raw pointers, so the destructor takes the selection and
 * event handlers back out before it frees them. LoadUI has to come after Initialize because its
 * entries point at the tools. Each tool entry carries a heap-made context that returns to the
 * static click, enabled, checked and release callbacks. A process-wide pointer, set by Initialize
 * and cleared by the destructor, lets static code find the module.
 */
#include "contentedit/tools/CPDE_CE_Module.h"

#include <QApplication>
#include <QPointer>

#include "api/IPDE_App.h"
#include "api/IPDE_TextFormatChangedNotify.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"
#include "contentedit/tools/CFormatDlg.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"
#include "contentedit/structure/CPDE_CE_PageParaStructMgr.h"
#include "contentedit/tools/CPDE_CE_AddTextToolHandler.h"
#include "contentedit/tools/CPDE_CE_AppEventHandler.h"
#include "contentedit/tools/CPDE_CE_DocEventHandler.h"
#include "contentedit/tools/CPDE_CE_DocPropertyHandler.h"
#include "contentedit/tools/CPDE_CE_ImageEditToolHandler.h"
#include "contentedit/tools/CPDE_CE_Notify.h"
#include "contentedit/tools/CPDE_CE_POEventHandler.h"
#include "contentedit/tools/CPDE_CE_UndoEvertHandler.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

// Forwards text-format changes to the format panel. The QPointer turns null when the panel is
// deleted, so the listener may outlive it.
class CPDE_CE_Module::PanelListener : public IPDE_TextFormatChangedNotify {
 public:
  void OnTextFormatChanged() override {
    if (m_pPanel) m_pPanel->OnTextFormatChanged();
  }
  QPointer<CFormatDlg> m_pPanel;
};

namespace {

// Set by Initialize or by the first successful lookup in GetCEModule; the destructor clears it
// only if it still names the dying module.
CPDE_CE_Module* g_pCEModule = nullptr;

// The task-pane page that holds the group.
QWidget* PageOfGroup(const CPDE_ToolPaneGroup* pGroup) {
  // Qt lists all widgets of the process, so the cast filters them: for other kinds pPage is null
  // and the inner loop ends before its first step.
  for (QWidget* pWidget : QApplication::allWidgets()) {
    auto* pPage = dynamic_cast<CPDE_ToolPanePage*>(pWidget);
    for (int i = 0; pPage && i < pPage->CountGroups(); ++i)
      if (pPage->GetGroup(i) == pGroup) return pPage;
  }
  return nullptr;
}

CE_TaskPaneContext* Context(PDE_Value value) { return reinterpret_cast<CE_TaskPaneContext*>(value); }

CFX_WideString LangString(IPDE_App* pApp, UINT nId, const FX_WCHAR* fallback) {
  CFX_WideString text;
  if (pApp) pApp->LoadLangString(text, "Quillon", nId);
  return text.IsEmpty() ? CFX_WideString(fallback) : text;
}

// The active document, unless it is busy with a search ("Is Searching
// Text." is shown then) or there is none.
IPDE_PEDocument* DocumentForClick(IPDE_App* pApp) {
  GetCEModule(pApp);
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pDoc) return nullptr;
  // A nonzero module value blocks the click: the notice is shown if there is a UI manager, and the
  // caller gets null just as it does without a document.
  if (pDoc->GetModuleValue()) {
    if (IReader_UIMgr* pUIMgr = pApp->GetUIMgr()) pUIMgr->ShowProductNotice();
    return nullptr;
  }
  return pDoc;
}

}  // namespace

CPDE_CE_Module* GetCEModule(IPDE_App* pApp) {
  // A failed lookup leaves the pointer null, so the next call tries again. With a null host the
  // cached pointer is still returned.
  if (!g_pCEModule && pApp) g_pCEModule = dynamic_cast<CPDE_CE_Module*>(pApp->GetModuleByName("EditContent"));
  return g_pCEModule;
}

IPDE_Module* CPDE_CE_Module::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_CE_Module(hInstance, pApp);
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_CE_Module::CPDE_CE_Module(HINSTANCE hInstance, IPDE_App* pApp) : m_hInstance(hInstance), m_pApp(pApp) {}

CPDE_CE_Module::~CPDE_CE_Module() {
  // The host and the undo service let go of the handlers before they go:
  // a later event or undo would otherwise reach deleted objects. The undo
  // service is looked up again; while the host releases every module it is
  // no longer found.
  if (m_pApp) {
    m_pApp->UnregisterSelectionHandler(m_pEditTool.get());
    m_pApp->UnregisterSelectionHandler(m_pAddTextTool.get());
    m_pApp->UnregisterSelectionHandler(m_pImageTool.get());
    m_pApp->UnregisterPOEventHandler(m_pPOHandler.get());
    m_pApp->UnregisterDocEventHandler(m_pDocHandler.get());
    m_pApp->UnregisterPageEventHandler(m_pDocHandler.get());
    if (IPDE_Undo* pUndo = GetUndo(m_pApp)) pUndo->RemoveUndoEventHandler(m_pUndoHandler.get());
    m_pApp->UnregisterAppEventHandler(m_pAppHandler.get());
  }
  // The document handler was given the page handler's raw pointer, so it goes first.
  m_pDocHandler.reset();
  m_pUndoHandler.reset();
  m_pPOHandler.reset();
  m_pDocPropertyHandler.reset();
  m_pAppHandler.reset();
  m_pEditTool.reset();
  m_pImageTool.reset();
  m_pAddTextTool.reset();
  m_pNotify.reset();
  // The structure's pending records last, before the builder they read.
  m_pStructMgr.reset();
  // The panel belongs to its task-pane button and may outlive the module, so it is detached from
  // the host here and not deleted.
  if (m_pPanelListener && m_pPanelListener->m_pPanel) m_pPanelListener->m_pPanel->SetApp(nullptr);
  m_pParaBuilder.reset();
  if (g_pCEModule == this) g_pCEModule = nullptr;
}

std::unique_ptr<CPDE_CE_EditToolHandler> CPDE_CE_Module::MakeEditTool(IPDE_App* pApp) {
  return std::make_unique<CPDE_CE_EditToolHandler>(pApp);
}

std::unique_ptr<CPDE_CE_AddTextToolHandler> CPDE_CE_Module::MakeAddTextTool(IPDE_App* pApp) {
  return std::make_unique<CPDE_CE_AddTextToolHandler>(pApp);
}

// Returns 1 in every case. With a null host the objects are still made, but nothing is registered.
int CPDE_CE_Module::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  g_pCEModule = this;
  // The builder is made before the structure manager, which is constructed with its raw pointer;
  // the page handler precedes the document handler below for the same reason.
  m_pParaBuilder = std::make_unique<CPDE_CE_ParaBuilder>();
  m_pStructMgr = std::make_unique<CPDE_CE_PageParaStructMgr>(pApp, m_pParaBuilder.get());
  // The factories are virtual, which works here because the object is fully constructed; called
  // from the constructor they would not reach a derived class.
  m_pEditTool = MakeEditTool(pApp);
  m_pAddTextTool = MakeAddTextTool(pApp);
  m_pImageTool = std::make_unique<CPDE_CE_ImageEditToolHandler>(pApp);
  m_pPOHandler = std::make_unique<CPDE_CE_POEventHandler>(pApp);
  m_pDocHandler = std::make_unique<CPDE_CE_DocEventHandler>(pApp, m_pPOHandler.get());
  m_pUndoHandler = std::make_unique<CPDE_CE_UndoEvertHandler>(pApp);
  m_pDocPropertyHandler = std::make_unique<CPDE_CE_DocPropertyHandler>();
  m_pAppHandler = std::make_unique<CPDE_CE_AppEventHandler>(pApp);
  m_pNotify = std::make_unique<CPDE_CE_Notify>(pApp);
  if (!pApp) return 1;
  pApp->RegisterTool(m_pEditTool.get());
  pApp->RegisterSelectionHandler(m_pEditTool.get());
  pApp->RegisterTool(m_pAddTextTool.get());
  pApp->RegisterSelectionHandler(m_pAddTextTool.get());
  pApp->RegisterTool(m_pImageTool.get());
  pApp->RegisterSelectionHandler(m_pImageTool.get());
  pApp->RegisterPOEventHandler(m_pPOHandler.get());
  pApp->RegisterDocEventHandler(m_pDocHandler.get());
  // One object serves both document and page events, so the destructor must take it out of both
  // lists.
  pApp->RegisterPageEventHandler(m_pDocHandler.get());
  if (IPDE_Undo* pUndo = GetUndo(pApp)) pUndo->AddUndoEventHandler(m_pUndoHandler.get());
  pApp->RegisterDocPropertyHandler(m_pDocPropertyHandler.get());
  pApp->RegisterAppEventHandler(m_pAppHandler.get());
  return 1;
}

void CPDE_CE_Module::LoadUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr) return;
  struct Entry {
    const char* name;
    UINT textId;
    const FX_WCHAR* text;
    UINT image;
    IPDE_Tool* pTool;
    PDE_ExecuteProc click;
  };
  // One row for each entry that starts a tool. The image row has its own click function because a
  // click while its tool is current does something else.
  const Entry tools[] = {
      {"ParaEdit", 19789, u"Edit Text && Images", kEditImage, m_pEditTool.get(), &OnToolEntryClick},
      {"AddText", 19790, u"Add Text", kAddTextImage, m_pAddTextTool.get(), &OnToolEntryClick},
      {"AddImage", 19743, u"Add Image", kImageImage, m_pImageTool.get(), &OnAddImageClick},
  };
  for (const Entry& e : tools) {
    PDE_ToolPaneButtonInfo info;
    info.name = e.name;
    info.title = LangString(m_pApp, e.textId, e.text);
    info.tooltip = info.title;  // the text the task pane draws
    info.pBitmap = m_pApp->LoadCachedImage(nullptr, e.image);
    info.nOption = 1;
    // Every entry gets its own context, since FreeEntryContext deletes the one it is handed; a
    // shared one would be freed more than once.
    info.userData = reinterpret_cast<PDE_Value>(new CE_TaskPaneContext{m_pApp, e.pTool, 0});
    info.execute = e.click;
    info.enabled = &IsToolEntryEnabled;
    info.checked = &IsToolEntryChecked;
    info.release = &FreeEntryContext;
    pUIMgr->AddTaskPanelPageGroupButton("EditingTools", "ContentEditing", &info);
  }
  PDE_ToolPaneButtonInfo block;
  block.name = "FormatBlock";
  block.title = LangString(m_pApp, 19744, u"Format");
  block.tooltip = block.title;
  block.nOption = -1;
  pUIMgr->AddTaskPanelPageGroupButton("EditingTools", "ContentEditing", &block);
  // The place of the format panel, which the format window fills (nothing is
  // drawn for it until then).
  PDE_ToolPaneButtonInfo wnd;
  wnd.name = "FormatWnd";
  wnd.title = u"Format";
  wnd.nOption = 1;
  wnd.userData = reinterpret_cast<PDE_Value>(new CE_TaskPaneContext{m_pApp, nullptr, 0});
  wnd.release = &FreeEntryContext;
  wnd.pCallback1 = reinterpret_cast<void*>(&MakeFormatPanel);
  // Made and registered once, so a repeated LoadUI does not register a second listener.
  if (!m_pPanelListener) {
    m_pPanelListener = std::make_unique<PanelListener>();
    m_pApp->RegisterTextFormatNotify(m_pPanelListener.get());
  }
  pUIMgr->AddTaskPanelPageGroupButton("EditingTools", "ContentEditing", &wnd);
}

void CPDE_CE_Module::OnToolEntryClick(PDE_Value value) {
  CE_TaskPaneContext* pContext = Context(value);
  if (!pContext || !pContext->pApp || !pContext->pTool) return;
  IPDE_App* pApp = pContext->pApp;
  // Read before the switch below; afterwards the current tool is the new one and the tool to
  // return to would be lost.
  IPDE_Tool* pCurrent = pApp->GetCurrentTool();
  if (!DocumentForClick(pApp)) return;
  // The cast accepts the add-text tool too, as it derives from the edit handler, so both text
  // tools get a return tool.
  if (auto* pTool = dynamic_cast<CPDE_CE_EditToolHandler*>(pContext->pTool)) pTool->SetReturnTool(pCurrent);
  pApp->SetCurrentTool(pContext->pTool, 1, 0);
}

void CPDE_CE_Module::OnAddImageClick(PDE_Value value) {
  CE_TaskPaneContext* pContext = Context(value);
  if (!pContext || !pContext->pApp || !pContext->pTool) return;
  IPDE_App* pApp = pContext->pApp;
  if (!DocumentForClick(pApp)) return;
  auto* pImageTool = dynamic_cast<CPDE_CE_ImageEditToolHandler*>(pContext->pTool);
  // The first click makes the image tool current; a click while it is already current asks it for
  // an image source instead.
  if (pImageTool && pApp->GetCurrentTool() == pContext->pTool)
    pImageTool->GetImageSource();
  else
    pApp->SetCurrentTool(pContext->pTool, 1, 0);
}

int CPDE_CE_Module::IsToolEntryEnabled(PDE_Value value) {
  CE_TaskPaneContext* pContext = Context(value);
  IPDE_PEDocument* pDoc = pContext && pContext->pApp ? pContext->pApp->GetActiveDocument() : nullptr;
  if (!pDoc) return 0;
  // The host's own consent to content editing (this host always gives it).
  if (!pContext->pApp->Reserved107()) return 0;
  // A context without a tool passes only with a nonzero reserved value and a zero document option.
  // The format window's context has neither tool nor reserved value, but that entry sets no
  // enabled callback.
  if (!pContext->pTool && (!pContext->reserved || pDoc->GetDocumentOption())) return 0;
  if (pDoc->GetDocumentKind() == 1) return 0;
  return pDoc->IsAllowed(16) && pDoc->IsAllowed(8) ? 1 : 0;
}

int CPDE_CE_Module::IsToolEntryChecked(PDE_Value value) {
  CE_TaskPaneContext* pContext = Context(value);
  if (!pContext || !pContext->pTool || !pContext->pApp) return 0;
  CFX_ByteString name;
  // The tool with this name is reported as unchecked even while it is current.
  if (pContext->pTool->GetName(name) == "ContentEditImageObj") return 0;
  return pContext->pApp->GetCurrentTool() == pContext->pTool ? 1 : 0;
}

void CPDE_CE_Module::FreeEntryContext(PDE_Value value) { delete Context(value); }

void CPDE_CE_Module::MakeFormatPanel(CPDE_ToolPaneButton* pButton) {
  if (!pButton) return;
  // The entry's context stays the UI manager's record's to release.
  pButton->title = u"Format";
  CE_TaskPaneContext* pContext = Context(pButton->userData);
  QWidget* pPage = PageOfGroup(pButton->pGroup);
  // Leaving here keeps the button without a hosted panel; only its title has been set.
  if (!pContext || !pPage) return;
  auto* pPanel = new CFormatDlg();
  pPanel->SetApp(pContext->pApp);
  if (!pPanel->CreateAsChild(pPage)) {
    delete pPanel;
    return;
  }
  // The panel must exist before its size can be found: it maps the 144 by 100 dialog rectangle to
  // pixels, and the button stores the pixel size.
  const QRect pixels = pPanel->MapDialogRect(QRect(0, 0, 144, 100));
  pButton->pHosted = pPanel;
  pButton->nHostedWidth = pixels.width();
  pButton->nHostedHeight = pixels.height();
  // The button deletes the panel through this callback; the listener's QPointer then clears
  // itself.
  pButton->releaseB = [](QWidget* pHosted) { delete pHosted; };
  pPanel->hide();
  if (CPDE_CE_Module* pModule = GetCEModule(pContext->pApp); pModule && pModule->m_pPanelListener)
    pModule->m_pPanelListener->m_pPanel = pPanel;
}

CFormatDlg* CPDE_CE_Module::GetFormatPanel() const {
  return m_pPanelListener ? m_pPanelListener->m_pPanel.data() : nullptr;
}

// With bKeep nonzero the page dictionary keeps its paragraph keys and the page handler's saved
// copy is dropped; with bKeep zero the keys are removed and the saved copy stays. In both cases
// the builder forgets the page.
void CPDE_CE_Module::ResetPageParas(IPDE_PEDocument* pDoc, const std::set<int>& pages, int bKeep) {
  if (!pDoc) return;
  for (int index : pages) {
    IPDE_PEPage* pPage = pDoc->GetPage(index);
    if (bKeep) {
      if (m_pPOHandler) m_pPOHandler->DropPage(pDoc, index);
    } else {
      // The keys go; the streams they name are left alone.
      CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
      if (CPDF_Dictionary* pDict = pPDFDoc ? pPDFDoc->GetPage(index) : nullptr) {
        pDict->RemoveAt("xmlParaInfo");
        pDict->RemoveAt("xmlParaLinks");
      }
    }
    if (m_pParaBuilder) m_pParaBuilder->ForgetPage(pDoc, pPage);
  }
}

// The touch-up is started even if pOut is null and its result is lost. The return value is pOut
// itself, so it can be null.
TouchupResult* CPDE_CE_Module::BeginParaStructChange(TouchupResult* pOut, TouchupRequest* pRequest) {
  TouchupResult result = m_pStructMgr ? m_pStructMgr->BeginTouchup(pRequest) : TouchupResult();
  if (pOut) *pOut = result;
  return pOut;
}

TouchupResult* CPDE_CE_Module::EndParaStructChange(TouchupRequest* pRequest, TouchupResult* pOut) {
  // The key is cleared before the manager sees the request, so EndTouchup gets key 0 whatever the
  // caller left in it.
  if (pRequest) pRequest->Key = 0;
  TouchupResult result = m_pStructMgr ? m_pStructMgr->EndTouchup(pRequest) : TouchupResult();
  // Without pOut nobody receives the result, so its handler, if set, is called here with the undo
  // list and the code 2.
  if (pOut)
    *pOut = result;
  else if (result.Handler)
    result.Handler(result.UndoList, 2);
  return pOut;
}

CPDE_CE_EditToolHandler* CPDE_CE_Module::GetTextToolOfRun() const {
  // The add-text tool is asked first, so it wins if both tools have an edit open.
  if (m_pAddTextTool && m_pAddTextTool->GetRichEdit()) return m_pAddTextTool.get();
  return m_pEditTool.get();
}
