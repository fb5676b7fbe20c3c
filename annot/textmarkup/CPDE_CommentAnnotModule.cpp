/*
 * Sets up the text markup comments and connects them to the user interface. Initialize creates the
 * handlers, tools and event receivers, which the module owns while the application and property
 * tools hold plain pointers to them. LoadToolPaneButtons must come after it, because the buttons
 * look up those tools. A button click marks the selected text at once or makes its tool current.
 * Colour and opacity changes from the property tools go to the selected comments with undo items,
 * and when none was changed they become the module's current values for the next comments.
 */
#include "annot/textmarkup/CPDE_CommentAnnotModule.h"

#include <algorithm>

#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/markup_utilities.h"
#include "annot/textmarkup/CPDE_CommentAnnot.h"
#include "annot/textmarkup/CPDE_CommentAnnotHandler.h"
#include "annot/textmarkup/CPDE_CommentAnnotHilightAreaToolHandler.h"
#include "annot/textmarkup/CPDE_CommentAnnotToolHandler.h"
#include "annot/textmarkup/CPDE_CommentAnnotUndoItem.h"
#include "api/CReader_Menu.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_Markup.h"
#include "api/IPDE_MarkupFormatPanel.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_Undo.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_TextSelectTool.h"
#include "api/IReader_UIMgr.h"
#include "api/PDE_ToolPaneButtonInfo.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"

namespace {

// What the module knows about a kind: name is matched against tool names and comment types, label
// is the word used for the gallery item, and color is the COLORREF used when the settings hold
// none.
struct KindInfo {
  const char* name;
  const char* label;
  int color;
};

// The order matters: GetTypeIndex returns the position plus one, and other code reads the row back
// with index - 1. "AreaHighlight" is a kind of its own here, so it has its own settings keys
// although its colour equals that of "Highlight".
constexpr KindInfo kKindInfo[] = {
    {"Underline", "Underline", 40499},      {"Highlight", "Hilight", 60927},
    {"Squiggly", "Squiggly", 16750923},     {"StrikeOut", "Strikethrough", 4473593},
    {"Caret", "Caret", 15248295},           {"Replace", "Replace", 10066503},
    {"AreaHighlight", "AreaHilight", 60927},
};

// The tool field must be a name that GetTool knows. Otherwise the button gets a null tool, and the
// callbacks then show it disabled and ignore clicks.
struct ButtonRow {
  const char* name;
  const char16_t* title;
  const char16_t* tooltip;
  UINT image;
  const char* tool;
};

// The five buttons of the comment tools, then the squiggly and area tools
// so that every kind can be made.
constexpr ButtonRow kButtons[] = {
    {"AnnotHighlight", u"Highlight text", u"Highlight", 455, "Highlight"},
    {"AnnotUnderline", u"Underline", u"Underline", 458, "Underline"},
    {"AnnotStrikeout", u"Strikeout", u"Strikeout", 461, "StrikeOut"},
    {"AnnotReplace", u"Add Note to Replace Text", u"Replace", 464, "Replace"},
    {"AnnotInsert", u"Insert text at cursor", u"Insert", 467, "Caret"},
    {"AnnotSquiggly", u"Squiggly underline", u"Squiggly", 470, "Squiggly"},
    {"AnnotAreaHighlight", u"Highlight area", u"Highlight area", 473, "AreaHighlight"},
};

// The record behind one task pane button. It is allocated in LoadToolPaneButtons and deleted by
// FreeButtonData; both pointers are borrowed, and the tool belongs to the module.
struct ButtonData {
  IPDE_App* pApp;
  CPDE_CommentAnnotToolHandler* pTool;
};

ButtonData* DataOf(PDE_Value userData) { return reinterpret_cast<ButtonData*>(userData); }

// Without an application or a current tool the name stays empty, which GetTypeIndex maps to 0, so
// callers need no null check of their own.
CFX_ByteString ToolNameOf(IPDE_App* pApp) {
  CFX_ByteString name;
  if (IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr)
    pTool->GetName(name);
  return name;
}

// Builds the name of a setting in the section "Comments": "Highlight" with the suffix
// "CommentsAPColor" gives "HighlightCommentsAPColor".
CFX_WideString KindKey(const CFX_ByteString& kind, const char16_t* suffix) {
  return CFX_WideString::FromUTF8(kind.AsStringView()) + suffix;
}

// The selected text markup of the active document.
std::vector<CPDE_CommentAnnot*> SelectedMarkup(IPDE_PEDocument* pDoc) {
  // The comments are collected into a separate list, so a caller's loop does not depend on the
  // selection staying the same while it edits them. A null document gives an empty list.
  std::vector<CPDE_CommentAnnot*> out;
  for (int i = 0; pDoc && i < pDoc->CountSelectedAnnots(); ++i) {
    CReader_Annot* pAnnot = pDoc->GetSelectedAnnot(i);
    if (IsTextMarkupAnnot(pAnnot))
      if (auto* pComment = dynamic_cast<CPDE_CommentAnnot*>(pAnnot))
        out.push_back(pComment);
  }
  return out;
}

}  // namespace

