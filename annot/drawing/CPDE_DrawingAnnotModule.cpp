/*
 * Sets up the drawing annotations in the application: it creates the annotation handlers, tools
 * and event handlers, registers them, and adds the menu items and panel buttons that pick a tool.
 * Create leads to Initialize, which fills m_Tools; LoadUI and LoadToolPaneButtons read that table
 * and so have to run later. A menu item or button carries a small ButtonData with the application
 * and its tool, which the static callbacks cast back from a plain value. The host is given raw
 * pointers while the module keeps ownership, which is why the destructor's order matters. Some
 * CPDE_DrawingToolBase methods are defined at the end.
 */
#include "annot/drawing/CPDE_DrawingAnnotModule.h"

#include "annot/drawing/CPDE_DrawingAnnotLineCaptionEdit.h"

#include "annot/drawing/CPDE_DrawingAnnotHandlers.h"
#include "annot/drawing/CPDE_DrawingAnnotTablateMgr.h"
#include "annot/drawing/CPDE_DrawingToolBase.h"
#include "annot/drawing/drawing_ink_list.h"
#include "api/CCmdUI.h"
#include "api/CReader_ToolbarHandler.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "api/IReader_POEventHandler.h"
#include "api/IReader_PreferenceHandler.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"

namespace {

// One button of the tool panel. The tool member is used directly as an index into m_Tools, so a
// row must name a real tool; the -1 separator of MenuRow has no place here.
struct ButtonRow {
  int tool;
  const char* name;
  const char16_t* title;
  const char16_t* tooltip;
  // Resource number of the icon, passed to LoadCachedImage.
  UINT image;
};

constexpr ButtonRow kButtons[] = {
    {CPDE_DrawingAnnotModule::kLine, "AnnotLine;draw straight line by holding Shift key",
     u"Draw line", u"Line", 477},
    {CPDE_DrawingAnnotModule::kArrow, "AnnotArrow",
     u"Draw arrow;draw straight arrow by holding Shift key", u"Arrow", 469},
    {CPDE_DrawingAnnotModule::kEllipse, "AnnotOval", u"Draw Oval;draw circl by holding Shift key",
     u"Oval", 475},
    {CPDE_DrawingAnnotModule::kRectangle, "AnnotRectangle",
     u"Draw rectangle;draw square by holding Shift key", u"Rectangle", 490},
    {CPDE_DrawingAnnotModule::kPolygon, "AnnotPolygon",
     u"Draw polygon;to complete polygon click the start point", u"Polygon", 487},
    {CPDE_DrawingAnnotModule::kPolyLine, "AnnotPolyline",
     u"Draw connected lines;to end lines double-click last point", u"Polyline", 485},
    {CPDE_DrawingAnnotModule::kPencil, "AnnotPencil", u"Draw free form", u"Pencil", 481},
    {CPDE_DrawingAnnotModule::kRubber, "AnnotRubber", u"Erase free form by clicking and dragging",
     u"Rubber", 493},
};

// What a button or menu item hands back to the callbacks. Each gets its own copy on the heap and
// deletes it through its release callback; the two pointers inside are borrowed.
struct ButtonData {
  IPDE_App* pApp;
  IPDE_Tool* pTool;
};

// Comment > Drawing: every drawing tool, the measuring and cloud
// configurations last.
struct MenuRow {
  // An index for GetTool, or -1 for a separator.
  int tool;
  const char* name;
  const char16_t* title;
};
// The order here is the order of the menu. An ampersand marks the letter that works as the
// keyboard shortcut in the menu.
constexpr MenuRow kDrawingMenu[] = {
    {CPDE_DrawingAnnotModule::kLine, "DrawingLine", u"&Line"},
    {CPDE_DrawingAnnotModule::kArrow, "DrawingArrow", u"&Arrow"},
    {CPDE_DrawingAnnotModule::kEllipse, "DrawingOval", u"&Oval"},
    {CPDE_DrawingAnnotModule::kRectangle, "DrawingRectangle", u"&Rectangle"},
    {CPDE_DrawingAnnotModule::kPolygon, "DrawingPolygon", u"Pol&ygon"},
    {CPDE_DrawingAnnotModule::kPolyLine, "DrawingPolyline", u"Poly&line"},
    {CPDE_DrawingAnnotModule::kPencil, "DrawingPencil", u"Pe&ncil"},
    {CPDE_DrawingAnnotModule::kRubber, "DrawingRubber", u"&Eraser"},
    {-1, "DrawingSeparator", u""},
    {CPDE_DrawingAnnotModule::kDistance, "DrawingDistance", u"&Distance"},
    {CPDE_DrawingAnnotModule::kPerimeter, "DrawingPerimeter", u"&Perimeter"},
    {CPDE_DrawingAnnotModule::kArea, "DrawingArea", u"Ar&ea"},
    {CPDE_DrawingAnnotModule::kCloudy, "DrawingCloudy", u"&Cloud"},
};

void FreeMenuData(PDE_Value userData) { delete reinterpret_cast<ButtonData*>(userData); }

ButtonData* DataOf(PDE_Value userData) {
  return reinterpret_cast<ButtonData*>(userData);
}

// Gives an empty name when there is no application or no current tool, so a caller can compare the
// result without checking first.
CFX_ByteString CurrentToolName(IPDE_App* pApp) {
  CFX_ByteString name;
  if (IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr) pTool->GetName(name);
  return name;
}

// A null document is not "forbidden": the answer is false, and callers that need a document test
// for it themselves.
bool DocumentForbidsDrawing(IPDE_PEDocument* pDoc) {
  return pDoc && (pDoc->GetDocumentKind() == 1 || pDoc->IsAllowed(32) == 0);
}

// Keeps the tools in step with documents that close, lose the front or change their permissions.
class CPDE_DrawingAnnotAppDocEventHandler : public IReader_DocEventHandler {
 public:
  CPDE_DrawingAnnotAppDocEventHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : m_pApp(pApp), m_pModule(pModule) {}
  void OnDocClosed(IPDE_PEDocument* pDoc) override {
    // Both the shared ink list and the pencil may still refer to the closed document, whichever
    // tool is current, so both are told.
    DrawingTool_RemoveCurrentInkOfDocument(pDoc);
    if (CPDE_DrawingToolBase* pPencil = m_pModule->GetTool(CPDE_DrawingAnnotModule::kPencil))
      pPencil->OnDocClosed(pDoc);
  }
  void OnDocDeactivate(IPDE_PEDocument* pDoc) override {
    const CFX_ByteString name = CurrentToolName(m_pApp);
    // These two tools gather their points over several clicks, so a shape can be unfinished when
    // the user leaves the document. They are told just when one of them is the current tool.
    if (name == "Polygon" || name == "PolyLine")
      if (CPDE_DrawingToolBase* pTool = m_pModule->FindTool(name)) pTool->OnDocDeactivate(pDoc);
  }
  void OnDocPermissionsChanged(IPDE_PEDocument* pDoc) override {
    const CFX_ByteString name = CurrentToolName(m_pApp);
    static constexpr const char* kNames[] = {"Arrow",   "Line",     "Ellipse", "Rectangle",
                                             "Polygon", "PolyLine", "Pencil",  "Rubber"};
    bool bOurs = false;
    for (const char* tool : kNames) bOurs = bOurs || name == tool;
    // Falls back to the "Annot" tool when the current tool is one of those listed and the document
    // no longer admits drawing. If the Pencil is current and IsAllowed(32) turns to 0, the user
    // ends up on "Annot"; a tool not in the list is left alone. A match also proves m_pApp is set,
    // since without it the name is empty.
    if (bOurs && DocumentForbidsDrawing(pDoc)) m_pApp->SetCurrentToolByName("Annot", 0);
  }

