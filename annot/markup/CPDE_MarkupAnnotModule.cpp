/*
 * Builds and registers the handlers, property pages and preferences through which the application
 * works with PDF comments, and carries out the operations that touch whole threads or documents:
 * deleting, renaming authors, marking, XFDF exchange, popup pictures for printing and the ribbon's
 * format panel. Initialize must run before the rest is useful; it publishes the module through the
 * application, and the destructor withdraws the registrations before the objects die. Menu
 * commands reach the module through static callbacks that get it as user data. Deletions and
 * imports set the shared m_bNotify flag, and NotifyCommentsChanged and NotifyCommentChanging stay
 * silent while it is 0.
 */
#include "annot/markup/CPDE_MarkupAnnotModule.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/markup/CPDE_MarkupAnnotEventHandlerMgr.h"
#include "annot/markup/CPDE_MarkupAnnotMarkUndoItem.h"
#include "annot/markup/CPDE_MarkupAnnotMarkupHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPPOEventHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPopup.h"
#include "annot/markup/CPDE_MarkupAnnotPreferComment.h"
#include "annot/markup/CPDE_MarkupAnnotPreferHandler.h"
#include "annot/markup/CPDE_MarkupAnnotPropertyAppearance.h"
#include "annot/markup/CPDE_MarkupAnnotPropertyGeneral.h"
#include "annot/markup/CPDE_MarkupAnnotPropertyHistory.h"
#include "annot/markup/markup_utilities.h"
#include "annot/popups/CPopup_Mgr.h"
#include "api/CReader_Menu.h"
#include "api/CReader_MenuBar.h"
#include "api/CReader_MenuItem.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPDE_PropertyTools.h"
#include "api/IPDE_Undo.h"
#include "api/IPopup_Note.h"
#include "api/IPropertyBox.h"
#include "api/IReader_FrameWnd.h"
#include "api/IReader_RibbonElement.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/controls/CPDE_ToolPaneGroup.h"
#include "engine/core/fx_file_replace.h"
#include "engine/core/CXML_Element.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"
#include "platform/paths/path_names.h"
#include "platform/paths/temp_files.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_handles.h"
#include "text/controls/IPWL_NoteItem.h"

namespace {

constexpr char kXfdfNamespace[] = "http://ns.adobe.com/xfdf/";
// Bounds the walks over reply links. The walks also keep a set of comments already met, so a loop
// of links ends by itself; this limit caps how many a walk may collect, counted over the whole
// walk and not per level.
constexpr int kMaxLinkDepth = kMKA_MaxLinkDepth;

// The XFDF element names and the subtypes they make.
struct ElementSubtype {
  const char* element;
  const char* subtype;
};
// ImportAnnotXFDF compares the tag exactly, so case matters: "strikeout" makes a "StrikeOut"
// annotation, while a tag that is not in the table creates nothing.
constexpr ElementSubtype kElementSubtypes[] = {
    {"text", "Text"},         {"highlight", "Highlight"}, {"underline", "Underline"}, {"strikeout", "StrikeOut"},
    {"squiggly", "Squiggly"}, {"line", "Line"},           {"circle", "Circle"},       {"square", "Square"},
    {"caret", "Caret"},       {"polygon", "Polygon"},     {"polyline", "PolyLine"},   {"stamp", "Stamp"},
    {"ink", "Ink"},           {"freetext", "FreeText"},   {"fileattachment", "FileAttachment"},
    {"redact", "Redact"},
};

// Ribbon gallery items of the line-ending codes 0-9.
constexpr int kEndingItems[10] = {0, 7, 9, 4, 1, 2, 6, 3, 5, 8};

// Tests the C++ class, whereas IsComment tests the PDF subtype. Neither implies the other: an
// annotation may have a comment's subtype without being a CPDE_MarkupAnnot, so code that needs
// both asks both. Null goes in and comes out as null.
CPDE_MarkupAnnot* AsComment(CReader_Annot* pAnnot) { return dynamic_cast<CPDE_MarkupAnnot*>(pAnnot); }

// Gives null for a null annotation and for one without a PDF annotation behind it, so callers can
// test the dictionary alone.
CPDF_Dictionary* DictOf(CReader_Annot* pAnnot) {
  return pAnnot && pAnnot->GetPDFAnnot() ? pAnnot->GetPDFAnnot()->GetAnnotDict() : nullptr;
}

bool IsComment(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot && CPDE_MarkupAnnotMarkupHandler::IsMarkupSubtype(pPDFAnnot->GetSubType());
}

// Sets the notifications flag for its lifetime and back to 1 at the end.
class NotifyScope {
 public:
  NotifyScope(int& flag, int value) : m_Flag(flag) { m_Flag = value; }
  // The flag goes to 1 and not to the value it had before. When scopes nest, the end of the inner
  // one therefore also ends the quiet time of the outer one; ImportXFDF sets the flag again after
  // an element for this reason.
  ~NotifyScope() { m_Flag = 1; }

 private:
  int& m_Flag;
};

// Writes the bytes to a new file beside the path and renames it over the
// path; a failed write leaves nothing behind.
bool WriteFileReplacing(const std::string& path, const CFX_ByteString& bytes) {
  return FX_ReplaceFile(path, bytes.c_str(), static_cast<size_t>(bytes.GetLength())) == FX_ReplaceResult::kDone;
}

}  // namespace

// Construction only stores the pointers and the dash table; the handlers are made and registered
// by Initialize. Given a null application, Initialize makes none of them, and the module is
// returned all the same.
IPDE_Module* CPDE_MarkupAnnotModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_MarkupAnnotModule(hInstance, pApp);
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

// Slot i holds the pattern of border gallery item i + 1, since item 0 is the entry that
// SetBorderStyle selects for model 1. GetDashPattern and SetBorderStyle both rely on this offset
// of one.
CPDE_MarkupAnnotModule::CPDE_MarkupAnnotModule(HINSTANCE hInstance, IPDE_App* pApp)
    : m_hInstance(hInstance), m_pApp(pApp) {
  // The border gallery's dash styles 1-6.
  for (int i = 0; i < 6; ++i)
    m_DashPatterns[i] = MKA_DashPatternFromIndex(i + 1);
}

// The application and the base module hold raw pointers to the objects owned here, so they are
// told to let go first and the objects are destroyed afterwards.
CPDE_MarkupAnnotModule::~CPDE_MarkupAnnotModule() {
  if (m_pApp) {
    if (m_pApp->GetCommentsAnnot() == this)
      m_pApp->SetCommentsAnnot(nullptr);
    // The base module's handler is cleared only while it is still this module's own; a handler
    // that somebody else has set since then stays in place.
    if (IPDE_Annot* pBase = GetBaseAnnot(m_pApp)) {
      if (pBase->GetMarkupHandler() == m_pMarkupHandler.get())
        pBase->SetMarkupHandler(nullptr);
    }
    if (m_pEventMgr) {
      m_pApp->UnregisterPageEventHandler(m_pEventMgr.get());
      m_pApp->UnregisterAppEventHandler(m_pEventMgr.get());
      m_pApp->UnregisterDocEventHandler(m_pEventMgr.get());
    }
    if (m_pPOHandler)
      m_pApp->UnregisterPOEventHandler(m_pPOHandler.get());
  }
  if (m_pPopupMgr)
    m_pPopupMgr->Release();
  m_pPopupMgr = nullptr;
  // The markup handler keeps a raw pointer to the event manager, so it goes before it. In the same
  // way the preference handler, which was built with a pointer to its page, goes before that page.
  m_pMarkupHandler.reset();
  m_pEventMgr.reset();
  m_pPOHandler.reset();
  // The pages' windows go with the pages.
  m_pAppearance.reset();
  m_pGeneral.reset();
  m_pHistory.reset();
  m_pPreferHandler.reset();
  m_pPreferPage.reset();
  // Listeners that are still in the list belong to the module and are deleted here. One taken out
  // through RemoveListener is not deleted, so it is again the business of whoever removed it.
  for (IPDE_CommentsListener* pListener : m_Listeners)
    delete pListener;
  m_Listeners.clear();
}