// Looks the module up and creates nothing; Create is the place where one is made. The result is
// null without an application, or when the module found under that name has another type.
CPDE_CommentAnnotModule* GetCommentAnnotModule(IPDE_App* pApp, HINSTANCE hInstance) {
  (void)hInstance;
  return pApp ? dynamic_cast<CPDE_CommentAnnotModule*>(pApp->GetModuleByName("CommentAnnot")) : nullptr;
}

// Calling this again returns the module already registered with the application instead of a
// second one. Initialize fails just for a null application, and the half-made module is then
// deleted here.
IPDE_Module* CPDE_CommentAnnotModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  if (CPDE_CommentAnnotModule* pExisting = GetCommentAnnotModule(pApp, hInstance))
    return pExisting;
  auto* pModule = new CPDE_CommentAnnotModule;
  if (!pModule->Initialize(hInstance, pApp)) {
    delete pModule;
    return nullptr;
  }
  return pModule;
}

CPDE_CommentAnnotModule::CPDE_CommentAnnotModule() = default;

// The property tools hold a plain pointer to m_pNotify, which is destroyed right after this body,
// so it is taken back first. The comparison leaves a receiver that someone else has set since then
// in place.
CPDE_CommentAnnotModule::~CPDE_CommentAnnotModule() {
  if (m_pPropertyTools && m_pNotify && m_pPropertyTools->GetNotify() == m_pNotify.get())
    m_pPropertyTools->SetNotify(nullptr);
}

int CPDE_CommentAnnotModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  if (!pApp)
    return 0;
  // The property tools may be missing at this point. No receiver is made then, and
  // AttachPropertyTools makes up for both later.
  m_pPropertyTools = GetPropertyTools(pApp);
  if (m_pPropertyTools) {
    m_pNotify = std::make_unique<CPDE_CommentAnnotPropertyTools_Notify>(pApp);
    m_pPropertyTools->SetNotify(m_pNotify.get());
  }
  m_pAppEventHandler = std::make_unique<CPDE_CommentAnnotAppEventHandler>();
  pApp->RegisterAppEventHandler(m_pAppEventHandler.get());
  m_pDocEventHandler = std::make_unique<CPDE_CommentAnnotDocEventHandler>(this);
  pApp->RegisterDocEventHandler(m_pDocEventHandler.get());
  IPDE_Annot* pBase = GetBaseAnnot(pApp);
  // "Squiggly" gets a handler too: without one the handler manager makes
  // plain annotation objects of squiggly comments, so the squiggly tool
  // could make none and loaded ones would neither draw nor select on
  // their text.
  const std::pair<const char*, const char*> handlers[] = {
      {"Underline", "Underline tool"}, {"Highlight", "Highlight tool"}, {"StrikeOut", "Strikeout tool"},
      {"Caret", "Insert tool"},        {"Replace", "Replace tool"},     {"Squiggly", "Squiggly tool"},
  };
  for (const auto& entry : handlers) {
    // The base annotation service gets the address of the handler itself. Growth of m_Handlers
    // moves the unique_ptrs but not the handlers, so addresses registered earlier stay valid.
    m_Handlers.push_back(std::make_unique<CPDE_CommentAnnotHandler>(pApp, entry.first, entry.second));
    if (pBase)
      pBase->RegisterAnnotHandler(m_Handlers.back().get());
  }
  // The area tool is kept apart from m_Tools because it, too, is constructed with the kind
  // "Highlight"; a search by kind could not tell the two apart.
  m_pAreaTool = std::make_unique<CPDE_CommentAnnotHilightAreaToolHandler>(pApp);
  for (const char* kind : {"Highlight", "Underline", "StrikeOut", "Squiggly", "Replace", "Caret"})
    m_Tools.push_back(std::make_unique<CPDE_CommentAnnotToolHandler>(pApp, kind));
  // The module pointer travels as the user data, and OnSelectMenu casts it back to exactly this
  // type.
  if (IReader_UIMgr* pUIMgr = pApp->GetUIMgr())
    pUIMgr->AddContextMenuAddition("Select", &OnSelectMenu, reinterpret_cast<PDE_Value>(this));
  return 1;
}