 private:
  IPDE_App* m_pApp;
  CPDE_DrawingAnnotModule* m_pModule;
};

// Passes the application's activation and deactivation on to a polygon or polyline tool in use, as
// a shape may be half drawn at that moment.
class CPDE_DrawingAnnotAppEventHandler : public IReader_AppEventHandler {
 public:
  CPDE_DrawingAnnotAppEventHandler(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : m_pApp(pApp), m_pModule(pModule) {}
  void OnActivateApp(int bActive) override {
    const CFX_ByteString name = CurrentToolName(m_pApp);
    if (name == "Polygon" || name == "PolyLine")
      if (CPDE_DrawingToolBase* pTool = m_pModule->FindTool(name)) pTool->OnActivateApp(bActive);
  }

 private:
  IPDE_App* m_pApp;
  CPDE_DrawingAnnotModule* m_pModule;
};

// Pages that move or go end the pencil's stroke and its ink list.
class CPDE_DrawingAnnotPPOEventHandler : public IReader_POEventHandler {
 public:
  explicit CPDE_DrawingAnnotPPOEventHandler(CPDE_DrawingAnnotModule* pModule) : m_pModule(pModule) {}
  void OnWillDeletePages(IPDE_PEDocument*, int, int) override { Reset(); }
  void OnWillReplacePages(IPDE_PEDocument*, int, int, const PageList*) override { Reset(); }
  void OnWillSwapPages(IPDE_PEDocument*, int, int) override { Reset(); }
  void OnWillRotatePage(IPDE_PEDocument*, int, int) override { Reset(); }
  void OnWillMovePages(IPDE_PEDocument*, int, const PageList*) override { Reset(); }

