/*
 * Builds, owns and registers the objects of the annotation framework, and is the host's entry
 * point to them. Initialize creates the handler manager first and passes it to most of the other
 * handlers; LoadUI then adds menu items and a task-pane button whose static callbacks find the
 * module again through their user data. Many public calls simply forward to the manager, the grids
 * or the action editors, and do nothing or return 0 or null while that object does not exist. The
 * last part reads and sets the format controls, for which m_Current holds the live states and
 * m_pSaved a single saved copy.
 */
#include "annot/framework/CPDE_AnnotModule.h"

#include <iterator>
#include <vector>

#include "annot/actions/CPDE_ActionEditors.h"
#include "annot/actions/CPDE_ActionHandler.h"
#include "annot/framework/CBA_SpellCheckMgr.h"
#include "annot/framework/CPDE_AnnotAppEventHandler.h"
#include "annot/framework/CPDE_AnnotCaptureHandler.h"
#include "annot/framework/CPDE_AnnotDocEventHandler.h"
#include "annot/framework/CPDE_AnnotGrids.h"
#include "annot/framework/CPDE_AnnotHandlerMgr.h"
#include "annot/framework/CPDE_AnnotIterator.h"
#include "annot/framework/CPDE_AnnotMousePointHandler.h"
#include "annot/framework/CPDE_AnnotMousePointHandlerMgr.h"
#include "annot/framework/CPDE_AnnotPageEventHandler.h"
#include "annot/framework/CPDE_AnnotPrefereneHandler.h"
#include "annot/framework/CPDE_AnnotPropertyNotify.h"
#include "annot/framework/CPDE_AnnotPropertySrc.h"
#include "annot/framework/CPDE_AnnotSelectToolHandler.h"
#include "annot/framework/annot_utilities.h"
#include "api/IGlobalWnd.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPropertyBox.h"
#include "api/IReader_RibbonElement.h"
#include "api/IReader_UIMgr.h"