// Adds a separator to the text selection's context menu, provided the active document grants
// permission 0x20, the same one OnDocPermissionsChanged tests.
void CPDE_CommentAnnotModule::OnSelectMenu(PDE_Value userData, CReader_Menu* pMenu) {
  auto* pModule = reinterpret_cast<CPDE_CommentAnnotModule*>(userData);
  IPDE_App* pApp = pModule ? pModule->m_pApp : nullptr;
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pMenu || !pDoc || !pUIMgr || !pDoc->IsAllowed(0x20))
    return;
  PDE_MenuItemInfo info;
  info.bSeparator = 1;
  if (CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0))
    pMenu->InsertItem(pItem, 4, 1);
}

// "AreaHighlight" has to be answered before the search, since m_Tools holds no tool of that kind.
// Unknown kinds give null.
CPDE_CommentAnnotToolHandler* CPDE_CommentAnnotModule::GetTool(const CFX_ByteString& kind) const {
  if (kind == "AreaHighlight")
    return m_pAreaTool.get();
  for (const auto& pTool : m_Tools)
    if (pTool->GetKind() == kind)
      return pTool.get();
  return nullptr;
}

CPDE_CommentAnnotHandler* CPDE_CommentAnnotModule::GetHandler(const CFX_ByteString& key) const {
  for (const auto& pHandler : m_Handlers)
    if (pHandler->GetKey() == key)
      return pHandler.get();
  return nullptr;
}

void CPDE_CommentAnnotModule::LoadToolPaneButtons() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return;
  for (const ButtonRow& row : kButtons) {
    PDE_ToolPaneButtonInfo button;
    button.name = row.name;
    button.title = row.title;
    button.tooltip = row.tooltip;
    button.pBitmap = m_pApp->LoadCachedImage(nullptr, row.image);
    button.nOption = CPDE_ToolPaneButton::kIcon;
    // Every button gets its own record, which lives until the release callback set below deletes
    // it. The tool is looked up once, here, so the tools must already exist.
    button.userData = reinterpret_cast<PDE_Value>(new ButtonData{m_pApp, GetTool(row.tool)});
    button.execute = &OnButton;
    button.enabled = &IsButtonEnabled;
    button.checked = &IsButtonChecked;
    button.release = &FreeButtonData;
    pUIMgr->AddTaskPanelPageGroupButton("Comment", "Annotations", &button);
  }
}

void CPDE_CommentAnnotModule::OnButton(PDE_Value userData) {
  ButtonData* pData = DataOf(userData);
  if (!pData || !pData->pApp || !pData->pTool)
    return;
  IPDE_PEDocument* pDoc = pData->pApp->GetActiveDocument();
  IReader_TextSelectTool* pSelect = pDoc ? pDoc->GetTextSelectTool() : nullptr;
  CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(pData->pApp, nullptr);
  // The name is asked of the tool rather than its kind, because the area tool reports
  // "AreaHighlight" while being built on the kind "Highlight".
  CFX_ByteString name;
  pData->pTool->GetName(name);
  // Text already selected is marked at once; otherwise the tool waits.
  if (pSelect && pSelect->HasSelection() && pModule && name != "AreaHighlight") {
    // The defaults of the clicked kind are made current before the comments are created, so that
    // values left from another kind are not carried over to them.
    pModule->SetCurrentColor(pModule->GetDefaultColor(name));
    pModule->SetCurrentOpacity(pModule->GetDefaultOpacity(name));
    if (pData->pTool->CreateFromSelection(pDoc))
      pDoc->SetModified();
    // The selection is cleared even if no comment was made. The current tool is left as it was on
    // this path.
    pSelect->ClearSelection();
    return;
  }
  pData->pApp->SetCurrentTool(pData->pTool, 1, 0);
}