 private:
  // Runs before the pages change, while the stroke's page still exists. The document and the page
  // ranges are ignored: a change anywhere ends the current stroke and clears the list.
  void Reset() {
    if (CPDE_DrawingToolBase* pPencil = m_pModule->GetTool(CPDE_DrawingAnnotModule::kPencil))
      pPencil->OnPagesWillChange();
    DrawingTool_ClearCurrentInk();
  }
  CPDE_DrawingAnnotModule* m_pModule;
};

// The Preferences dialog has no page of this module; confirming it turns
// pen pressure on.
class CPDE_DrawingAnnotPreferenceDlg : public IReader_PreferenceHandler {
 public:
  CPDE_DrawingAnnotPreferenceDlg(IPDE_App* pApp, CPDE_DrawingAnnotModule* pModule)
      : m_pApp(pApp), m_pModule(pModule) {}
  void OnOK() override {
    // Written before the pencil is told, so that a pencil reading the value in response finds 1.
    if (IReader_RegistryManager* pRegistry = m_pApp->GetRegistryManager())
      pRegistry->WriteInt(u"Annotation\\Ink", u"bEnablePSI", 1);
    if (CPDE_DrawingToolBase* pPencil = m_pModule->GetTool(CPDE_DrawingAnnotModule::kPencil))
      pPencil->OnPreferencesConfirmed();
  }

 private:
  IPDE_App* m_pApp;
  CPDE_DrawingAnnotModule* m_pModule;
};

// Every command of the toolbar shares one state: enabled when the active document can be drawn on.
class CPDE_DrawingAnnotToolbarHandler : public CReader_ToolbarHandler {
 public:
  explicit CPDE_DrawingAnnotToolbarHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  int OnToolbarCreated(CReader_Toolbar* pToolbar) override {
    m_pToolbar = pToolbar;
    return 1;
  }
  int OnUpdateCommand(int nCmdId, CCmdUI* pCmdUI) override {
    (void)nCmdId;
    const int bEnable = CPDE_DrawingAnnotModule::CanDrawOnActiveDocument(m_pApp);
    if (pCmdUI) pCmdUI->Enable(bEnable);
    // The state is also the return value, so a caller without a CCmdUI can still ask.
    return bEnable;
  }