namespace {

constexpr const char* kSelectName = "Select Annotation";
constexpr const FX_WCHAR* kSelectTitle = u"Select Annotation";
constexpr const char* kCommentMenu = "Comment";
constexpr const FX_WCHAR* kCommentTitle = u"&Comment";
constexpr const char* kGridName = "ShowGrid";
constexpr const char* kSnapName = "SnapToGrid";
// The select tool's task-pane image.
constexpr UINT kSelectToolImage = 6653;

// Cursor resources of kinds 0-11.
constexpr UINT kCursorIds[12] = {6650, 6647, 6652, 6651, 6645, 6644, 6643, 6642, 6640, 6649, 6648, 6646};

// The user data is the `this` pointer that LoadUI and LoadGridItems stored as an integer. It may
// be null, so the callbacks test the result before using it.
CPDE_AnnotModule* ModuleOf(PDE_Value userData) { return reinterpret_cast<CPDE_AnnotModule*>(userData); }

bool IsBlank(FX_WCHAR c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Folds only the letters A to Z; accented and non-Latin letters compare exactly.
FX_WCHAR Lower(FX_WCHAR c) { return c >= 'A' && c <= 'Z' ? static_cast<FX_WCHAR>(c - 'A' + 'a') : c; }

// Only the letter and the colon are checked, so "C:" and "C:file" count as well as "C:/file".
bool IsDrivePath(const CFX_WideString& path) {
  return path.GetLength() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Drive-letter folders compare without case, as on the system that wrote
// them; POSIX folders differ by case.
bool SameName(const CFX_WideString& a, const CFX_WideString& b, bool bIgnoreCase) {
  if (a.GetLength() != b.GetLength())
    return false;
  for (int i = 0; i < a.GetLength(); ++i) {
    if (bIgnoreCase ? Lower(a[i]) != Lower(b[i]) : a[i] != b[i])
      return false;
  }
  return true;
}

// Empty pieces are kept: "/a" gives {"", "a"} and an empty folder gives {""}. The loop runs to the
// length itself so that the piece after the last slash is stored too.
std::vector<CFX_WideString> SplitFolders(const CFX_WideString& folder) {
  std::vector<CFX_WideString> names;
  int start = 0;
  for (int i = 0; i <= folder.GetLength(); ++i) {
    if (i == folder.GetLength() || folder[i] == '/') {
      names.push_back(folder.Mid(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

}  // namespace

// Hands the caller a raw pointer to a module that is already initialised and registered with the
// host.
IPDE_Module* CPDE_AnnotModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_AnnotModule(hInstance, pApp);
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_AnnotModule::CPDE_AnnotModule(HINSTANCE hInstance, IPDE_App* pApp) : m_hInstance(hInstance), m_pApp(pApp) {
  m_Current.kind = -1;
}

CPDE_AnnotModule::~CPDE_AnnotModule() {
  // The host no longer reaches the framework once the module goes.
  if (m_pApp && m_pMgr) {
    m_pApp->SetAnnotHandlerMgr(nullptr);
    m_pApp->UnregisterPOEventHandler(&m_POEvents);
    m_pApp->UnregisterPOEventHandler(m_pDocEvents.get());
  }
  // Members are destroyed after this body has run, so the box is given null pointers while its
  // source and notifier still exist.
  if (IPropertyBox* pBox = m_pMgr ? GetPropertyBox() : nullptr)
    pBox->RegisterSource(0, 1, nullptr, nullptr);
}

// Builds the framework at most once: with a null application, or when the manager already exists,
// only the two stored pointers are updated. The result is 1 on each path, so it does not tell
// whether anything was created.
int CPDE_AnnotModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  if (!pApp || m_pMgr)
    return 1;
  // In the order other modules and the host rely on: the manager first,
  // the action handler last.
  m_pMgr = std::make_unique<CPDE_AnnotHandlerMgr>(pApp, this);
  pApp->SetAnnotHandlerMgr(m_pMgr.get());
  // One object serves two registrations, for document events and for page organisation events; the
  // destructor withdraws the second explicitly.
  m_pDocEvents = std::make_unique<CPDE_AnnotDocEventHandler>(pApp, m_pMgr.get());
  pApp->RegisterDocEventHandler(m_pDocEvents.get());
  pApp->RegisterPOEventHandler(m_pDocEvents.get());
  m_pCapture = std::make_unique<CPDE_AnnotCaptureHandler>(pApp, m_pMgr.get());
  pApp->RegisterCaptureHandler(m_pCapture.get());
  m_pSelectTool = std::make_unique<CPDE_AnnotSelectToolHandler>(pApp, m_pMgr.get());
  pApp->RegisterTool(m_pSelectTool.get());
  // Takes plain pointers to the capture handler and the select tool, so both must have been
  // created before this line.
  m_pAppEvents = std::make_unique<CPDE_AnnotAppEventHandler>(pApp, this, m_pCapture.get(), m_pSelectTool.get());
  pApp->RegisterAppEventHandler(m_pAppEvents.get());
  m_pPreference = std::make_unique<CPDE_AnnotPrefereneHandler>(pApp, this);
  pApp->RegisterPreferenceHandler(m_pPreference.get());
  m_pMousePt = std::make_unique<CPDE_AnnotMousePointHandler>(m_pMgr.get());
  pApp->RegisterMousePtHandler(m_pMousePt.get());
  m_pMousePtMgr = std::make_unique<CPDE_AnnotMousePointHandlerMgr>(pApp);
  pApp->RegisterMousePtHandler(m_pMousePtMgr.get());
  // The manager is itself the selection handler, and it also supplies the document view event
  // handler registered next.
  pApp->RegisterSelectionHandler(m_pMgr.get());
  pApp->RegisterDocViewEventHandler(m_pMgr->GetDocViewEventHandler());
  m_pPageEvents = std::make_unique<CPDE_AnnotPageEventHandler>(pApp, m_pMgr.get());
  pApp->RegisterPageEventHandler(m_pPageEvents.get());
  pApp->RegisterPOEventHandler(&m_POEvents);
  m_pSpellCheck = std::make_unique<CBA_SpellCheckMgr>(pApp);
  m_pGrids = std::make_unique<CPDE_AnnotGrids>(pApp);
  // The manager receives the address of the field, not its value, so the field must stay at that
  // address for as long as the manager may use it.
  m_pMgr->SetFormatPanelKind(&m_Current.kind);
  // The property box is optional. Without one the property source, the notifier and the action
  // editors stay null, and RegisterActPageHandler then ignores its calls.
  if (IPropertyBox* pBox = GetPropertyBox()) {
    m_pPropertySrc = std::make_unique<CPDE_AnnotPropertySrc>(pApp, m_pMgr.get());
    m_pPropertyNotify = std::make_unique<CPDE_AnnotPropertyNotify>(pApp, pBox, m_pMgr.get());
    pBox->RegisterSource(0, 1, m_pPropertySrc.get(), m_pPropertyNotify.get());
    // The Actions page with its back-ends for annotations, bookmarks and
    // pages.
    m_pActionEditors = std::make_unique<CPDE_ActionEditors>(pApp);
  }
  // The program's one action handler; the host releases it before the
  // modules go.
  if (!pApp->GetActionHandler()) {
    auto* pHandler = new CPDE_ActionHandler(pApp);
    pApp->SetActionHandler(pHandler);
    // A host that keeps no action handler never releases it either.
    if (pApp->GetActionHandler() != pHandler)
      pHandler->Release();
  }
  return 1;
}

// ---------------------------------------------------------------------------
// The select command.

int CPDE_AnnotModule::IsSelectToolEnabled(PDE_Value userData) {
  CPDE_AnnotModule* pModule = ModuleOf(userData);
  return pModule && pModule->m_pSelectTool ? pModule->m_pSelectTool->IsEnabled() : 0;
}

// Makes the tool current through the host instead of calling the tool directly, so
// IsSelectToolCurrent can judge by the host's current tool.
void CPDE_AnnotModule::ActivateSelectTool(PDE_Value userData) {
  CPDE_AnnotModule* pModule = ModuleOf(userData);
  if (pModule && pModule->m_pApp && pModule->m_pSelectTool)
    pModule->m_pApp->SetCurrentTool(pModule->m_pSelectTool.get(), 1, 0);
}

int CPDE_AnnotModule::IsSelectToolCurrent(PDE_Value userData) {
  CPDE_AnnotModule* pModule = ModuleOf(userData);
  return pModule && pModule->m_pApp && pModule->m_pSelectTool &&
                 pModule->m_pApp->GetCurrentTool() == pModule->m_pSelectTool.get()
             ? 1
             : 0;
}

// Reads the setting and writes its opposite; the check mark comes from IsGridShown, which asks the
// same object, so no separate state has to be kept in step.
void CPDE_AnnotModule::ToggleGrid(PDE_Value userData) {
  CPDE_AnnotModule* pModule = ModuleOf(userData);
  if (pModule && pModule->m_pGrids)
    pModule->m_pGrids->SetGridEnabled(!pModule->m_pGrids->IsGridEnabled());
}

int CPDE_AnnotModule::IsGridShown(PDE_Value userData) {
  CPDE_AnnotModule* pModule = ModuleOf(userData);
  return pModule && pModule->m_pGrids ? pModule->m_pGrids->IsGridEnabled() : 0;
}

void CPDE_AnnotModule::ToggleSnap(PDE_Value userData) {
  CPDE_AnnotModule* pModule = ModuleOf(userData);
  if (pModule && pModule->m_pGrids)
    pModule->m_pGrids->SetSnapEnabled(!pModule->m_pGrids->IsSnapEnabled());
}

int CPDE_AnnotModule::IsSnapOn(PDE_Value userData) {
  CPDE_AnnotModule* pModule = ModuleOf(userData);
  return pModule && pModule->m_pGrids ? pModule->m_pGrids->IsSnapEnabled() : 0;
}

// "Grid" and "Snap to Grid" at the end of the View menu; both stay usable
// without a document, as they are settings of the program.
void CPDE_AnnotModule::LoadGridItems(IReader_UIMgr* pUIMgr, CReader_MenuBar* pBar) {
  CReader_MenuItem* pView = pBar->FindItemByName("View", 0);
  CReader_Menu* pMenu = pView ? pView->GetSubMenu() : nullptr;
  if (!pMenu || !m_pGrids)
    return;
  struct Item {
    const char* name;
    const FX_WCHAR* title;
    const FX_WCHAR* tooltip;
    PDE_ExecuteProc execute;
    PDE_ComputeMarkedProc checked;
  };
  const Item items[] = {
      {kGridName, u"Gr&id", u"Grid", &ToggleGrid, &IsGridShown},
      {kSnapName, u"Snap t&o Grid", u"Snap to Grid", &ToggleSnap, &IsSnapOn},
  };
  for (const Item& item : items) {
    // The name serves as the key: an item already in the menu is skipped, so calling this again
    // adds no duplicates.
    if (pMenu->GetItemIndexByName(item.name) >= 0)
      continue;
    PDE_MenuItemInfo info;
    info.name = item.name;
    info.title = item.title;
    info.tooltip = item.tooltip;
    CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0);
    if (!pItem)
      continue;
    pItem->SetExecuteProc(item.execute);
    // A lambda without captures converts to a plain function pointer, so the module can reach it
    // only through the user data.
    pItem->SetEnableProc([](PDE_Value userData) { return ModuleOf(userData) ? 1 : 0; });
    pItem->SetCheckProc(item.checked);
    pItem->SetUserData(reinterpret_cast<PDE_Value>(this), nullptr);
    // Inserting at the current count appends, which keeps the order of the array: the grid item,
    // then the snap item.
    pMenu->InsertItem(pItem, pMenu->GetItemCount(), 1);
  }
}

// Needs a menu bar and does nothing without one. The grid items come first because they do not
// depend on the select tool, whose absence ends the method early.
void CPDE_AnnotModule::LoadUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_MenuBar* pBar = pUIMgr ? pUIMgr->GetMenuBar() : nullptr;
  if (!pBar)
    return;
  LoadGridItems(pUIMgr, pBar);
  if (!m_pSelectTool)
    return;
  CReader_MenuItem* pComment = pBar->FindItemByName(kCommentMenu, 0);
  CReader_Menu* pMenu = pComment ? pComment->GetSubMenu() : nullptr;
  // An existing Comment menu is reused; a new one is built only if the item is missing or has no
  // submenu.
  if (!pMenu) {
    pMenu = pUIMgr->CreateMenu();
    if (!pMenu)
      return;
    PDE_MenuItemInfo info;
    info.name = kCommentMenu;
    info.title = kCommentTitle;
    pComment = pUIMgr->CreateMenuItem(&info, pMenu, 0);
    if (!pComment)
      return;
    // Right after the menu titled "Document" (the bar's names follow the
    // reference menu, so the title decides).
    int nDocument = -1;
    for (int i = 0; i < pBar->GetItemCount() && nDocument < 0; ++i) {
      CReader_MenuItem* pItem = pBar->GetItem(i);
      CFX_WideString title = pItem ? pItem->GetTitle() : CFX_WideString();
      // Titles contain "&" to mark the access key, so it is removed before comparing: "&Document"
      // and "Docu&ment" both match.
      title.Remove('&');
      if (title == CFX_WideString(u"Document"))
        nDocument = i;
    }
    // With "Document" at index 2 the new menu goes to index 3; if no such title was found, -1 is
    // passed as the position.
    pBar->InsertItem(pComment, nDocument >= 0 ? nDocument + 1 : -1, 1);
  }
  if (pMenu->GetItemIndexByName(kSelectName) < 0) {
    PDE_MenuItemInfo info;
    info.name = kSelectName;
    info.title = kSelectTitle;
    info.tooltip = kSelectTitle;
    if (CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0)) {
      pItem->SetExecuteProc(&ActivateSelectTool);
      pItem->SetEnableProc(&IsSelectToolEnabled);
      pItem->SetCheckProc(&IsSelectToolCurrent);
      pItem->SetUserData(reinterpret_cast<PDE_Value>(this), nullptr);
      // Goes to the front of the menu, ahead of entries added earlier by others.
      pMenu->InsertItem(pItem, 0, 1);
    }
  }
  PDE_ToolPaneButtonInfo button;
  button.name = kSelectName;
  button.title = kSelectTitle;
  button.tooltip = kSelectTitle;
  button.pBitmap = m_pApp->LoadCachedImage(nullptr, kSelectToolImage);
  // An icon in the group's grid, its name in the tooltip.
  button.nOption = CPDE_ToolPaneButton::kIcon;
  // The button uses the same user data and callbacks as the menu item, so both agree on when the
  // tool is enabled and when it is marked as current.
  button.userData = reinterpret_cast<PDE_Value>(this);
  button.execute = &ActivateSelectTool;
  button.enabled = &IsSelectToolEnabled;
  button.checked = &IsSelectToolCurrent;
  pUIMgr->AddTaskPanelPageGroupButton("Comment", "Annotations", &button);
}

// ---------------------------------------------------------------------------
// IPDE_Annot.

void CPDE_AnnotModule::RegisterAnnotHandler(IPDE_AnnotHandler* pHandler) {
  if (m_pMgr)
    m_pMgr->RegisterHandler(pHandler);
}

void CPDE_AnnotModule::RegisterActPageHandler(int nKind, IPDE_AnnotActPageHandler* pHandler) {
  if (m_pActionEditors)
    m_pActionEditors->RegisterActPageHandler(nKind, pHandler);
}

void CPDE_AnnotModule::SetMarkupHandler(IPDE_AnnotMarkupHandler* pHandler) {
  if (m_pMgr)
    m_pMgr->SetMarkupHandler(pHandler);
}

IPDE_AnnotMarkupHandler* CPDE_AnnotModule::GetMarkupHandler() {
  return m_pMgr ? m_pMgr->GetMarkupHandler() : nullptr;
}

int CPDE_AnnotModule::IsAnnotEditable(IPDE_PageView* pPageView, PDE_Value value) {
  return m_pMgr ? m_pMgr->IsAnnotEditable(pPageView, value) : 0;
}

// Each call returns a new iterator that the module keeps no pointer to. Its order is fixed at this
// moment, so a caller needs a new one after annotations are added or removed.
IPDE_AnnotIterator* CPDE_AnnotModule::CreateAnnotIterator(IPDE_PEPage* pPage, const CFX_ByteString& type,
                                                          const CFX_ByteString& kind) {
  return new CPDE_AnnotIterator(pPage, type, kind);
}

// The leading "::" selects the free function; inside the class the plain name would find this
// member, which takes no argument.
IPropertyBox* CPDE_AnnotModule::GetPropertyBox() { return ::GetPropertyBox(m_pApp); }

IGlobalWnd* CPDE_AnnotModule::GetGlobalWnd() { return ::GetGlobalWnd(m_pApp); }

// Kinds outside 0 to 11 give 0 instead of reading past the table.
UINT CPDE_AnnotModule::GetCursor(int nKind) {
  if (nKind < 0 || nKind >= 12)
    return 0;
  return kCursorIds[nKind];
}

void CPDE_AnnotModule::SelectAnnotsInRect(IPDE_PageView* pPageView, const FX_RECT& rect) {
  if (m_pMgr)
    m_pMgr->SelectAnnotsInRect(pPageView, rect);
}

void CPDE_AnnotModule::SelectAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) {
  if (m_pMgr)
    m_pMgr->SelectAnnot(pDoc, pAnnot);
}

int CPDE_AnnotModule::CanDeleteSelection(IPDE_PEDocument* pDoc) {
  return m_pMgr ? m_pMgr->CanDeleteSelection(pDoc) : 0;
}

int CPDE_AnnotModule::CanDeleteAnnot(CReader_Annot* pAnnot) { return m_pMgr ? m_pMgr->CanDeleteAnnot(pAnnot) : 0; }

// Asks the manager for permission first. The result is 0 whether or not anything was deleted,
// unlike DeleteAnnot, which passes on the manager's result.
int CPDE_AnnotModule::DeleteSelection(IPDE_PEDocument* pDoc) {
  if (m_pMgr && m_pMgr->CanDeleteSelection(pDoc))
    m_pMgr->DeleteSelection(pDoc, 0);
  return 0;
}

int CPDE_AnnotModule::DeleteAnnot(CReader_Annot* pAnnot) {
  return m_pMgr && m_pMgr->CanDeleteAnnot(pAnnot) ? m_pMgr->DeleteAnnot(pAnnot) : 0;
}

void CPDE_AnnotModule::SetDragMark(IPDE_PageView* pPageView, const FX_RECT& rect) {
  if (m_pMgr)
    m_pMgr->SetDragMark(pPageView, rect);
}

void CPDE_AnnotModule::AddDragMarkPoint(IPDE_PageView* pPageView, const PDE_Point& point, int nPointKind,
                                        int nTarget) {
  if (m_pMgr)
    m_pMgr->AddDragMarkPoint(pPageView, point, nPointKind, nTarget);
}

void CPDE_AnnotModule::ClearDragMark() {
  if (m_pMgr)
    m_pMgr->ClearDragMark();
}

int CPDE_AnnotModule::AddSelectionNotify(IPDE_AnnotSelectionNotify* pNotify) {
  return m_pMgr ? m_pMgr->AddSelectionNotify(pNotify) : 0;
}

// Hands out the engine held by the spell check manager, not the manager itself, as an untyped
// pointer.
void* CPDE_AnnotModule::GetSpellCheckMgr() { return m_pSpellCheck ? m_pSpellCheck->GetEngine() : nullptr; }

CFX_WideString& CPDE_AnnotModule::LoadPopupMenuString(CFX_WideString& out, IPDE_PEDocument* pDoc, UINT nId) {
  // The context menu of the edit controls: undo, redo, cut, copy, paste,
  // delete, select all, then the direction submenu's caption and its two
  // items; the language file's texts, else the program's own. The texts
  // are the same for every document.
  (void)pDoc;
  // nId is a position in this table, not a resource id: 2 loads text 19747. Positions of 10 and
  // above give an empty string, and since nId is unsigned no lower check is needed.
  static constexpr UINT kTextIds[] = {19745, 19746, 19747, 19748, 19749, 19750, 19792, 19794, 19795, 19796};
  out = nId < std::size(kTextIds) ? annot::LoadText(m_pApp, kTextIds[nId]) : CFX_WideString();
  return out;
}

// Reports the program-wide setting alone, without the document kind test that SnapPoint and
// SnapRect apply through GridApplies.
int CPDE_AnnotModule::IsSnapToGrid() { return m_pGrids ? m_pGrids->IsSnapEnabled() : 0; }

// True only for a view whose page leads to a document of kind 0 or 2. It also guarantees that
// m_pGrids and pPageView are not null, which is why the callers use both without testing them
// again.
bool CPDE_AnnotModule::GridApplies(IPDE_PageView* pPageView) {
  IPDE_PEPage* pPage = pPageView ? pPageView->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!m_pGrids || !pDoc)
    return false;
  const int kind = pDoc->GetDocumentKind();
  return kind == 0 || kind == 2;
}

// When the grid does not apply, 0 is returned and neither array is touched, so callers should go
// by the result.
int CPDE_AnnotModule::GetGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs, CFX_ArrayTemplate<int>& ys) {
  return GridApplies(pPageView) ? m_pGrids->GetGridLines(pPageView, xs, ys) : 0;
}