int CPDE_CommentAnnotModule::IsButtonEnabled(PDE_Value userData) {
  ButtonData* pData = DataOf(userData);
  return pData && pData->pTool ? pData->pTool->IsEnabled() : 0;
}

// The pressed look is worked out from the application's current tool on each call; no flag is kept
// that would need updating when the tool changes elsewhere.
int CPDE_CommentAnnotModule::IsButtonChecked(PDE_Value userData) {
  ButtonData* pData = DataOf(userData);
  return pData && pData->pApp && pData->pTool &&
                 pData->pApp->GetCurrentTool() == static_cast<IPDE_Tool*>(pData->pTool)
             ? 1
             : 0;
}

void CPDE_CommentAnnotModule::FreeButtonData(PDE_Value userData) { delete DataOf(userData); }

// The comparison is exact, including case. "Squiggly" gives 3, and 0 means the name is no text
// markup kind, which callers use as a plain yes or no test.
int CPDE_CommentAnnotModule::GetTypeIndex(const CFX_ByteString& kind) {
  for (int i = 0; i < static_cast<int>(std::size(kKindInfo)); ++i)
    if (kind == kKindInfo[i].name)
      return i + 1;
  return 0;
}

// Reads the kind's colour from the settings. With nothing stored, "Highlight" gives 60927 from the
// table; an unknown kind or a missing registry gives 0 without looking at the table.
int CPDE_CommentAnnotModule::GetDefaultColor(const CFX_ByteString& kind) {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  const int index = GetTypeIndex(kind);
  if (!pRegistry || !index)
    return 0;
  const CFX_WideString key = KindKey(kind, u"CommentsAPColor");
  const int color = pRegistry->GetInt(u"Comments", key.c_str(), 0);
  // A stored 0 (black) reads as the kind's own colour, as a missing value.
  return color ? color : kKindInfo[index - 1].color;
}

// Unlike the colour, a stored 0 is returned as it is; 100 stands in just for a missing value or a
// missing registry. The kind is not checked against the table.
int CPDE_CommentAnnotModule::GetDefaultOpacity(const CFX_ByteString& kind) {
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  if (!pRegistry)
    return 100;
  return pRegistry->GetInt(u"Comments", KindKey(kind, u"CommentsAPOpacity").c_str(), 100);
}

// The general author is the fallback for the kind's own setting, such as "Highlight_Author". If
// the active document has a nonzero state value, the setting is not read and the general author is
// used.
CFX_WideString CPDE_CommentAnnotModule::GetDefaultAuthor(const CFX_ByteString& kind) {
  const CFX_WideString author = MKA_GetDefaultAuthor(m_pApp);
  IReader_RegistryManager* pRegistry = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pRegistry || (pDoc && pDoc->GetStateValue()))
    return author;
  CFX_WideString value;
  pRegistry->GetString(value, u"Comments", KindKey(kind, u"_Author").c_str(), author.c_str());
  return value;
}

// Keeps the colour for the next comments and shows it, on the format panel in ribbon mode and on
// the property tools otherwise. Nothing is written to the settings, so the kind's default stays
// the same.
void CPDE_CommentAnnotModule::SetCurrentColor(int color) {
  m_nColor = color;
  if (m_pApp && m_pApp->IsRibbonMode()) {
    if (IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp))
      if (auto* pPanel = dynamic_cast<IPDE_MarkupFormatPanel*>(pMarkup))
        pPanel->SetBorderColor(static_cast<COLORREF>(color));
    return;
  }
  if (IPDE_PropertyTools* pTools = GetPropertyTools(m_pApp))
    pTools->SetColor(static_cast<COLORREF>(color));
}

// Takes the same two routes as SetCurrentColor. The value is stored first, so it holds even if
// there is no panel to show it.
void CPDE_CommentAnnotModule::SetCurrentOpacity(int nOpacity) {
  m_nOpacity = nOpacity;
  if (m_pApp && m_pApp->IsRibbonMode()) {
    if (IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp))
      if (auto* pPanel = dynamic_cast<IPDE_MarkupFormatPanel*>(pMarkup))
        pPanel->SetOpacity(nOpacity);
    return;
  }
  if (IPDE_PropertyTools* pTools = GetPropertyTools(m_pApp))
    pTools->SetOpacity(nOpacity);
}