 private:
  IPDE_App* m_pApp;
  CReader_Toolbar* m_pToolbar = nullptr;
};

}  // namespace

CPDE_DrawingAnnotModule* GetDrawingAnnotModule(IPDE_App* pApp) {
  // The cast gives null when the name is unknown or belongs to a module of another type.
  return pApp ? dynamic_cast<CPDE_DrawingAnnotModule*>(pApp->GetModuleByName("qle_drawingannot"))
              : nullptr;
}

IPDE_Module* CPDE_DrawingAnnotModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  // A module the application already lists under its name is handed back instead of a second one
  // being built. Listing the new module is not done here, so that is left to the caller.
  if (CPDE_DrawingAnnotModule* pExisting = GetDrawingAnnotModule(pApp)) return pExisting;
  auto* pModule = new CPDE_DrawingAnnotModule(hInstance, pApp);
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

CPDE_DrawingAnnotModule::CPDE_DrawingAnnotModule(HINSTANCE hInstance, IPDE_App* pApp)
    : m_hInstance(hInstance), m_pApp(pApp) {}

CPDE_DrawingAnnotModule::~CPDE_DrawingAnnotModule() {
  // Each tool goes with (or before) the handler of its annotations.
  m_Tools[kLine].reset();
  // The caption editor and the tablet manager leave the host before they
  // go, so that the host keeps no pointer to them.
  if (m_pApp && m_pLineHandler) {
    // The editor belongs to the line handler, so it has to be unregistered before that handler is
    // destroyed a few steps below.
    m_pApp->UnregisterSelectionHandler(m_pLineHandler->GetCaptionEdit());
    m_pApp->UnregisterCaptureHandler(m_pLineHandler->GetCaptionEdit());
  }
  m_pLineHandler.reset();
  m_Tools[kArrow].reset();
  m_Tools[kEllipse].reset();
  m_pEllipseHandler.reset();
  m_Tools[kRectangle].reset();
  m_pRectangleHandler.reset();
  m_Tools[kPolygon].reset();
  m_pPolygonHandler.reset();
  m_Tools[kPolyLine].reset();
  m_pPolyLineHandler.reset();
  m_Tools[kPencil].reset();
  m_pInkHandler.reset();
  m_Tools[kRubber].reset();
  // Takes the tools not named above, the measuring and cloud ones, which have no handler of their
  // own here. Resetting a slot that is already empty does nothing.
  for (auto& pTool : m_Tools) pTool.reset();
  m_pToolbarHandler.reset();
  m_pDocHandler.reset();
  m_pAppHandler.reset();
  m_pPOHandler.reset();
  m_pPreferenceHandler.reset();
  if (m_pTabletMgr) {
    // The application's pointer is cleared just when it is still this manager, so one set by
    // somebody else stays. It is cleared before the release, so that the application is not left
    // with a dead pointer.
    if (m_pApp && m_pApp->GetTabletMgr() == m_pTabletMgr) m_pApp->SetTabletMgr(nullptr);
    ReleaseTabletManager();
    m_pTabletMgr = nullptr;
  }
  // Drops the pointers alone; the bitmaps came from LoadCachedImage and are not deleted here.
  m_ButtonImages.clear();
}

CPDE_DrawingToolBase* CPDE_DrawingAnnotModule::GetTool(int nIndex) const {
  // Answers null for an index outside 0..kToolCount-1, such as the separator's -1, and for a slot
  // whose tool was not created.
  return nIndex >= 0 && nIndex < kToolCount ? m_Tools[nIndex].get() : nullptr;
}

CPDE_DrawingToolBase* CPDE_DrawingAnnotModule::FindTool(const CFX_ByteString& name) const {
  // Goes by the tool's own Name(), not by the button or menu names in the tables above; the first
  // match in index order wins.
  for (const auto& pTool : m_Tools)
    if (pTool && pTool->Name() == name) return pTool.get();
  return nullptr;
}

int CPDE_DrawingAnnotModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  // Without an application nothing is created, and the answer is still 1.
  if (!pApp) return 1;
  IPDE_Annot* pBase = GetBaseAnnot(pApp);
  // Without a base annotation module the handlers are still created and kept, but not registered
  // anywhere.
  auto handler = [pBase](IPDE_AnnotHandler* pHandler) {
    if (pBase) pBase->RegisterAnnotHandler(pHandler);
  };
  // Fills a slot and registers the tool if one was made. The application receives a raw pointer,
  // the slot keeps ownership, and a slot left null is tolerated by GetTool and FindTool.
  auto tool = [this, pApp](int nIndex) {
    m_Tools[nIndex].reset(CreateDrawingTool(nIndex, pApp, this));
    if (m_Tools[nIndex]) pApp->RegisterTool(m_Tools[nIndex].get());
  };
  // From here on each annotation handler is created and registered before the tool that draws its
  // annotations.
  m_pRectangleHandler = std::make_unique<CPDE_DrawingAnnotRectangleAnnotHandler>(pApp);
  handler(m_pRectangleHandler.get());
  tool(kRectangle);
  m_pEllipseHandler = std::make_unique<CPDE_DrawingAnnotEllipseAnnotHandler>(pApp);
  handler(m_pEllipseHandler.get());
  tool(kEllipse);
  m_pLineHandler = std::make_unique<CPDE_DrawingAnnotLineAnnotHandler>(pApp);
  handler(m_pLineHandler.get());
  // The caption editor answers the documents' "Line" selection and capture.
  pApp->RegisterSelectionHandler(m_pLineHandler->GetCaptionEdit());
  pApp->RegisterCaptureHandler(m_pLineHandler->GetCaptionEdit());
  // Line and arrow share the line handler, so neither tool is made before it.
  tool(kLine);
  tool(kArrow);
  m_pPolygonHandler = std::make_unique<CPDE_DrawingAnnotHandler>(pApp);
  handler(m_pPolygonHandler.get());
  tool(kPolygon);
  m_pPolyLineHandler = std::make_unique<CPDE_DrawingAnnotPolyLineAnnotHandler>(pApp);
  handler(m_pPolyLineHandler.get());
  tool(kPolyLine);
  m_pInkHandler = std::make_unique<CPDE_DrawingAnnotInkAnnotHandler>(pApp, this);
  handler(m_pInkHandler.get());
  tool(kPencil);
  // Pencil and rubber both work on ink annotations and share the ink handler.
  tool(kRubber);
  // The measuring and cloud tools get no handler of their own; they follow once all the handlers
  // exist.
  for (int i : {kDistance, kPerimeter, kArea, kCloudy}) tool(i);
  m_pToolbarHandler = std::make_unique<CPDE_DrawingAnnotToolbarHandler>(pApp);
  m_pDocHandler = std::make_unique<CPDE_DrawingAnnotAppDocEventHandler>(pApp, this);
  pApp->RegisterDocEventHandler(m_pDocHandler.get());
  m_pAppHandler = std::make_unique<CPDE_DrawingAnnotAppEventHandler>(pApp, this);
  pApp->RegisterAppEventHandler(m_pAppHandler.get());
  m_pPreferenceHandler = std::make_unique<CPDE_DrawingAnnotPreferenceDlg>(pApp, this);
  pApp->RegisterPreferenceHandler(m_pPreferenceHandler.get());
  m_pPOHandler = std::make_unique<CPDE_DrawingAnnotPPOEventHandler>(this);
  pApp->RegisterPOEventHandler(m_pPOHandler.get());
  // The stored setting decides whether a tool stays selected after a shape is drawn; with no
  // stored value 1 is used. FinishGesture reads it and leaves the tool just when it is 0.
  if (IReader_RegistryManager* pRegistry = pApp->GetRegistryManager())
    m_bKeepTool = pRegistry->GetInt(u"Keep Tool", u"Keep Tool Selected", 1);
  m_pTabletMgr = GetTabletManager();
  pApp->SetTabletMgr(m_pTabletMgr);
  return 1;
}