int CPDE_AnnotModule::GetMajorGridLines(IPDE_PageView* pPageView, CFX_ArrayTemplate<int>& xs,
                                        CFX_ArrayTemplate<int>& ys) {
  return GridApplies(pPageView) ? m_pGrids->GetMajorGridLines(pPageView, xs, ys) : 0;
}

// Where the grid does not apply the point is still converted to page coordinates, only without
// snapping. With a null view px and py keep their values, so the caller has to initialise them.
void CPDE_AnnotModule::SnapPoint(IPDE_PageView* pPageView, int x, int y, float& px, float& py) {
  if (GridApplies(pPageView))
    m_pGrids->SnapPoint(pPageView, x, y, px, py);
  else if (pPageView)
    pPageView->DevicePointToPage(x, y, px, py);
}

void CPDE_AnnotModule::SnapRect(IPDE_PageView* pPageView, int left, int top, int right, int bottom,
                                CFX_FloatRect& rect) {
  if (GridApplies(pPageView))
    m_pGrids->SnapRect(pPageView, left, top, right, bottom, rect);
  else if (pPageView)
    pPageView->DeviceRectToPage(left, top, right, bottom, rect);
}

// Expresses target relative to the folder of base. From "C:/a/b/x.pdf" to "C:/a/c/y.pdf" the
// folders share "C:" and "a", leaving one "../" for "b", then "c/" and the name: "../c/y.pdf".
CFX_WideString& CPDE_AnnotModule::GetRelativePath(CFX_WideString& out, const CFX_WideString& base,
                                                  const CFX_WideString& target) {
  // Preset so that each early return yields the target unchanged, leading blanks included. This
  // happens before base is copied, so out must not be the same object as base.
  out = target;
  CFX_WideString b = base;
  CFX_WideString t = target;
  int i = 0;
  while (i < b.GetLength() && IsBlank(b[i]))
    ++i;
  b = b.Mid(i);
  i = 0;
  while (i < t.GetLength() && IsBlank(t[i]))
    ++i;
  t = t.Mid(i);
  // Paths with different first characters, such as two different drives, have no relative form
  // here and keep the full target. This test respects case, even for drive letters.
  if (b.IsEmpty() || t.IsEmpty() || b[0] != t[0])
    return out;
  // Case is ignored only if both paths start with a drive; a mixed pair is compared exactly.
  const bool bIgnoreCase = IsDrivePath(b) && IsDrivePath(t);
  // Both separators are brought to "/" so that the last-slash search and SplitFolders need to know
  // only one. A relative result therefore contains forward slashes.
  b.Replace(u"\\", u"/");
  t.Replace(u"\\", u"/");
  const int bSlash = b.ReverseFind('/');
  const int tSlash = t.ReverseFind('/');
  const CFX_WideString bFolder = bSlash >= 0 ? b.Left(bSlash) : CFX_WideString();
  const CFX_WideString tFolder = tSlash >= 0 ? t.Left(tSlash) : CFX_WideString();
  const CFX_WideString tName = tSlash >= 0 ? t.Mid(tSlash + 1) : t;
  // Files in the same folder need just the name, with no "./" in front.
  if (SameName(bFolder, tFolder, bIgnoreCase)) {
    out = tName;
    return out;
  }
  const std::vector<CFX_WideString> bNames = SplitFolders(bFolder);
  const std::vector<CFX_WideString> tNames = SplitFolders(tFolder);
  size_t common = 0;
  // For "/a/x" and "/b/y" the empty piece before the first slash matches, so common is 1 and the
  // result is "../b/y".
  while (common < bNames.size() && common < tNames.size() && SameName(bNames[common], tNames[common], bIgnoreCase))
    ++common;
  CFX_WideString result;
  for (size_t k = common; k < bNames.size(); ++k)
    result += u"../";
  for (size_t k = common; k < tNames.size(); ++k) {
    result += tNames[k];
    result += u"/";
  }
  result += tName;
  out = result;
  return out;
}