int CPDE_MarkupAnnotModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  // The markup handler serves as the sign that the setup has been done: a second call only stores
  // the two arguments again and registers nothing twice.
  if (!pApp || m_pMarkupHandler)
    return 1;
  m_pPopupMgr = CreatePopupMgr(pApp);
  m_pMarkupHandler = std::make_unique<CPDE_MarkupAnnotMarkupHandler>(pApp);
  if (IPDE_Annot* pBase = GetBaseAnnot(pApp))
    pBase->SetMarkupHandler(m_pMarkupHandler.get());
  m_pEventMgr = std::make_unique<CPDE_MarkupAnnotEventHandlerMgr>(pApp);
  pApp->RegisterPageEventHandler(m_pEventMgr.get());
  pApp->RegisterAppEventHandler(m_pEventMgr.get());
  m_pPOHandler = std::make_unique<CPDE_MarkupAnnotPPOEventHandler>(pApp);
  pApp->RegisterPOEventHandler(m_pPOHandler.get());
  pApp->RegisterDocEventHandler(m_pEventMgr.get());
  m_pMarkupHandler->SetEventHandlerMgr(m_pEventMgr.get());
  // Without a property box the three pages are not made and the event manager is not given any, so
  // m_pAppearance, m_pGeneral and m_pHistory can stay null for the module's whole life.
  if (IPropertyBox* pBox = GetPropertyBox(pApp)) {
    // The module keeps ownership of the page; the box and the event manager get a plain pointer to
    // it. The same holds for the two pages below.
    m_pAppearance = std::make_unique<CPDE_MarkupAnnotPropertyAppearance>(pApp, nullptr);
    pBox->AddPage(m_pAppearance.get());
    m_pEventMgr->SetAppearancePage(m_pAppearance.get());
    m_pGeneral = std::make_unique<CPDE_MarkupAnnotPropertyGeneral>(pApp, nullptr);
    pBox->AddPage(m_pGeneral.get());
    m_pEventMgr->SetGeneralPage(m_pGeneral.get());
    m_pHistory = std::make_unique<CPDE_MarkupAnnotPropertyHistory>(pApp, nullptr);
    pBox->AddPage(m_pHistory.get());
    m_pEventMgr->SetHistoryPage(m_pHistory.get());
  }
  m_pPreferPage = std::make_unique<CPDE_MarkupAnnotPreferComment>(pApp);
  m_pPreferHandler = std::make_unique<CPDE_MarkupAnnotPreferHandler>(pApp, m_pPreferPage.get());
  pApp->RegisterPreferenceHandler(m_pPreferHandler.get());
  // Comes last, so that whoever finds the module through GetCommentsAnnot meets one whose handlers
  // and pages already exist.
  pApp->SetCommentsAnnot(this);
  return 1;
}

// ---------------------------------------------------------------------------
// User interface

namespace {

constexpr const char* kExportName = "ExportComments";
constexpr const char* kImportName = "ImportComments";
constexpr char kPropertiesName[] = "CommentProperties";
constexpr UINT kExportImage = 608;
constexpr UINT kImportImage = 609;

void AddCommentMenuItem(IReader_UIMgr* pUIMgr, CReader_Menu* pMenu, const char* name, const FX_WCHAR* title,
                        PDE_ExecuteProc proc, PDE_ComputeEnabledProc enabled, PDE_Value userData) {
  // The name identifies the item in the menu, so a menu that has it already is left alone and the
  // command does not appear twice.
  if (pMenu->GetItemIndexByName(name) >= 0)
    return;
  PDE_MenuItemInfo info;
  info.name = name;
  info.title = title;
  info.tooltip = title;
  if (CReader_MenuItem* pItem = pUIMgr->CreateMenuItem(&info, nullptr, 0)) {
    pItem->SetExecuteProc(proc);
    pItem->SetEnableProc(enabled);
    pItem->SetUserData(userData, nullptr);
    pMenu->InsertItem(pItem, -1, 1);
  }
}

}  // namespace

// The annotation with the focus wins if it is a comment. Otherwise only the first selected
// annotation is looked at: with a non-comment first and a comment second in the selection, the
// result is null.
CReader_Annot* CPDE_MarkupAnnotModule::SelectedComment() {
  IPDE_PEDocument* pDoc = ActiveDocument();
  CReader_Annot* pFocus = pDoc ? pDoc->GetFocusAnnot() : nullptr;
  if (pFocus && IsComment(pFocus))
    return pFocus;
  CReader_Annot* pFirst = pDoc && pDoc->CountSelectedAnnots() > 0 ? pDoc->GetSelectedAnnot(0) : nullptr;
  return pFirst && IsComment(pFirst) ? pFirst : nullptr;
}

// The same lookup decides here whether the command is enabled and in OnCommentProperties which
// comment it acts on, so the two agree as long as focus and selection do not change in between.
int CPDE_MarkupAnnotModule::HasSelectedComment(PDE_Value userData) {
  auto* pModule = reinterpret_cast<CPDE_MarkupAnnotModule*>(userData);
  return pModule && pModule->SelectedComment() ? 1 : 0;
}

void CPDE_MarkupAnnotModule::OnCommentProperties(PDE_Value userData) {
  auto* pModule = reinterpret_cast<CPDE_MarkupAnnotModule*>(userData);
  if (CReader_Annot* pComment = pModule ? pModule->SelectedComment() : nullptr)
    MKA_ShowCommentProperties(pModule->m_pApp, pComment);
}

void CPDE_MarkupAnnotModule::LoadUI() {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return;
  // Menu items and buttons carry the module as a plain number that the static callbacks cast back,
  // so the module has to live as long as the items can be used.
  const auto userData = reinterpret_cast<PDE_Value>(this);
  CReader_MenuBar* pBar = pUIMgr->GetMenuBar();
  CReader_MenuItem* pComment = pBar ? pBar->FindItemByName("Comment", 0) : nullptr;
  // FindItemByName and GetSubMenu may give null. The menu entries are then skipped, and the task
  // pane buttons below are still added.
  if (CReader_Menu* pMenu = pComment ? pComment->GetSubMenu() : nullptr) {
    AddCommentMenuItem(pUIMgr, pMenu, kExportName, u"Export Comments...", &OnExportComments, &HasActiveDocument,
                       userData);
    AddCommentMenuItem(pUIMgr, pMenu, kImportName, u"Import Comments...", &OnImportComments, &CanImportComments,
                       userData);
    AddCommentMenuItem(pUIMgr, pMenu, kPropertiesName, u"Comment &Properties...", &OnCommentProperties,
                       &HasSelectedComment, userData);
  }
  // The first pass makes the export button and the second the import button. They use the same
  // names and callbacks as the menu items, so both ways in behave alike.
  for (int i = 0; i < 2; ++i) {
    PDE_ToolPaneButtonInfo button;
    button.name = i == 0 ? kExportName : kImportName;
    button.title = i == 0 ? u"Export Comments..." : u"Import Comments...";
    button.tooltip = button.title;
    // An icon in the group's grid, the command in the tooltip.
    button.pBitmap = m_pApp->LoadCachedImage(nullptr, i == 0 ? kExportImage : kImportImage);
    button.nOption = CPDE_ToolPaneButton::kIcon;
    button.userData = userData;
    button.execute = i == 0 ? &OnExportComments : &OnImportComments;
    button.enabled = i == 0 ? &HasActiveDocument : &CanImportComments;
    pUIMgr->AddTaskPanelPageGroupButton("Comment", "Annotations", &button);
  }
}

int CPDE_MarkupAnnotModule::HasActiveDocument(PDE_Value userData) {
  auto* pModule = reinterpret_cast<CPDE_MarkupAnnotModule*>(userData);
  return pModule && pModule->ActiveDocument() ? 1 : 0;
}

int CPDE_MarkupAnnotModule::CanImportComments(PDE_Value userData) {
  auto* pModule = reinterpret_cast<CPDE_MarkupAnnotModule*>(userData);
  IPDE_PEDocument* pDoc = pModule ? pModule->ActiveDocument() : nullptr;
  return pDoc && pDoc->IsAllowed(32) ? 1 : 0;
}