void CPDE_DrawingAnnotModule::LoadUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_MenuBar* pBar = pUIMgr ? pUIMgr->GetMenuBar() : nullptr;
  CReader_MenuItem* pComment = pBar ? pBar->FindItemByName("Comment", 0) : nullptr;
  CReader_Menu* pMenu = pComment ? pComment->GetSubMenu() : nullptr;
  // With no user interface, no menu bar or no "Comment" menu there is nowhere to add items, and
  // the method leaves quietly.
  if (!pMenu) return;
  // Looked up by name first, so a second call does not add the submenu again.
  if (pMenu->GetItemIndexByName("Drawing") < 0) {
    if (CReader_Menu* pDrawing = pMenu->AddSubMenu("Drawing", u"&Drawing", -1)) {
      for (const MenuRow& row : kDrawingMenu) {
        PDE_MenuItemInfo item;
        item.name = row.name;
        item.title = row.title;
        item.tooltip = row.title;
        // The tooltip is the title without its shortcut mark: "Pol&ygon" becomes "Polygon".
        item.tooltip.Remove('&');
        item.bSeparator = row.tool < 0 ? 1 : 0;
        CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&item, nullptr, 0);
        if (!pItem) continue;
        // The separator row gets no callbacks and no data. The other rows get a ButtonData of
        // their own, which the item frees through FreeMenuData.
        if (row.tool >= 0) {
          pItem->SetExecuteProc(&OnButton);
          pItem->SetEnableProc(&IsButtonEnabled);
          pItem->SetCheckProc(&IsButtonChecked);
          pItem->SetUserData(reinterpret_cast<PDE_Value>(new ButtonData{m_pApp, GetTool(row.tool)}),
                             &FreeMenuData);
        }
        pDrawing->InsertItem(pItem, -1, 1);
      }
    }
  }
  // Checked apart from "Drawing", so that either entry is added when just the other is already
  // there.
  if (pMenu->GetItemIndexByName("FlipLine") >= 0) return;
  PDE_MenuItemInfo info;
  info.name = "FlipLine";
  info.title = u"Flip Line";
  info.tooltip = u"Flip Line";
  if (CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0)) {
    pItem->SetExecuteProc(&OnFlipLine);
    pItem->SetEnableProc(&CanFlipLine);
    // This item carries the module itself, not a ButtonData, and so no release callback: the
    // module must not be deleted with the menu item. OnFlipLine and CanFlipLine cast accordingly
    // and cannot be exchanged with the button callbacks.
    pItem->SetUserData(reinterpret_cast<PDE_Value>(this), nullptr);
    pMenu->InsertItem(pItem, -1, 1);
  }
}