// ---------------------------------------------------------------------------
// Page organisation.

void CPDE_AnnotModule::ReloadPropertyBox() {
  if (IPropertyBox* pBox = GetPropertyBox())
    pBox->SelectSource(pBox->GetCurrentKind());
}

// ---------------------------------------------------------------------------
// Format panel.

bool CPDE_AnnotModule::IsRibbon() { return m_pApp && m_pApp->IsRibbonMode(); }

void CPDE_AnnotModule::ShowTextPanels(int bShow) {
  IPDE_FormatTools* pTools = IsRibbon() ? ::GetFormatTools(m_pApp) : nullptr;
  if (!pTools)
    return;
  // The tools' method takes the opposite sense, hide instead of show, hence the negation.
  pTools->HideTextPanels(!bShow);
  pTools->GetToolbarModule();
}

void CPDE_AnnotModule::ShowTextPanelsAndFormat(int bShow) {
  IPDE_FormatTools* pTools = IsRibbon() ? ::GetFormatTools(m_pApp) : nullptr;
  if (!pTools)
    return;
  ShowTextPanels(bShow);
  pTools->ShowFormatToolbar(1, 0);
}

// Switches off controls 5, 4 and 22 directly and leaves m_Current.states as they are. It acts only
// while the panel is active in ribbon mode.
void CPDE_AnnotModule::ResetShapeControls() {
  IPDE_FormatTools* pTools = m_bPanelActive && IsRibbon() ? ::GetFormatTools(m_pApp) : nullptr;
  if (!pTools)
    return;
  pTools->EnableControl(5, 0);
  pTools->EnableControl(4, 0);
  pTools->EnableControl(22, 0);
  pTools->ShowFormatToolbar(0, 0);
}