// A nonzero bDetach takes the receiver off the property tools but keeps the object, so a later
// call with 0 can put the same one back.
void CPDE_CommentAnnotModule::AttachPropertyTools(int bDetach) {
  if (!m_pPropertyTools)
    m_pPropertyTools = GetPropertyTools(m_pApp);
  if (!m_pPropertyTools)
    return;
  if (!m_pNotify)
    m_pNotify = std::make_unique<CPDE_CommentAnnotPropertyTools_Notify>(m_pApp);
  m_pPropertyTools->SetNotify(bDetach ? nullptr : m_pNotify.get());
}

void CPDE_CommentAnnotModule::UpdatePropertyTools() {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  const CFX_ByteString tool = ToolNameOf(m_pApp);
  // With a tool that is not a text markup kind, the current values and the display are left alone.
  // This test also guarantees that the row lookup with index - 1 further down stays inside the
  // table.
  if (!pDoc || !GetTypeIndex(tool))
    return;
  auto* pFocus = dynamic_cast<CPDE_MarkupAnnot*>(pDoc->GetFocusAnnot());
  // A focused text markup comment shows its own values, even if its kind differs from that of the
  // tool. Without one, the defaults of the tool's kind are loaded.
  if (pFocus && GetTypeIndex(pFocus->GetType())) {
    COLORREF color = 0;
    pFocus->GetColor(color);
    m_nColor = static_cast<int>(color);
    // Starting from the present value means that a comment which reports no opacity leaves
    // m_nOpacity unchanged.
    int opacity = m_nOpacity;
    if (pFocus->GetOpacity(opacity))
      m_nOpacity = opacity;
  } else {
    m_nColor = GetDefaultColor(tool);
    m_nOpacity = GetDefaultOpacity(tool);
  }
  if (m_pApp->IsRibbonMode()) {
    // The gallery item of the kind: its word in capitals, then "Tool".
    CFX_ByteString label(kKindInfo[GetTypeIndex(tool) - 1].label);
    label.MakeUpper();
    label += "Tool";
    if (IPDE_Markup* pMarkup = GetMarkupAnnot(m_pApp))
      if (auto* pPanel = dynamic_cast<IPDE_MarkupFormatPanel*>(pMarkup))
        pPanel->SelectGalleryItem(label);
    // The values are already in the members; these calls are made for their other effect, passing
    // them on to the format panel.
    SetCurrentColor(m_nColor);
    SetCurrentOpacity(m_nOpacity);
    return;
  }
  if (IPDE_PropertyTools* pTools = GetPropertyTools(m_pApp)) {
    pTools->ShowFormatCategory(1, 0);
    pTools->SetColor(static_cast<COLORREF>(m_nColor));
    pTools->SetOpacity(m_nOpacity);
  }
}

// ---------------------------------------------------------------------------
// Document events

namespace {

bool IsKindTool(IPDE_App* pApp) { return CPDE_CommentAnnotModule::GetTypeIndex(ToolNameOf(pApp)) != 0; }

}  // namespace

// The property tools are switched off whichever tool is current; OnDocActivate turns them on again
// when a document comes to the front.
void CPDE_CommentAnnotDocEventHandler::OnDocWillClose(IPDE_PEDocument* pDoc) {
  (void)pDoc;
  if (IPDE_PropertyTools* pTools = GetPropertyTools(m_pModule->GetApp()))
    pTools->Enable(0);
}

void CPDE_CommentAnnotDocEventHandler::OnDocDeactivate(IPDE_PEDocument* pDoc) { OnDocWillClose(pDoc); }

// Undoes the switch-off made on closing or deactivation, but just while a text markup tool is
// current. The tool's own IsEnabled decides, so a document that does not allow the tool leaves the
// property tools off.
void CPDE_CommentAnnotDocEventHandler::OnDocActivate(IPDE_PEDocument* pDoc) {
  (void)pDoc;
  IPDE_App* pApp = m_pModule->GetApp();
  IPDE_Tool* pTool = pApp ? pApp->GetCurrentTool() : nullptr;
  if (pTool && IsKindTool(pApp))
    if (IPDE_PropertyTools* pTools = GetPropertyTools(pApp))
      pTools->Enable(pTool->IsEnabled());
}