namespace {

// Null when no document is active, in which case the dialog opens without a parent window.
QWidget* DialogParent(IPDE_App* pApp) {
  IPDE_PEDocument* pDoc = pApp ? pApp->GetActiveDocument() : nullptr;
  return pDoc ? platform::GetHandleWidget(pDoc->GetFrameWnd()) : nullptr;
}

}  // namespace

void CPDE_MarkupAnnotModule::OnExportComments(PDE_Value userData) {
  auto* pModule = reinterpret_cast<CPDE_MarkupAnnotModule*>(userData);
  IPDE_PEDocument* pDoc = pModule ? pModule->ActiveDocument() : nullptr;
  if (!pDoc)
    return;
  platform::FileDialogOptions options;
  options.title = u"Export Comments";
  options.filter = u"XFDF Files (*.xfdf)|*.xfdf||";
  options.defaultExt = u"xfdf";
  // Named after the user's file, beside it (not after a private copy the
  // document may be read from).
  CFX_WideString path;
  pDoc->GetFilePath(path, 1, 0);
  if (!path.IsEmpty()) {
    std::u16string name = platform::GetFileNamePart(std::u16string(path.c_str()));
    // Only the last extension is cut off: "report.v2.pdf" suggests "report.v2.xfdf". A name
    // without a dot is kept whole. A document without a path leaves both the name and the folder
    // of the dialog unset.
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos)
      name = name.substr(0, dot);
    options.initialName = CFX_WideString(name.c_str()) + u".xfdf";
    options.initialDir = CFX_WideString(platform::GetFolderPart(std::u16string(path.c_str())).c_str());
  }
  QWidget* pParent = DialogParent(pModule->m_pApp);
  CFX_WideString file;
  int filter = 1;
  // Cancelling, or an empty name, ends the command without a message; an error box appears only
  // when the writing itself fails.
  if (!platform::GetModalService()->GetSaveFileName(pParent, options, &file, &filter) || file.IsEmpty())
    return;
  if (!pModule->ExportXFDF(pDoc, file))
    platform::ShowMessageBox(pParent, CFX_WideString(u"The comments could not be written to \"") + file + u"\".",
                             u"Export Comments", MB_OK | MB_ICONERROR);
}

void CPDE_MarkupAnnotModule::OnImportComments(PDE_Value userData) {
  auto* pModule = reinterpret_cast<CPDE_MarkupAnnotModule*>(userData);
  IPDE_PEDocument* pDoc = pModule ? pModule->ActiveDocument() : nullptr;
  if (!pDoc)
    return;
  platform::FileDialogOptions options;
  options.title = u"Import Comments";
  options.filter = u"Comment Files (*.xfdf;*.fdf)|*.xfdf;*.fdf|XFDF Files (*.xfdf)|*.xfdf|FDF Files (*.fdf)|*.fdf||";
  QWidget* pParent = DialogParent(pModule->m_pApp);
  std::vector<CFX_WideString> files;
  int filter = 1;
  if (!platform::GetModalService()->GetOpenFileName(pParent, options, &files, &filter) || files.empty())
    return;
  // Only the first chosen file is read.
  const CFX_WideString& file = files.front();
  // The permission is asked again here although CanImportComments uses it to enable the command,
  // because the callback may run without that check and the user should get a reason instead of
  // nothing.
  if (!pDoc->IsAllowed(32)) {
    platform::ShowMessageBox(pParent, u"This document does not allow its comments to be changed.",
                             u"Import Comments", MB_OK | MB_ICONERROR);
    return;
  }
  // Four characters are enough to tell the formats apart: "notes.FDF" gives ".fdf", while
  // "notes.xfdf" gives "xfdf" without a dot and goes to the XFDF reader. A file with any other
  // ending is tried as XFDF too.
  CFX_WideString ext = file.Right(4);
  ext.MakeLower();
  int ok = 0;
  if (ext == u".fdf") {
    ok = pModule->m_pMarkupHandler->ImportFDF(file);
  } else {
    ok = pModule->ImportXFDF(pDoc, file, 1);
  }
  if (!ok)
    platform::ShowMessageBox(pParent, CFX_WideString(u"No comments could be read from \"") + file + u"\".",
                             u"Import Comments", MB_OK | MB_ICONERROR);
  else
    pDoc->RefreshAllViews();
}

IPDE_PEDocument* CPDE_MarkupAnnotModule::ActiveDocument() {
  return m_pApp ? m_pApp->GetActiveDocument() : nullptr;
}

// ---------------------------------------------------------------------------
// Authors and bitmaps

int CPDE_MarkupAnnotModule::SetAuthorRecursive(CPDE_MarkupAnnot* pComment, const CFX_WideString& author) {
  if (!pComment)
    return 0;
  // Breadth first over the replies, each once (a loop of links ends).
  std::set<CPDE_MarkupAnnot*> seen{pComment};
  std::deque<CPDE_MarkupAnnot*> queue{pComment};
  // The comment at the start gets the author as its title only; each reply found below gets it as
  // both subject and title. SetCommentAuthor follows the same distinction when it updates the note
  // on the screen.
  pComment->SetTitle(author);
  // The limit is checked between two parents and not between the replies of one parent, so the
  // replies of a comment whose turn has come are all handled.
  while (!queue.empty() && static_cast<int>(seen.size()) < kMaxLinkDepth) {
    CPDE_MarkupAnnot* p = queue.front();
    queue.pop_front();
    // Replies are numbered from 1, hence the inclusive upper bound.
    for (int i = 1; i <= p->CountReplies(); ++i) {
      CPDE_MarkupAnnot* pReply = AsComment(p->GetReply(i));
      // A comment subtype no comment handler made is a plain object: skipped.
      if (!pReply || !seen.insert(pReply).second)
        continue;
      pReply->SetSubject(author);
      pReply->SetTitle(author);
      queue.push_back(pReply);
    }
  }
  return 1;
}

CFX_DIBitmap* CPDE_MarkupAnnotModule::GetButtonBitmap() {
  return m_pApp ? m_pApp->LoadCachedImage(nullptr, 606) : nullptr;
}

CFX_DIBitmap* CPDE_MarkupAnnotModule::GetPushedButtonBitmap() {
  return m_pApp ? m_pApp->LoadCachedImage(nullptr, 607) : nullptr;
}

// ---------------------------------------------------------------------------
// IPDE_Markup

IPDE_AnnotMarkupHandler* CPDE_MarkupAnnotModule::GetMarkupHandler() { return m_pMarkupHandler.get(); }

CReader_Toolbar* CPDE_MarkupAnnotModule::GetToolbar(const CFX_ByteString& name, IReader_FrameWnd* pFrame) {
  // The toolbar is looked up for one frame's window; without a frame a null window handle is
  // passed on.
  return MKA_GetToolbar(m_pApp, name, pFrame ? pFrame->GetFrameHWnd() : nullptr);
}

CReader_Toolbar* CPDE_MarkupAnnotModule::CreateToolbar(const CFX_ByteString& name, IReader_FrameWnd* pFrame,
                                                       CReader_ToolbarHandler* pHandler, int bFlag) {
  (void)bFlag;
  return MKA_CreateToolbar(m_pApp, name, pFrame ? pFrame->GetFrameHWnd() : nullptr, pHandler);
}

int CPDE_MarkupAnnotModule::IsPopupOpen(CReader_Annot* pAnnot) {
  // Answers 0 as long as Initialize has not made the markup handler.
  return m_pMarkupHandler ? m_pMarkupHandler->IsAnnotShown(pAnnot) : 0;
}

void CPDE_MarkupAnnotModule::MarkAnnotCreated(CReader_Annot* pAnnot) {
  if (m_pEventMgr && pAnnot)
    m_pEventMgr->MarkAnnotCreated(pAnnot);
}

void CPDE_MarkupAnnotModule::GetDefaultAuthor(CFX_WideString& author) { author = MKA_GetDefaultAuthor(m_pApp); }

CFX_WideString CPDE_MarkupAnnotModule::GetAnnotTypeName(CPDF_Dictionary* pAnnotDict) {
  return MKA_GetAnnotTypeName(m_pApp, pAnnotDict);
}

int CPDE_MarkupAnnotModule::CloseHint() { return MKA_CloseHint(m_pApp); }

void CPDE_MarkupAnnotModule::ShowHoverHint() { MKA_ShowHoverHint(m_pApp); }