namespace {

constexpr char kCommentFormatCategory[] = "Ribbon_Category_CommentFormat";
constexpr char kWidthGroup[] = "Width Group";

}  // namespace

// Descends from ribbon bar 0 by one name per level and yields null as soon as a level is missing;
// an empty path yields the bar itself. IsRibbon() is true only with an application present, so
// m_pApp needs no further test.
IReader_RibbonElement* CPDE_AnnotModule::FindRibbonElement(std::initializer_list<const char*> path) {
  IReader_UIMgr* pUIMgr = IsRibbon() ? m_pApp->GetUIMgr() : nullptr;
  auto* pElement = pUIMgr ? static_cast<IReader_RibbonElement*>(pUIMgr->GetRibbonBar(0)) : nullptr;
  for (const char* name : path) {
    if (!pElement)
      break;
    pElement = pElement->FindElement(name);
  }
  return pElement;
}

IReader_RibbonElement* CPDE_AnnotModule::FindWidthControl() {
  return FindRibbonElement({kCommentFormatCategory, "Edit_Panel_Shape", "Format_Style_Width"});
}

int CPDE_AnnotModule::SelectGalleryItem(const CFX_ByteString& name) {
  IReader_RibbonElement* pCategory = FindRibbonElement({kCommentFormatCategory});
  return pCategory ? pCategory->SelectItemByName(name) : 0;
}