void CPDE_DrawingAnnotModule::OnFlipLine(PDE_Value userData) {
  auto* pModule = reinterpret_cast<CPDE_DrawingAnnotModule*>(userData);
  if (!pModule || !pModule->m_pLineHandler) return;
  // Takes the same path as the command in the line's context menu, so both entries flip in one
  // place. No annotation and an empty name are passed.
  pModule->m_pLineHandler->OnContextMenuCommand(0, CFX_ByteString(),
                                                CPDE_DrawingAnnotLineAnnotHandler::kFlipCommand);
}

int CPDE_DrawingAnnotModule::CanFlipLine(PDE_Value userData) {
  auto* pModule = reinterpret_cast<CPDE_DrawingAnnotModule*>(userData);
  IPDE_PEDocument* pDoc =
      pModule && pModule->m_pApp ? pModule->m_pApp->GetActiveDocument() : nullptr;
  return CPDE_DrawingAnnotLineAnnotHandler::HasSelectedLine(pDoc);
}

void CPDE_DrawingAnnotModule::LoadToolPaneButtons() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr) return;
  for (const ButtonRow& row : kButtons) {
    // Indexes m_Tools without a range check, relying on the rows of kButtons.
    IPDE_Tool* pTool = m_Tools[row.tool].get();
    // A tool that was not created gets no button.
    if (!pTool) continue;
    PDE_ToolPaneButtonInfo button;
    button.name = row.name;
    button.title = row.title;
    button.tooltip = row.tooltip;
    CFX_DIBitmap* pImage = m_pApp->LoadCachedImage(nullptr, row.image);
    m_ButtonImages.push_back(pImage);
    button.pBitmap = pImage;
    button.nOption = CPDE_ToolPaneButton::kIcon;
    // Belongs to the button from here on; FreeButtonData deletes it when the button is released.
    button.userData = reinterpret_cast<PDE_Value>(new ButtonData{m_pApp, pTool});
    button.execute = &OnButton;
    button.enabled = &IsButtonEnabled;
    button.checked = &IsButtonChecked;
    button.release = &FreeButtonData;
    pUIMgr->AddTaskPanelPageGroupButton("Comment", "MarkupAnnots", &button);
  }
}