void CPDE_MarkupAnnotModule::EnableHint(int bEnable) {
  m_bHintEnabled = bEnable ? 1 : 0;
  // Switching hints off also closes a hint that is open at the moment; switching them on does not
  // show one.
  if (!bEnable)
    CloseHint();
}

int CPDE_MarkupAnnotModule::RefreshPropertyBox() { return MKA_RefreshPropertyBox(m_pApp); }

void CPDE_MarkupAnnotModule::PageRectToDevice(IPDE_PageView* pPageView, float left, float right, float bottom,
                                              float top, FX_RECT& rect, float factor) {
  // The two functions take the edges in a different order: this one gets left, right, bottom, top
  // and the helper wants left, top, right, bottom. All are floats, so the compiler would not
  // notice a mix-up.
  MKA_PageRectToDevice(pPageView, left, top, right, bottom, rect, factor);
}

// ---------------------------------------------------------------------------
// IPDE_CommentsAnnot: pages, marks, deletions

void CPDE_MarkupAnnotModule::LoadPage(int nPage) {
  // Works on the active document only. Pages count from 0, so with 5 pages the numbers 0 to 4 are
  // accepted and others are ignored.
  IPDE_PEDocument* pDoc = ActiveDocument();
  if (!pDoc || (pDoc->GetDocumentKind() != 0 && pDoc->GetDocumentKind() != 2) || nPage < 0 ||
      nPage > pDoc->GetPageCount() - 1)
    return;
  // The result is dropped: the call is made for its effect on the page. The other methods that
  // walk a page's annotations make the same call before they count them.
  if (IPDE_PEPage* pPage = pDoc->GetPage(nPage))
    pPage->GetPDFPage();
}

// Gives 1 on every path, also when the annotation is no comment or belongs to no document, so the
// result does not tell whether something was changed.
int CPDE_MarkupAnnotModule::SetMarked(CReader_Annot* pAnnot, int bMarked) {
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  IPDE_PEPage* pPage = pComment ? pComment->GetPage() : nullptr;
  IPDE_PEDocument* pDoc = pPage ? pPage->GetDocument() : nullptr;
  if (!pDoc)
    return 1;
  IPDE_Undo* pUndo = GetUndo(m_pApp);
  // The group opened here is closed below on the same condition. A new return between the two
  // would leave it open.
  if (pUndo)
    pUndo->BeginGroup(pDoc, u"Set Status", 1);
  const CFX_ByteString wanted = bMarked ? "Marked" : "Unmarked";
  // A comment that already has the wanted state gets no further state annotation and no undo item,
  // so marking twice equals marking once.
  if (pComment->GetCurrentState("Marked") != wanted) {
    if (auto* pState = dynamic_cast<CPDE_Annot*>(pComment->ApplyState("Marked", wanted))) {
      pState->MarkReported();
      // The undo item is given the comment's dictionary and its page, not the comment object.
      if (pUndo)
        pUndo->AddItem(pDoc, new CPDE_MarkupAnnotMarkUndoItem(pComment->GetAnnotDict(), pPage, bMarked), 0);
    }
  }
  if (pUndo)
    pUndo->EndGroup(pDoc, 0);
  return 1;
}

int CPDE_MarkupAnnotModule::DeleteComment(CReader_Annot* pReply) {
  // Meant for replies. A comment without a parent has no ancestor to find, so the result is 0 and
  // nothing is deleted; DeleteCommentByName deletes such comments itself.
  CPDE_MarkupAnnot* pComment = AsComment(pReply);
  if (!pComment)
    return 0;
  // The first ancestor with a "Popup" entry; each ancestor is met once.
  CPDE_MarkupAnnot* pOwner = nullptr;
  std::set<CPDE_MarkupAnnot*> visited{pComment};
  for (CPDE_MarkupAnnot* p = AsComment(pComment->GetReplyParent()); p && visited.insert(p).second;
       p = AsComment(p->GetReplyParent())) {
    if (p->GetAnnotDict() && p->GetAnnotDict()->KeyExist("Popup")) {
      pOwner = p;
      break;
    }
    if (static_cast<int>(visited.size()) > kMaxLinkDepth)
      break;
  }
  if (!pOwner)
    return 0;
  IPDE_PEPage* pPage = pOwner->GetPage();
  if (CPDE_MarkupAnnotPopup* pPopup = pOwner->GetPopup(false)) {
    // The item goes from the note of every view. Only the first deletion
    // tells the note's notify, which deletes the reply and its thread; the
    // other views just lose their item (notifications off).
    bool bDeleted = false;
    for (int i = 0; pPage && i < pPage->CountPageViews(); ++i) {
      IPDE_PageView* pView = pPage->GetPageViewAt(i);
      // The value is 1 until one view has deleted its item and 0 for the views after it. A view
      // without a note, or whose note lacks the item, is passed over and leaves the telling
      // deletion to a later view.
      if (!bDeleted)
        pPopup->SetNoteOwnerValue(1, nullptr);
      IPopup_Note* pNote = pPopup->FindNote(pView);
      IPWL_NoteItem* pItem = pNote && pNote->IsCreated() ? MKA_FindNoteItem(pNote->GetContentsItem(), pComment) : nullptr;
      IPWL_NoteItem* pParentItem = pItem ? pItem->GetParentItem() : nullptr;
      if (!pParentItem)
        continue;
      pParentItem->DeleteSubItem(pItem);
      pPopup->SetNoteOwnerValue(0, nullptr);
      bDeleted = true;
    }
    // Put back to 1 whatever the loop did, so that later edits in the notes are reported again.
    pPopup->SetNoteOwnerValue(1, nullptr);
    if (bDeleted)
      return 1;
  }
  // Directly: the reply leaves its parent, then it and everything below it
  // go, breadth first, each annotation once.
  if (CPDE_MarkupAnnot* pParent = AsComment(pComment->GetReplyParent()))
    pParent->RemoveReply(pComment);
  pPage = pComment->GetPage();
  if (!pPage)
    return 1;
  std::set<CPDF_Dictionary*> seen{pComment->GetAnnotDict()};
  std::deque<CReader_Annot*> queue{pComment};
  while (!queue.empty()) {
    CReader_Annot* pFront = queue.front();
    queue.pop_front();
    CPDF_Dictionary* pDict = DictOf(pFront);
    // The children are collected before the annotation itself is deleted, because the search
    // compares their "IRT" entry with its dictionary. Deleting only after the loop also keeps the
    // page's list unchanged while it is being indexed.
    for (int i = 0; pDict && i < pPage->CountAnnots() && static_cast<int>(seen.size()) < kMaxLinkDepth; ++i) {
      CReader_Annot* pOther = pPage->GetAnnot(i);
      CPDF_Dictionary* pOtherDict = DictOf(pOther);
      if (pOtherDict && pOtherDict->GetDict("IRT") == pDict && seen.insert(pOtherDict).second)
        queue.push_back(pOther);
    }
    pPage->DeleteAnnot(pFront);
  }
  return 1;
}

void CPDE_MarkupAnnotModule::RemoveReviewReply(CPDE_MarkupAnnot* pReply) {
  IPDE_PEPage* pPage = pReply->GetPage();
  CPDE_MarkupAnnot* pParent = AsComment(pReply->GetIRTAnnot());
  if (!pParent || !pPage)
    return;
  // The parent's lists of states are built again first, since the search below goes by them.
  pParent->RebuildRelations();
  bool bFound = false;
  for (const char* model : {"Review", "MigrationStatus"}) {
    const int count = pParent->CountStates(model);
    // States count from 1. The bFound test ends the search at the deletion: the reply's pointer
    // must not be compared or used again, and the parent's count is out of date by then.
    for (int k = 1; k <= count && !bFound; ++k) {
      if (pParent->GetNthState(model, k) != pReply)
        continue;
      bFound = true;
      // Listeners hear of the reply while it still exists and can be asked for its data; the
      // deletion follows.
      if (IPDE_CommentsAnnot* pComments = m_pApp->GetCommentsAnnot())
        pComments->NotifyCommentsChanged(pReply);
      pParent->RemoveStateAnnot(pReply);
      // The popup is found through the reply's own dictionary, so it has to be deleted before the
      // reply.
      if (CPDF_Dictionary* pPopupDict = pReply->GetAnnotDict()->GetDict("Popup")) {
        if (CReader_Annot* pPopup = pPage->GetAnnotByDict(pPopupDict))
          pPage->DeleteAnnot(pPopup);
      }
      pPage->DeleteAnnot(pReply);
    }
  }
  pParent->RefreshStateIcon();
  RefreshPropertyBox();
}