// Unlike the width functions, the colour functions do not go through the ribbon, so they depend
// only on the format tools being available.
void CPDE_AnnotModule::SetBorderColor(COLORREF color) {
  if (IPDE_FormatTools* pTools = ::GetFormatTools(m_pApp))
    pTools->SetBorderColor(color, 0);
}

void CPDE_AnnotModule::SetFillColor(COLORREF color, int bPresent) {
  if (IPDE_FormatTools* pTools = ::GetFormatTools(m_pApp))
    pTools->SetFillColor(color, bPresent);
}

void CPDE_AnnotModule::SetLineWidthIndex(int index) {
  // Callers count widths from 1 and the gallery group from 0, so index 3 selects item 2.
  if (IReader_RibbonElement* pWidth = FindWidthControl())
    pWidth->SelectItemInGroup(kWidthGroup, index - 1);
}

int CPDE_AnnotModule::GetBorderColor(COLORREF& color) {
  IPDE_FormatTools* pTools = ::GetFormatTools(m_pApp);
  return pTools ? pTools->GetBorderColor(color) : 0;
}

int CPDE_AnnotModule::GetFillColor(COLORREF& color) {
  IPDE_FormatTools* pTools = ::GetFormatTools(m_pApp);
  return pTools ? pTools->GetFillColor(color) : 0;
}