int CPDE_DrawingAnnotModule::CanDrawOnActiveDocument(IPDE_App* pApp) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  // Needs an active document as well as its permission: with none open the buttons and menu items
  // are disabled.
  return pDoc && !DocumentForbidsDrawing(pDoc) ? 1 : 0;
}

void CPDE_DrawingAnnotModule::OnButton(PDE_Value userData) {
  ButtonData* pData = DataOf(userData);
  // The tool may be null for a menu item whose tool was not created; nothing is selected then.
  if (pData && pData->pApp && pData->pTool) pData->pApp->SetCurrentTool(pData->pTool, 1, 0);
}

int CPDE_DrawingAnnotModule::IsButtonEnabled(PDE_Value userData) {
  ButtonData* pData = DataOf(userData);
  return pData ? CanDrawOnActiveDocument(pData->pApp) : 0;
}

int CPDE_DrawingAnnotModule::IsButtonChecked(PDE_Value userData) {
  ButtonData* pData = DataOf(userData);
  // Compares the tool objects, not their names, so of several tools at most the current one shows
  // as checked.
  return pData && pData->pApp && pData->pTool && pData->pApp->GetCurrentTool() == pData->pTool ? 1
                                                                                               : 0;
}

void CPDE_DrawingAnnotModule::FreeButtonData(PDE_Value userData) {
  delete DataOf(userData);
}

void CPDE_DrawingToolBase::ResetDocuments(const char* subtype) {
  // Without an application the loop ends before its first pass. Selection and focus are dropped in
  // each open document whatever kind of annotation they hold; just the annotations of the given
  // subtype are then invalidated.
  for (int i = 0; m_pApp && i < m_pApp->CountDocuments(); ++i) {
    IPDE_PEDocument* pDoc = m_pApp->GetDocument(i);
    if (!pDoc) continue;
    pDoc->ClearSelectedAnnots();
    pDoc->SetFocusAnnot(nullptr, 0);
    pDoc->InvalidateAnnotsOfType(subtype);
    pDoc->InvalidateOtherViews(nullptr);
  }
}

int CPDE_DrawingToolBase::CanDrawOnActiveDocument() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  // With no active document the tool answers 1, where the module's static method of the same name
  // answers 0. The permission tested below is the same one, 0x20 being 32.
  if (!pDoc) return 1;
  return pDoc->GetDocumentKind() != 1 && pDoc->IsAllowed(0x20) ? 1 : 0;
}

void CPDE_DrawingToolBase::FinishGesture() {
  // Returns to the "Annot" tool once a shape is done, unless the user's setting keeps the tool.
  // With the setting at 1 the next shape can be drawn at once.
  if (m_pModule && m_pModule->GetKeepTool() == 0 && m_pApp)
    m_pApp->SetCurrentTool(m_pApp->GetToolByName("Annot"), 1, 0);
}