int CPDE_MarkupAnnotModule::DeleteCommentByName(IPDE_PEDocument* pDoc, int nPage, const CFX_WideString& name,
                                                int bNotify) {
  IPDE_PEPage* pPage = pDoc ? pDoc->GetPage(nPage) : nullptr;
  if (!pPage)
    return 0;
  pPage->GetPDFPage();
  // Keeps m_bNotify at the caller's choice until the method returns. With 0, NotifyCommentsChanged
  // and NotifyCommentChanging tell the listeners nothing about this deletion.
  NotifyScope scope(m_bNotify, bNotify);
  CReader_Annot* pFound = nullptr;
  for (int i = 0; i < pPage->CountAnnots() && !pFound; ++i) {
    auto* pAnnot = dynamic_cast<CPDE_Annot*>(pPage->GetAnnot(i));
    if (pAnnot && pAnnot->GetAnnotName() == name)
      pFound = pAnnot;
  }
  if (!pFound)
    return 0;
  CPDF_Dictionary* pDict = DictOf(pFound);
  CPDE_MarkupAnnot* pComment = AsComment(pFound);
  // An "IRT" entry makes the annotation a reply. Replies with the state model "Review" have to
  // leave the parent's state list and icon; other replies leave with the thread below them through
  // DeleteComment.
  if (pDict->KeyExist("IRT")) {
    // A reply no comment handler made has no thread to walk: DeleteComment
    // leaves it, and the reply still counts as found.
    if (pComment && pDict->GetString("StateModel") == "Review")
      RemoveReviewReply(pComment);
    else
      DeleteComment(pFound);
    return 1;
  }
  if (pComment && IsComment(pComment)) {
    // Either pointer may be null: the comment may offer no place for a listener, or the place may
    // be empty. The listener is called before the popup and the comment go.
    if (IPDE_MarkupChangeListener** pp = pComment->GetChangeListener())
      if (*pp)
        (*pp)->OnCommentDeleting(pComment);
    pComment->DestroyPopup();
    RefreshPropertyBox();
  }
  // The rectangle is copied before the deletion, because the annotation cannot be asked for it
  // afterwards, and is then used to repaint the area.
  const CFX_FloatRect rect = pFound->GetPDFAnnot()->GetRect();
  pPage->DeleteAnnot(pFound);
  MKA_RepaintInOtherViews(pPage, rect, 5);
  return 1;
}

void CPDE_MarkupAnnotModule::SetAnnotModifiable(CReader_Annot* pAnnot, int bModifiable) {
  auto* pPDE = dynamic_cast<CPDE_Annot*>(pAnnot);
  if (!pPDE)
    return;
  pPDE->SetModifiableFlag(bModifiable);
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  CPDE_MarkupAnnotPopup* pPopup = pComment ? pComment->GetPopup(false) : nullptr;
  IPDE_PEPage* pPage = pComment ? pComment->GetPage() : nullptr;
  // The header is refreshed only when the page's first view has a note for this popup; without one
  // there is nothing on the screen to bring up to date.
  if (pPopup && pPage && pPage->GetPageViewAt(0) && pPopup->FindNote(pPage->GetPageViewAt(0)))
    pPopup->UpdateNoteHeader(nullptr);
}

int CPDE_MarkupAnnotModule::SetCommentAuthor(CReader_Annot* pAnnot, const CFX_WideString& author) {
  IPDE_PEDocument* pActive = ActiveDocument();
  // In this document state the undo list is emptied before the author changes. It happens ahead of
  // the check for a null annotation, so it takes place even when the call then gives 0.
  if (pActive && pActive->GetStateValue() == 1)
    if (IPDE_Undo* pUndo = GetUndo(m_pApp))
      pUndo->ClearUndo(pActive);
  if (!pAnnot)
    return 0;
  CFX_WideString name = author;
  if (name.IsEmpty())
    GetDefaultAuthor(name);
  CPDE_MarkupAnnot* pComment = AsComment(pAnnot);
  // An annotation that is no comment counts as done: the result is 1 and nothing is renamed.
  if (!pComment || !IsComment(pAnnot))
    return 1;
  SetAuthorRecursive(pComment, name);
  CPDE_MarkupAnnot* pTop = pComment;
  std::set<CPDE_MarkupAnnot*> visited{pTop};
  // Climbs to the head of the thread, because the popup note that shows the replies is looked up
  // there. It stops at a missing parent, a repeated one or the limit, and uses the last comment
  // reached.
  while (pTop->IsReply()) {
    CPDE_MarkupAnnot* pParent = AsComment(pTop->GetReplyParent());
    if (!pParent || !visited.insert(pParent).second || static_cast<int>(visited.size()) > kMaxLinkDepth)
      break;
    pTop = pParent;
  }
  CPDE_MarkupAnnotPopup* pPopup = pTop->GetPopup(false);
  // The authors in the thread have been set by now; 0 here only says that there was no popup whose
  // note could be updated.
  if (!pPopup)
    return 0;
  // The note's own author is that of the top comment, so renaming just a reply leaves it alone.
  if (pTop == pComment)
    pPopup->SetNoteAuthor(name, nullptr);
  IPDE_PEPage* pPage = pTop->GetPage();
  if (!pPage)
    return 0;
  // From here on only what is on the screen changes, and only in the active view. Each step may
  // give null, for instance when the note was not opened, and then no item is touched.
  if (pPage->IsParsed()) {
    IPDE_PEDocument* pDoc = pPage->GetDocument();
    IPDE_DocView* pDocView = pDoc ? pDoc->GetActiveDocView() : nullptr;
    IPDE_PageView* pView = pDocView ? pPage->GetPageView(pDocView) : nullptr;
    IPopup_Note* pNote = pView ? pPopup->FindNote(pView) : nullptr;
    IPWL_NoteItem* pItem = pNote && pNote->IsCreated() ? MKA_FindNoteItem(pNote->GetContentsItem(), pComment) : nullptr;
    // The item and every item below it.
    std::vector<IPWL_NoteItem*> stack;
    if (pItem)
      stack.push_back(pItem);
    while (!stack.empty()) {
      IPWL_NoteItem* p = stack.back();
      stack.pop_back();
      p->SetAuthorName(name);
      // The top comment keeps its subject in the file (only replies take
      // the author as subject), so its own item keeps it too.
      if (p != pItem || pComment != pTop)
        p->SetSubjectName(name);
      for (int32_t i = 0; i < p->CountSubItems(); ++i)
        if (IPWL_NoteItem* pSub = p->GetSubItem(i))
          stack.push_back(pSub);
    }
  }
  pPopup->RefreshNote(nullptr);
  return 1;
}