int CPDE_AnnotModule::GetLineWidthIndex() {
  IReader_RibbonElement* pWidth = FindWidthControl();
  // Adds back the 1 that SetLineWidthIndex subtracts, so item 2 reads as 3. The result is -1 when
  // the width control cannot be found.
  return pWidth ? pWidth->GetSelectedIndexInGroup(kWidthGroup) + 1 : -1;
}

// Moves the live states into the single saved copy and clears them, so the three controls updated
// below are switched off. Saves do not nest: a second call before a restore would overwrite the
// copy with the zeros left by the first.
void CPDE_AnnotModule::SaveControlStates() {
  if (!m_pSaved)
    m_pSaved = std::make_unique<FormatControlStates>();
  m_pSaved->kind = m_Current.kind;
  for (int i = 0; i < 8; ++i) {
    m_pSaved->states[i] = m_Current.states[i];
    m_Current.states[i] = 0;
  }
  if (IPDE_FormatTools* pTools = ::GetFormatTools(m_pApp)) {
    // The slots do not follow the control numbers: states[0] belongs to control 4, states[1] to
    // control 5 and states[2] to control 22. RestoreControlStates must use the same pairing.
    pTools->EnableControl(5, m_Current.states[1]);
    pTools->EnableControl(4, m_Current.states[0]);
    pTools->EnableControl(22, m_Current.states[2]);
  }
}

// Puts back the eight states and reapplies the three controls; without an earlier save it does
// nothing. The saved copy is kept, so restoring twice gives the same result, and m_Current.kind is
// not changed.
void CPDE_AnnotModule::RestoreControlStates() {
  if (!m_pSaved)
    return;
  for (int i = 0; i < 8; ++i)
    m_Current.states[i] = m_pSaved->states[i];
  if (IPDE_FormatTools* pTools = ::GetFormatTools(m_pApp)) {
    pTools->EnableControl(5, m_Current.states[1]);
    pTools->EnableControl(4, m_Current.states[0]);
    pTools->EnableControl(22, m_Current.states[2]);
  }
}

// Passes the current panel kind on with the new value, in ribbon mode only. The value is narrowed
// to int, so it has to fit in one.
void CPDE_AnnotModule::OnToolChanged(PDE_Value value) {
  if (IsRibbon() && m_pMgr)
    m_pMgr->ApplyPanelStyle(m_Current.kind, -1, static_cast<int>(value), 0);
}