void CPDE_CommentAnnotDocEventHandler::OnDocPermissionsChanged(IPDE_PEDocument* pDoc) {
  IPDE_App* pApp = m_pModule->GetApp();
  const CFX_ByteString tool = ToolNameOf(pApp);
  bool bMarkupTool = false;
  for (const char* kind : {"Underline", "Highlight", "Squiggly", "StrikeOut", "Caret", "Replace"})
    bMarkupTool = bMarkupTool || tool.CompareNoCase(kind) == 0;
  // A text markup tool cannot stay current in a document of kind 1 or one without permission 0x20,
  // so "Annot" takes its place. A null pApp never gets this far, since its empty tool name matches
  // no kind.
  if (bMarkupTool && pDoc && (pDoc->GetDocumentKind() == 1 || !pDoc->IsAllowed(0x20)))
    pApp->SetCurrentToolByName("Annot", 0);
}

// ---------------------------------------------------------------------------
// Property tools

// Gives every selected text markup comment of the document a new "M" and
// the change apply(comment, item) (with item null while nothing is
// recorded), redraws it and reports it; the number changed.
template <typename Fn>
int CPDE_CommentAnnotPropertyTools_Notify::ApplyToSelection(IPDE_PEDocument* pDoc, IPDE_Undo* pUndo, bool bRecord,
                                                            Fn apply) {
  int changed = 0;
  for (CPDE_CommentAnnot* pComment : SelectedMarkup(pDoc)) {
    // The old date has to be read before the new one is set, or undo would have nothing to go back
    // to. bHadDate records whether the comment had a date at all.
    CPDE_DateTime oldDate;
    const bool bHadDate = pComment->GetModDate(oldDate);
    const CPDE_DateTime now;
    pComment->SetModDate(now);
    // The undo item is created before the change so that apply can put the old and new values into
    // it. While the undo service is busy with this document none is made, and the edit is carried
    // out unrecorded.
    CPDE_CommentAnnotUndoItem* pItem = bRecord && !pUndo->IsBusy(pDoc)
                                           ? new CPDE_CommentAnnotUndoItem(pComment->GetPage(), pComment->GetAnnotDict())
                                           : nullptr;
    apply(pComment, pItem);
    // The stored appearance still shows the old value, so it is dropped before a new one is built;
    // the other views are told after that.
    pComment->ClearCachedAppearance();
    pComment->ResetAppearance();
    if (IPDE_PEPage* pPage = pComment->GetPage())
      pPage->UpdateAnnotInOtherViews(nullptr, pComment);
    pComment->MarkReported();
    if (pItem) {
      // The dates go in last, just before the item is handed to the undo service. Undoing the edit
      // can then bring back the old date together with the old value.
      pItem->SetDates(oldDate, now, bHadDate);
      pUndo->AddItem(pDoc, pItem, 0);
    }
    pDoc->SetModified();
    ++changed;
  }
  return changed;
}

void CPDE_CommentAnnotPropertyTools_Notify::OnColorChanged(COLORREF color) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  int changed = 0;
  if (pUndo && pDoc) {
    // The group makes the change to all selected comments one undo step, however many there are.
    pUndo->BeginGroup(pDoc, CPDE_CommentAnnotUndoItem::Describe(CPDE_CommentAnnotUndoItem::kColor, nullptr), 1);
    changed = ApplyToSelection(pDoc, pUndo, true, [color](CPDE_CommentAnnot* pComment, CPDE_CommentAnnotUndoItem* pItem) {
      // The old colour is read before SetColor replaces it. The comment's popup note, if it has
      // one, takes the new colour too.
      COLORREF old = 0;
      pComment->GetColor(old);
      pComment->SetColor(color, 0);
      if (CPDE_MarkupAnnotPopup* pPopup = pComment->GetPopup(false))
        pPopup->SetNoteColor(color, 0, nullptr);
      if (pItem)
        pItem->SetColor(old, color);
    });
    pUndo->EndGroup(pDoc, 0);
  }
  // If nothing was changed, because no text markup is selected or there is no undo service or
  // document, the colour is meant for the next comments. It is kept just while a text markup tool
  // is current.
  if (!changed && IsKindTool(m_pApp))
    if (CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(m_pApp, nullptr))
      pModule->SetCurrentColor(static_cast<int>(color));
}