int CPDE_MarkupAnnotModule::SetAuthorOfAll(IPDE_PEDocument* pDoc, const CFX_WideString& author) {
  if (!pDoc)
    return 0;
  CFX_WideString name = author;
  if (name.IsEmpty())
    GetDefaultAuthor(name);
  for (int i = 0; i < pDoc->GetPageCount(); ++i) {
    IPDE_PEPage* pPage = pDoc->GetPage(i);
    if (!pPage)
      continue;
    pPage->GetPDFPage();
    // Each comment is visited through the page's list, so replies are renamed on their own and no
    // thread has to be followed.
    for (int j = 0; j < pPage->CountAnnots(); ++j) {
      CReader_Annot* pAnnot = pPage->GetAnnot(j);
      auto* pPDE = dynamic_cast<CPDE_Annot*>(pAnnot);
      if (!pPDE || !IsComment(pAnnot))
        continue;
      CFX_WideString current;
      pPDE->GetTitle(current);
      // Letter case does not count here: going from "anna" to "Anna" does not call MarkReported,
      // but the title is still written in the new spelling.
      if (current.CompareNoCase(name) != 0)
        pPDE->MarkReported();
      pPDE->SetTitle(name);
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Popup notes for printing

int CPDE_MarkupAnnotModule::GetPopupRects(IPDE_PEPage* pPage, PDE_PopupRectArray& records) {
  // The pictures are made with the page's first view, so a page without a view gives 0. New
  // records are appended to the array, and the result says whether the array holds anything at the
  // end.
  if (!pPage)
    return 0;
  pPage->GetPDFPage();
  IPDE_PageView* pView = pPage->GetPageViewAt(0);
  if (!pView)
    return 0;
  FX_RECT pageArea;
  pView->GetPageRect(pageArea);
  CFX_FloatRect box;
  // The page's area on the screen is converted back to page coordinates, where the popup
  // rectangles live, so that both can be compared when a note is moved inside the page.
  pView->DeviceRectToPage(pageArea.left, pageArea.top, pageArea.right, pageArea.bottom, box);
  box.Normalize();
  for (int i = 0; i < pPage->CountAnnots(); ++i) {
    CPDE_MarkupAnnot* pComment = AsComment(pPage->GetAnnot(i));
    CPDE_MarkupAnnotPopup* pPopup = pComment && IsComment(pComment) ? pComment->GetPopup(false) : nullptr;
    if (!pPopup)
      continue;
    CFX_FloatRect rect = pPopup->GetRect();
    rect.Normalize();
    IPopup_Note* pNote = pPopup->FindNote(pView);
    // Remembers whether the note exists only for this picture. Such a note is destroyed again
    // below, while one the user already had stays.
    const bool bMadeHere = !pNote;
    if (!pNote)
      pNote = pPopup->GetOrCreateNote(pView);
    if (!pNote)
      continue;
    FX_RECT device;
    PageRectToDevice(pView, rect.left, rect.right, rect.bottom, rect.top, device, kMKA_PointScale);
    // Placed for the picture only: the note does not report the move, so
    // printing leaves the popup's rectangle and the document as they are.
    pNote->SetOwnerValue(0);
    pNote->MoveTo(device, 0);
    pNote->SetOwnerValue(1);
    CFX_DIBitmap* pBitmap = pNote->RenderToBitmap();
    if (pBitmap) {
      const float w = rect.Width();
      const float h = rect.Height();
      // Moves the rectangle into the page without changing its size. With a page from 0 to 600 and
      // a note from 560 to 740, the width is 180, so right becomes 600 and left 420. The later
      // test wins when the note is larger than the page: a note that is too wide keeps its left
      // edge inside, one that is too tall its top edge.
      if (rect.right > box.right) {
        rect.right = box.right;
        rect.left = rect.right - w;
      }
      if (rect.left < box.left) {
        rect.left = box.left;
        rect.right = rect.left + w;
      }
      if (rect.bottom < box.bottom) {
        rect.bottom = box.bottom;
        rect.top = rect.bottom + h;
      }
      if (rect.top > box.top) {
        rect.top = box.top;
        rect.bottom = rect.top - h;
      }
      // The record takes over the bitmap, and both stay alive until FreePopupRects is called with
      // the array. A note that gives no bitmap adds no record.
      auto* pRecord = new PDE_PopupRectRecord;
      pRecord->left = rect.left;
      pRecord->right = rect.right;
      pRecord->bottom = rect.bottom;
      pRecord->top = rect.top;
      pRecord->pBitmap = pBitmap;
      records.Add(pRecord);
    }
    if (bMadeHere)
      pPopup->DestroyNote(pView);
  }
  return records.GetSize() > 0 ? 1 : 0;
}

int CPDE_MarkupAnnotModule::GetPopupRectsByIndex(int nPage, PDE_PopupRectArray& records) {
  IPDE_PEDocument* pDoc = ActiveDocument();
  // The same conditions on document and page number as in LoadPage; outside them the array is left
  // as it came.
  if (!pDoc || (pDoc->GetDocumentKind() != 0 && pDoc->GetDocumentKind() != 2) || nPage < 0 ||
      nPage > pDoc->GetPageCount() - 1)
    return 0;
  return GetPopupRects(pDoc->GetPage(nPage), records);
}

int CPDE_MarkupAnnotModule::FreePopupRects(PDE_PopupRectArray& records) {
  // Deletes the bitmap and then the record that points to it; null entries are allowed. Emptying
  // the array afterwards means that a second call finds nothing left to delete.
  for (int i = 0; i < records.GetSize(); ++i) {
    auto* pRecord = static_cast<PDE_PopupRectRecord*>(records.GetAt(i));
    if (pRecord)
      delete pRecord->pBitmap;
    delete pRecord;
  }
  records.RemoveAll();
  return 0;
}

// ---------------------------------------------------------------------------
// XFDF

int CPDE_MarkupAnnotModule::ExportAnnotXFDF(CReader_Annot* pAnnot, CXML_Element* pElement) {
  // The caller keeps ownership of the element, which is filled only when the annotation is a
  // CPDE_Annot.
  auto* pPDE = dynamic_cast<CPDE_Annot*>(pAnnot);
  if (!pPDE || !pElement)
    return 0;
  pPDE->ExportXFDF(pElement);
  return 1;
}

int CPDE_MarkupAnnotModule::ExportXFDF(IPDE_PEDocument* pDoc, const CFX_WideString& path) {
  if (!pDoc || path.IsEmpty())
    return 0;
  CXML_Element root("xfdf");
  root.SetAttrValue("xmlns", CFX_WideString::FromUTF8(kXfdfNamespace));
  root.SetAttrValue("xml:space", CFX_WideString(u"preserve"));
  // The element is handed to the root, which lives on the stack, and is not deleted here. The same
  // goes for the elements added below.
  auto* pAnnots = new CXML_Element("annots");
  root.AddChildElement(pAnnots);
  for (int i = 0; i < pDoc->GetPageCount(); ++i) {
    IPDE_PEPage* pPage = pDoc->GetPage(i);
    if (!pPage)
      continue;
    pPage->GetPDFPage();
    for (int j = 0; j < pPage->CountAnnots(); ++j) {
      CReader_Annot* pAnnot = pPage->GetAnnot(j);
      if (!IsComment(pAnnot))
        continue;
      auto* pElement = new CXML_Element;
      if (ExportAnnotXFDF(pAnnot, pElement))
        pAnnots->AddChildElement(pElement);
      else
        delete pElement;
    }
  }
  // The comments belong to the user's file, also when the document is read
  // from a private copy of it.
  CFX_WideString docPath;
  pDoc->GetFilePath(docPath, 1, 0);
  if (!docPath.IsEmpty()) {
    auto* pFile = new CXML_Element("f");
    pFile->SetAttrValue("href", CFX_WideString(platform::GetFileNamePart(std::u16string(docPath.c_str())).c_str()));
    root.AddChildElement(pFile);
  }
  // The XML declaration is put in front by hand, ahead of the text of the tree.
  CFX_ByteString text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  text += root.OutputStream();
  return WriteFileReplacing(path.UTF8Encode().c_str(), text) ? 1 : 0;
}

CReader_Annot* CPDE_MarkupAnnotModule::ImportAnnotXFDF(IPDE_PEDocument* pDoc, CXML_Element* pElement,
                                                       int bNotify) {
  // Without a page number, or with one outside the document, the element cannot be placed and null
  // is returned.
  if (!pDoc || !pElement || !pElement->HasAttr("page"))
    return nullptr;
  const int nPage = pElement->GetAttrInteger("page");
  IPDE_PEPage* pPage = nPage >= 0 && nPage < pDoc->GetPageCount() ? pDoc->GetPage(nPage) : nullptr;
  if (!pPage || !pPage->GetPDFPage())
    return nullptr;
  NotifyScope scope(m_bNotify, bNotify);
  const CFX_WideString name = pElement->GetAttrValue("name");
  CPDE_Annot* pExisting = nullptr;
  // An annotation of the same name on that page is updated instead of duplicated, so importing a
  // file twice does not double its named comments. An element without a name skips the search and
  // makes a new annotation.
  for (int i = 0; !name.IsEmpty() && i < pPage->CountAnnots() && !pExisting; ++i) {
    auto* pAnnot = dynamic_cast<CPDE_Annot*>(pPage->GetAnnot(i));
    if (pAnnot && pAnnot->GetAnnotName() == name)
      pExisting = pAnnot;
  }
  // In this document state an existing comment is overwritten only if the element's title contains
  // its present author or is missing. With the author "Anna", the title "Anna B" goes on, while
  // "Bob" returns the comment unchanged. The comparison respects case, and the result is not null,
  // so the caller counts the element as imported.
  if (pExisting && pDoc->GetStateValue() == 1) {
    const CFX_WideString title = pElement->GetAttrValue("title");
    CFX_WideString author;
    pExisting->GetTitle(author);
    if (!title.IsEmpty() && title.Find(author.c_str()) < 0)
      return pExisting;
  }
  CPDE_Annot* pTarget = pExisting;
  const CFX_ByteString tag = pElement->GetTagName();
  if (!pTarget) {
    const char* subtype = nullptr;
    for (const ElementSubtype& entry : kElementSubtypes)
      if (tag == entry.element)
        subtype = entry.subtype;
    if (!subtype)
      return nullptr;
    // The rectangle of 10 by 10 is only a start for the new annotation; the element's data is read
    // into it below by ImportXFDF.
    pTarget = dynamic_cast<CPDE_Annot*>(pPage->CreateAnnot(subtype, CFX_FloatRect(0, 0, 10, 10)));
    if (!pTarget)
      return nullptr;
    pTarget->GetAnnotDict()->SetAtName("Type", "Annot");
  }
  pTarget->ImportXFDF(pElement);
  // A stamp keeps the appearance it has after the import; for the other types it is reset once the
  // new values are in place.
  if (tag != "stamp")
    pTarget->ResetAppearance();
  // Only a change to an existing annotation is marked, and only while notifications are on; a new
  // annotation does not pass here.
  if (pExisting && m_bNotify)
    pTarget->MarkReported();
  if (CPDE_MarkupAnnot* pComment = AsComment(pTarget)) {
    if (pComment->GetStateModel() == "Review")
      pComment->RefreshStateIcon();
  }
  return pTarget;
}

int CPDE_MarkupAnnotModule::ImportXFDF(IPDE_PEDocument* pDoc, const CFX_WideString& path, int bNotify) {
  if (!pDoc || path.IsEmpty())
    return 0;
  std::ifstream in(path.UTF8Encode().c_str(), std::ios::binary);
  if (!in)
    return 0;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::unique_ptr<CXML_Element> pRoot(CXML_Element::Parse(bytes.data(), bytes.size()));
  if (!pRoot)
    return 0;
  NotifyScope scope(m_bNotify, bNotify);
  CXML_Element* pAnnots = pRoot->GetElement("", "annots");
  // A well-formed file without an "annots" element counts as read, with nothing to import. Failing
  // to open or parse the file gives 0.
  if (!pAnnots)
    return 1;
  // The pointers are sorted in a list of their own, so the tree keeps its order. It also keeps
  // ownership, which means the elements are valid only while pRoot lives.
  std::vector<CXML_Element*> elements;
  for (DWORD i = 0; i < pAnnots->CountChildren(); ++i) {
    if (CXML_Element* pChild = pAnnots->GetElement(i))
      elements.push_back(pChild);
  }
  // A reply that stands before its parent is swapped behind it, so that the
  // parent exists when the reply links to it.
  for (size_t i = 0; i < elements.size(); ++i) {
    const CFX_WideString parent = elements[i]->GetAttrValue("inreplyto");
    if (!parent.IsEmpty()) {
      for (size_t j = 0; j < elements.size(); ++j) {
        if (elements[j]->GetAttrValue("name") == parent) {
          // With a reply at position 0 and its parent at position 2, the two change places: the
          // parent is imported now and the reply when the loop reaches 2. A parent at a lower
          // position has had its turn, so nothing moves.
          if (j > i)
            std::swap(elements[i], elements[j]);
          break;
        }
      }
    }
    if (ImportAnnotXFDF(pDoc, elements[i], bNotify)) {
      pDoc->SetModified();
      // The scope inside ImportAnnotXFDF has set the flag to 1 on its way out, so the value chosen
      // for the whole import is put back.
      m_bNotify = bNotify;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Listeners

int CPDE_MarkupAnnotModule::AddListener(IPDE_CommentsListener* pListener) {
  if (!pListener)
    return 1;
  // A listener may be in the list only once: a duplicate would be told twice and deleted twice by
  // the destructor. It is refused with 0.
  if (std::find(m_Listeners.begin(), m_Listeners.end(), pListener) != m_Listeners.end())
    return 0;
  m_Listeners.push_back(pListener);
  return 1;
}

int CPDE_MarkupAnnotModule::RemoveListener(IPDE_CommentsListener* pListener) {
  if (!pListener)
    return 0;
  auto it = std::find(m_Listeners.begin(), m_Listeners.end(), pListener);
  if (it == m_Listeners.end())
    return static_cast<int>(m_Listeners.size());
  // Takes the listener out without deleting it, which ends the module's ownership.
  m_Listeners.erase(it);
  return 1;
}

void CPDE_MarkupAnnotModule::NotifyCommentsChanged(CReader_Annot* pAnnot) {
  IPDE_PEDocument* pDoc = ActiveDocument();
  if (!m_bNotify || !pDoc || !pDoc->GetStateValue())
    return;
  // Runs over a copy of the list, so a listener may add or remove entries from within the call
  // without breaking the loop.
  for (IPDE_CommentsListener* pListener : std::vector<IPDE_CommentsListener*>(m_Listeners))
    pListener->OnCommentsChanged(pDoc, pAnnot);
}

int CPDE_MarkupAnnotModule::NotifyCommentChanging(CReader_Annot* pAnnot) {
  IPDE_PEDocument* pDoc = ActiveDocument();
  if (!m_bNotify || !pDoc || !pDoc->GetStateValue())
    return 0;
  // In this document state a comment by somebody else is refused with 0 before a listener hears of
  // it. Case is ignored and a partial match is enough: with the default author "anna", a comment
  // by "Anna B" passes and one by "Bob" does not. If either name is empty, the check is skipped.
  if (pDoc->GetStateValue() == 1) {
    auto* pPDE = dynamic_cast<CPDE_Annot*>(pAnnot);
    CFX_WideString author;
    if (pPDE)
      pPDE->GetTitle(author);
    CFX_WideString defaultAuthor;
    GetDefaultAuthor(defaultAuthor);
    author.MakeLower();
    defaultAuthor.MakeLower();
    if (!author.IsEmpty() && !defaultAuthor.IsEmpty() && author.Find(defaultAuthor.c_str()) < 0)
      return 0;
  }
  for (IPDE_CommentsListener* pListener : std::vector<IPDE_CommentsListener*>(m_Listeners))
    pListener->OnCommentChanging(pDoc, pAnnot);
  return 1;
}

// ---------------------------------------------------------------------------
// The ribbon's comment format panel

IReader_RibbonElement* CPDE_MarkupAnnotModule::FindPanelElement(const char* name) {
  // Gives null without a ribbon and also when a level on the way down is missing, so each caller
  // needs a fallback of its own.
  if (!m_pApp || !m_pApp->IsRibbonMode())
    return nullptr;
  IReader_UIMgr* pUI = m_pApp->GetUIMgr();
  auto* pBar = pUI ? static_cast<IReader_RibbonElement*>(pUI->GetRibbonBar(0)) : nullptr;
  IReader_RibbonElement* pCategory = pBar ? pBar->FindElement("Ribbon_Category_CommentFormat") : nullptr;
  IReader_RibbonElement* pPanel = pCategory ? pCategory->FindElement("Edit_Panel_Shape") : nullptr;
  return pPanel ? pPanel->FindElement(name) : nullptr;
}

// The base module's panel answers for these while a ribbon shows; without
// one the comment panel does nothing (its fill colour reads as none).
#define MKA_BASE_PANEL (m_pApp && m_pApp->IsRibbonMode() ? GetBaseAnnotFormatPanel(m_pApp) : nullptr)

void CPDE_MarkupAnnotModule::ShowTextPanels(int bShow) {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->ShowTextPanels(bShow);
}
void CPDE_MarkupAnnotModule::ShowTextPanelsAndFormat(int bShow) {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->ShowTextPanelsAndFormat(bShow);
}
void CPDE_MarkupAnnotModule::ResetShapeControls() {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->ResetShapeControls();
}
void CPDE_MarkupAnnotModule::OnPanelClosed(PDE_Value value) {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->OnPanelClosed(value);
}
int CPDE_MarkupAnnotModule::SelectGalleryItem(const CFX_ByteString& name) {
  IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL;
  return p ? p->SelectGalleryItem(name) : 0;
}
void CPDE_MarkupAnnotModule::SetBorderColor(COLORREF color) {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->SetBorderColor(color);
}
void CPDE_MarkupAnnotModule::SetFillColor(COLORREF color, int bPresent) {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->SetFillColor(color, bPresent);
}
void CPDE_MarkupAnnotModule::SetLineWidthIndex(int index) {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->SetLineWidthIndex(index);
}
int CPDE_MarkupAnnotModule::GetBorderColor(COLORREF& color) {
  IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL;
  return p ? p->GetBorderColor(color) : 0;
}
int CPDE_MarkupAnnotModule::GetFillColor(COLORREF& color) {
  IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL;
  // Without a panel the result is 1 and the caller's colour stays untouched, unlike
  // GetBorderColor, which answers 0.
  return p ? p->GetFillColor(color) : 1;
}
int CPDE_MarkupAnnotModule::GetLineWidthIndex() {
  IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL;
  return p ? p->GetLineWidthIndex() : 0;
}
void CPDE_MarkupAnnotModule::SetActive(int bActive) {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->SetActive(bActive);
}
int CPDE_MarkupAnnotModule::IsActive() {
  IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL;
  return p ? p->IsActive() : 0;
}
void CPDE_MarkupAnnotModule::Activate() {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->Activate();
}
void CPDE_MarkupAnnotModule::SaveControlStates() {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->SaveControlStates();
}
void CPDE_MarkupAnnotModule::RestoreControlStates() {
  if (IBaseAnnot_FormatPanel* p = MKA_BASE_PANEL)
    p->RestoreControlStates();
}

#undef MKA_BASE_PANEL

void CPDE_MarkupAnnotModule::SetOpacity(int nOpacity) {
  if (IPDE_PropertyTools* pTools = GetPropertyTools(m_pApp))
    pTools->SetOpacity(nOpacity);
}

int CPDE_MarkupAnnotModule::GetOpacity() {
  IReader_RibbonElement* pSlider = FindPanelElement("Style_Transparent_Opacity");
  // With no slider to read the answer is -1, which lies outside the range of an opacity.
  return pSlider ? pSlider->GetSliderValue() : -1;
}

void CPDE_MarkupAnnotModule::GetBorderStyleIndex(int& index) {
  // Leaves the index untouched when the gallery is not there, so the caller has to give it a value
  // beforehand.
  if (IReader_RibbonElement* pBorder = FindPanelElement("Format_Style_Border"))
    index = pBorder->GetSelectedIndexInGroup("Border Group");
}

int CPDE_MarkupAnnotModule::GetBorderModel() {
  IReader_RibbonElement* pBorder = FindPanelElement("Format_Style_Border");
  if (!pBorder)
    return 0;
  const int item = pBorder->GetSelectedIndexInGroup("Border Group");
  // Translates the gallery item into the model numbers that SetBorderStyle takes: item 0 or no
  // selection is 1, the dash items 1 to 6 are 2, and the items after them are 6. Item 4 thus gives
  // 2, and item 7 gives 6.
  if (item <= 0)
    return 1;
  return item <= 6 ? 2 : 6;
}

CPDE_MarkupAnnotDashPattern& CPDE_MarkupAnnotModule::GetDashPattern(CPDE_MarkupAnnotDashPattern& pattern, int index) {
  IReader_RibbonElement* pBorder = FindPanelElement("Format_Style_Border");
  if (!pBorder) {
    pattern = m_DashPatterns[0];
    return pattern;
  }
  if (index == -1)
    index = pBorder->GetSelectedIndexInGroup("Border Group");
  // The index counts from 1, and -1 stands for the selected item. Values outside are pulled in, so
  // the array access stays in range: 0 reads the first pattern, and the selected item 8 reads the
  // sixth.
  index = std::clamp(index, 1, 6);
  pattern = m_DashPatterns[index - 1];
  return pattern;
}

int CPDE_MarkupAnnotModule::GetCloudIntensity() {
  IReader_RibbonElement* pBorder = FindPanelElement("Format_Style_Border");
  const int item = pBorder ? pBorder->GetSelectedIndexInGroup("Border Group") : -1;
  // Items 7 and 8 are the two that SetBorderStyle selects for model 6, with intensities 1 and 2.
  // Any other item, or no gallery, gives -1.
  return item == 7 ? 1 : item == 8 ? 2 : -1;
}

void CPDE_MarkupAnnotModule::SetLineEndIndex(int nCode) {
  // The gallery has its own order, so the code is translated through the table: code 3 selects
  // item 4. A code outside 1 to 9 selects item 0.
  if (IReader_RibbonElement* pEnd = FindPanelElement("Format_Style_End"))
    pEnd->SelectItemInGroup("End Group", nCode >= 1 && nCode <= 9 ? kEndingItems[nCode] : 0);
}

void CPDE_MarkupAnnotModule::SetLineStartIndex(int nCode) {
  if (IReader_RibbonElement* pStart = FindPanelElement("Format_Style_Start"))
    pStart->SelectItemInGroup("Start Group", nCode >= 1 && nCode <= 9 ? kEndingItems[nCode] : 0);
}

namespace {

// The way back through the table: item 4 gives code 3. Each item occurs once in the table, so the
// answer is unambiguous. Code 0 is not searched, because item 0, a missing selection and unknown
// items all end in 0 anyway.
int EndingOfItem(int item) {
  for (int code = 1; code <= 9; ++code)
    if (kEndingItems[code] == item)
      return code;
  return 0;
}

}  // namespace

int CPDE_MarkupAnnotModule::GetLineEndIndex() {
  IReader_RibbonElement* pEnd = FindPanelElement("Format_Style_End");
  return pEnd ? EndingOfItem(pEnd->GetSelectedIndexInGroup("End Group")) : 0;
}

int CPDE_MarkupAnnotModule::GetLineStartIndex() {
  IReader_RibbonElement* pStart = FindPanelElement("Format_Style_Start");
  return pStart ? EndingOfItem(pStart->GetSelectedIndexInGroup("Start Group")) : 0;
}

void CPDE_MarkupAnnotModule::SetBorderStyleIndex(int index) {
  // Items run from 0 to 8; a value beyond either end selects the nearest one.
  if (IReader_RibbonElement* pBorder = FindPanelElement("Format_Style_Border"))
    pBorder->SelectItemInGroup("Border Group", std::clamp(index, 0, 8));
}

void CPDE_MarkupAnnotModule::SetBorderStyle(int nModel, const CPDE_MarkupAnnotDashPattern& pattern, int nIntensity) {
  IReader_RibbonElement* pBorder = FindPanelElement("Format_Style_Border");
  if (!pBorder)
    return;
  if (nModel == 1) {
    pBorder->SelectItemInGroup("Border Group", 0);
  } else if (nModel == 2) {
    // Looks for the pattern among the six of the gallery and selects its item, one above the array
    // index. A pattern that matches none of them leaves the selection as it was.
    for (int i = 0; i < 6; ++i) {
      if (m_DashPatterns[i] == pattern) {
        pBorder->SelectItemInGroup("Border Group", i + 1);
        break;
      }
    }
  } else if (nModel == 6) {
    // Intensity 1 selects item 7 and any other value item 8, in line with GetCloudIntensity.
    pBorder->SelectItemInGroup("Border Group", nIntensity == 1 ? 7 : 8);
  }
}

int CPDE_MarkupAnnotModule::SetMarkupState(int nModel, CReader_Annot* pAnnot) {
  if (!m_pApp || !m_pApp->IsRibbonMode())
    return 0;
  if (m_pMarkupHandler)
    m_pMarkupHandler->SyncFormatPanel(nModel, 0, pAnnot, 0);
  return 0;
}