void CPDE_CommentAnnotPropertyTools_Notify::OnOpacityChanged(int nOpacity) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  int changed = 0;
  if (pUndo && pDoc) {
    // A group is opened for more than one selected annotation. During a drag there is none,
    // because nothing is recorded until OnEndOpacityDrag.
    const bool bGroup = !m_bDrag && pDoc->CountSelectedAnnots() > 1;
    if (bGroup)
      pUndo->BeginGroup(pDoc, CPDE_CommentAnnotUndoItem::Describe(CPDE_CommentAnnotUndoItem::kOpacity, nullptr), 1);
    // During a drag only its end is recorded.
    changed = ApplyToSelection(pDoc, pUndo, !m_bDrag,
                               [nOpacity](CPDE_CommentAnnot* pComment, CPDE_CommentAnnotUndoItem* pItem) {
                                 // 100 stands as the old opacity if the comment reports none; the
                                 // snapshots of a drag start from the same value.
                                 int old = 100;
                                 pComment->GetOpacity(old);
                                 pComment->SetOpacity(nOpacity);
                                 if (pItem)
                                   pItem->SetOpacity(old, nOpacity);
                               });
    if (bGroup)
      pUndo->EndGroup(pDoc, 0);
  }
  if (!changed && IsKindTool(m_pApp))
    if (CPDE_CommentAnnotModule* pModule = GetCommentAnnotModule(m_pApp, nullptr))
      pModule->SetCurrentOpacity(nOpacity);
}

// Remembers the opacity and date of the selected comments before the slider moves. The moves
// change the comments directly, so these values could not be recovered at the end of the drag.
void CPDE_CommentAnnotPropertyTools_Notify::OnBeginOpacityDrag() {
  m_Snapshots.clear();
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  for (CPDE_CommentAnnot* pComment : SelectedMarkup(pDoc)) {
    Snapshot snapshot{pComment, 100, false, CPDE_DateTime()};
    pComment->GetOpacity(snapshot.nOpacity);
    snapshot.bHadDate = pComment->GetModDate(snapshot.date);
    m_Snapshots.push_back(snapshot);
  }
  m_bDrag = 1;
  // The document is kept because the undo items must go to the one where the drag began, even if
  // another is active when it ends.
  m_pDragDoc = pDoc;
}

void CPDE_CommentAnnotPropertyTools_Notify::OnEndOpacityDrag() {
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  if (pUndo && m_pDragDoc && !pUndo->IsBusy(m_pDragDoc)) {
    const bool bGroup = m_Snapshots.size() > 1;
    if (bGroup)
      pUndo->BeginGroup(m_pDragDoc,
                        CPDE_CommentAnnotUndoItem::Describe(CPDE_CommentAnnotUndoItem::kOpacity, nullptr), 1);
    for (const Snapshot& snapshot : m_Snapshots) {
      // A comment deleted during the drag is no longer selected.
      auto* pComment = dynamic_cast<CPDE_CommentAnnot*>(snapshot.pAnnot);
      bool bStill = false;
      for (int i = 0; i < m_pDragDoc->CountSelectedAnnots() && !bStill; ++i)
        bStill = m_pDragDoc->GetSelectedAnnot(i) == snapshot.pAnnot;
      if (!pComment || !bStill)
        continue;
      int now = 100;
      pComment->GetOpacity(now);
      CPDE_DateTime date;
      pComment->GetModDate(date);
      // A comment that did not change gets no undo item. The date counts as well: each move sets a
      // new one, so a slider brought back to its starting value can still leave a change to
      // record.
      if (now == snapshot.nOpacity && !date.IsDifferent(snapshot.date))
        continue;
      auto* pItem = new CPDE_CommentAnnotUndoItem(pComment->GetPage(), pComment->GetAnnotDict());
      // The whole drag becomes one step per comment: a slider moved from 100 through 60 to 40 is
      // recorded as 100 to 40.
      pItem->SetOpacity(snapshot.nOpacity, now);
      pItem->SetDates(snapshot.date, date, snapshot.bHadDate);
      pUndo->AddItem(m_pDragDoc, pItem, 0);
    }
    if (bGroup)
      pUndo->EndGroup(m_pDragDoc, 0);
  }
  // The drag state is cleared even if nothing could be recorded. If m_bDrag stayed set, later
  // opacity changes would go on without undo items.
  m_Snapshots.clear();
  m_pDragDoc = nullptr;
  m_bDrag = 0;
}
