#include "app/core/CPE_DocRoot.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "api/CReader_ActionHandler.h"
#include "api/IPDE_PEPage.h"
#include "api/IReader_CommandLineMgr.h"
#include "api/IPDE_DocView.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/document_paths.h"
#include "app/core/document_writer.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_FileStream.h"
#include "app/core/IPE_MainFrameWindow.h"
#include "app/core/IPE_ViewWindow.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/document_paths.h"
#include "app/core/localisation.h"
#include "engine/core/IFX_FileRead.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_NameTree.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/core/fx_pdf_string.h"
#include "platform/paths/user_names.h"
#include "platform/sysinfo/local_time.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/window_handles.h"
#include "platform/ui/win_ui_types.h"

CPE_DocRoot::CPE_DocRoot() = default;

CPE_DocRoot::~CPE_DocRoot() {
  DestroyDocumentImpl();
  m_Data.clear();
  // The writer works on the engine document: it goes before the document.
  m_pWriter.reset();
  m_pContentProvider.reset();
  m_pFile.reset();
  if (m_bNoLockCopy && !m_wsPath.IsEmpty())
    ::unlink(m_wsPath.UTF8Encode().c_str());
  // The file is closed by now, so a pending save can replace it.
  CommitTempSaveAs();
  CommitTempSave();
  WipeSecret(m_wsPassword);
  m_pOwnedPDFDoc.reset();
  if (m_bDeleteTempFile && !m_wsTempFileToDelete.IsEmpty())
    ::unlink(m_wsTempFileToDelete.UTF8Encode().c_str());
}

void CPE_DocRoot::DestroyDocumentImpl() {
  if (!m_pDocument)
    return;
  if (CPE_AppImpl* pApp = GetHostApp()) {
    pApp->RaiseDocClosed(m_pDocument.get());
    pApp->RemoveDocument(m_pDocument.get());
  }
  m_pDocument.reset();
}

void CPE_DocRoot::ReplaceDocumentImpl(std::unique_ptr<CPE_DocumentImpl> pDoc) {
  if (m_pDocument) {
    if (CPE_AppImpl* pApp = GetHostApp())
      pApp->RemoveDocument(m_pDocument.get());
    m_pDocument.reset();
  }
  m_pDocument = std::move(pDoc);
}

CPE_DocumentImpl* CPE_DocRoot::CreateDocumentObject() {
  ReplaceDocumentImpl(std::make_unique<CPE_DocumentImpl>(static_cast<CPE_DocSource*>(this)));
  return m_pDocument.get();
}

void CPE_DocRoot::SetContentProvider(std::unique_ptr<IReader_ContentProviderEx> pProvider) {
  m_pContentProvider = std::move(pProvider);
  m_nSavedSecured = -1;
}

void CPE_DocRoot::SetFile(IFX_FileRead* pFile) { m_pFile.reset(pFile); }

CPE_FileStream* CPE_DocRoot::GetFileStream() const {
  return dynamic_cast<CPE_FileStream*>(m_pFile.get());
}

void CPE_DocRoot::CreateWriter() {
  std::unique_ptr<CPDF_Creator> pOld = std::move(m_pWriter);
  if (!m_pPDFDoc)
    return;
  m_pWriter = std::make_unique<CPDF_Creator>(m_pPDFDoc);
  // Security staged for the next save stays staged on the new writer (after
  // a failed or cancelled write and after Save As) until it is removed.
  if (pOld)
    m_pWriter->TakeSecurityFrom(pOld.get());
}

void CPE_DocRoot::RefreshPermissionsAfterSave() {
  if (m_pDocument && m_pDocument->CanEditSignedDocument())
    m_pDocument->RefreshPermissions();
}

void CPE_DocRoot::NoteSavedSecurity() {
  // A writer that keeps the file's own security leaves the answer as it was.
  const int state = m_pWriter ? m_pWriter->GetSecurityState() : 0;
  if (state == 1)
    m_nSavedSecured = 0;
  else if (state == 2)
    m_nSavedSecured = 1;
}

CPDF_Creator* CPE_DocRoot::GetWriter() {
  if (!m_pWriter)
    CreateWriter();
  return m_pWriter.get();
}

void CPE_DocRoot::SetOwnedEngineDocument(std::unique_ptr<CPDF_Document> pDoc) {
  m_pWriter.reset();
  m_pOwnedPDFDoc = std::move(pDoc);
  m_pPDFDoc = m_pOwnedPDFDoc.get();
}

int CPE_DocRoot::SetEngineDocument(CPDF_Document* pDoc) {
  SetOwnedEngineDocument(std::unique_ptr<CPDF_Document>(pDoc));
  return 1;
}

HWND CPE_DocRoot::OwnerWindow() const {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetMainHWnd() : nullptr;
}

// ---------------------------------------------------------------------------
// New blank document

void CPE_DocRoot::InitNewDocument(CPDF_Document* pDoc) {
  CPDF_Dictionary* pInfo = pDoc->GetInfo();
  if (pInfo) {
    pInfo->SetAtString("Producer", CFX_ByteString("Folivane - Corvalis Ltd."));
    CFX_WideString author = CFX_WideString::FromUTF8(platform::GetUserName());
    if (author.GetLength() > 260)
      author = author.Left(260);
    pInfo->SetAtString("Author", author);
    // "Untitled", made unique among the open documents' path names.
    const CFX_WideString base = LoadLangString("Quillon", 5131);
    CFX_WideString title = base;
    CPE_AppImpl* pApp = GetHostApp();
    for (int counter = 1;; ++counter) {
      bool taken = false;
      for (int i = pApp ? pApp->CountDocuments() : 0; i-- > 0 && !taken;) {
        IPDE_PEDocument* pOpen = pApp->GetDocument(i);
        CFX_WideString path;
        taken = pOpen && pOpen->GetFilePath(path, 1, 1).EqualNoCase(title.AsStringView());
      }
      if (!taken)
        break;
      title.Format(u"%s%d", base.c_str(), counter);
    }
    pInfo->SetAtString("Title", title);
    const platform::SystemTime now = platform::GetLocalTime();
    CFX_ByteString date;
    date.Format("D:%04d%02d%02d%02d%02d%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
    pInfo->SetAtString("CreationDate", date);
    pInfo->SetAtString("ModDate", date);
  }
  if (CPDF_Dictionary* pRoot = pDoc->GetRoot())
    pRoot->SetAtName("Type", "Catalog");
}

int CPE_DocRoot::CreateNewDocument(float left, float right, float bottom, float top) {
  auto pDoc = std::make_unique<CPDF_Document>();
  if (!pDoc->CreateNewDoc())
    return 0;
  InitNewDocument(pDoc.get());
  CPDF_Dictionary* pPage = pDoc->CreateNewPage(0);
  if (!pPage)
    return 0;
  CFX_FloatRect box(left, bottom, right, top);
  // No size, a turned-over one or one a script gave as NaN makes a letter-size page.
  if (!(right > left) || !(top > bottom))
    box = CFX_FloatRect(0, 0, 612, 792);
  pPage->SetAtRect("MediaBox", box);
  pPage->SetAtRect("CropBox", box);
  pPage->SetAt("Resources", new CPDF_Dictionary);
  SetOwnedEngineDocument(std::move(pDoc));
  return 1;
}

CFX_WideString& CPE_DocRoot::GetPath(CFX_WideString& path) {
  path = m_wsPath;
  return path;
}

// ---------------------------------------------------------------------------
// Page sizes and document tests

namespace {

float NonNegative(float value) { return value < 0 ? 0 : value; }

template <typename Measure>
float MeasurePage(CPE_DocumentImpl* pDocument, CPDF_Document* pPDFDoc, int nPage, Measure measure) {
  if (pDocument) {
    IPDE_PEPage* pPage = pDocument->GetPage(nPage);
    CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
    return pPDFPage ? NonNegative(measure(*pPDFPage)) * pPDFPage->GetUserUnit() : 0;
  }
  // A root without document object measures a page of its own.
  if (!pPDFDoc || nPage < 0 || nPage >= pPDFDoc->GetPageCount())
    return 0;
  CPDF_Page page;
  CPDF_Dictionary* pDict = pPDFDoc->GetPage(nPage);
  if (!pDict || !page.Load(pPDFDoc, pDict, FALSE))
    return 0;
  return NonNegative(measure(page)) * page.GetUserUnit();
}

}  // namespace

float CPE_DocRoot::GetPageWidth(int nPage) {
  return MeasurePage(m_pDocument.get(), m_pPDFDoc, nPage,
                     [](const CPDF_Page& page) { return page.GetPageWidth(); });
}

float CPE_DocRoot::GetPageHeight(int nPage) {
  return MeasurePage(m_pDocument.get(), m_pPDFDoc, nPage,
                     [](const CPDF_Page& page) { return page.GetPageHeight(); });
}

int CPE_DocRoot::IsSecured() const {
  if (m_nSavedSecured >= 0)
    return m_nSavedSecured;
  if (!m_pContentProvider || !m_pContentProvider->GetParser())
    return 0;
  return m_pContentProvider->GetParser()->GetEncryptDict() ? 1 : 0;
}

int CPE_DocRoot::IsRepaired() const {
  CPDF_Parser* pParser = m_pContentProvider ? m_pContentProvider->GetParser() : nullptr;
  return pParser && pParser->IsRepaired() ? 1 : 0;
}

int CPE_DocRoot::HasDamagedPages() const { return m_pPDFDoc && m_pPDFDoc->HasDamagedPages() ? 1 : 0; }

int CPE_DocRoot::IsPortfolioDocument() {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp && m_pPDFDoc ? pApp->HasCollection(m_pPDFDoc) : 0;
}

int CPE_DocRoot::CanPrintDocument() {
  return m_pContentProvider && (m_pContentProvider->GetPermissions() & 4) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// First view

namespace {

bool IsRunEmbedded() {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_CommandLineMgr* pCmdLine = pApp ? pApp->GetCommandLineMgr() : nullptr;
  return pCmdLine && (pCmdLine->HasSwitch(u"Embedding") || pCmdLine->HasSwitch(u"Automation"));
}

const char* PanelOfPageMode(const CFX_ByteString& mode) {
  if (mode == "UseOutlines")
    return "ShowHideBookmarks";
  if (mode == "UseThumbs")
    return "ShowHideThumbnails";
  if (mode == "UseOC")
    return "ShowHideOptCont";
  if (mode == "UseAttachments")
    return "ShowHideFileAttachment";
  return nullptr;
}

IPDE_DocView* ActiveDocView(CPE_DocumentImpl* pDoc) {
  return pDoc ? pDoc->GetActiveDocView() : nullptr;
}

}  // namespace

int CPE_DocRoot::ApplyViewerPreferences(IPE_ViewWindow* pView, int bRestored) {
  CPDF_Dictionary* pRoot = m_pPDFDoc ? m_pPDFDoc->GetRoot() : nullptr;
  if (!pView || !pRoot)
    return 0;
  int result = 0;
  CPE_AppImpl* pApp = GetHostApp();
  IPE_MainFrameWindow* pFrame = pApp ? FindMainFrameWindow(pApp->GetMainHWnd()) : nullptr;
  CPDF_Dictionary* pPrefs = pRoot->GetDict("ViewerPreferences");
  if (pPrefs) {
    result = 1;
    // The "AllowHideBars" preference lets a document hide the bars.
    if (!IsRunEmbedded() && pFrame && CPE_Preferences::Get().m_bAllowHideBars) {
      if (pPrefs->GetBoolean("HideToolbar"))
        pFrame->HideToolbarsForViewer();
      if (pPrefs->GetBoolean("HideMenubar"))
        pFrame->HideMenuBar(1);
    }
    if (pPrefs->GetBoolean("CenterWindow") && pFrame)
      pFrame->CenterWindow();
    if (pPrefs->GetBoolean("DisplayDocTitle"))
      static_cast<CPE_DocSource*>(this)->SetDisplayDocTitle(1);
  }

  CFX_ByteString pageMode = pRoot->GetString("PageMode");
  if (bRestored && pageMode != "FullScreen")
    return result;
  if (pageMode.IsEmpty())
    pageMode = "UseNone";
  if (pageMode == "FullScreen") {
    CFX_ByteString behind = pPrefs ? pPrefs->GetString("NonFullScreenPageMode") : CFX_ByteString();
    if (pPrefs) {
      if (behind.IsEmpty() || behind == "UseNone")
        RestoreNavPanels(pView);
      else if (const char* panel = PanelOfPageMode(behind))
        ShowNavPanel(pView, panel);
    }
    IPDE_DocView* pDocView = ActiveDocView(m_pDocument.get());
    HWND hView = pDocView ? pDocView->GetViewHWnd() : nullptr;
    if (!IsRunEmbedded() && hView) {
      if (IPE_ViewWindow* pWindow = FindViewWindow(hView))
        pWindow->SetFullScreenRequest(1);
      platform::PostMessage(hView, WM_COMMAND, kCmdFullScreen, 0);
    }
  } else if (const char* panel = PanelOfPageMode(pageMode)) {
    ShowNavPanel(pView, panel);
  }

  if (pRoot->KeyExist("PageLayout")) {
    const CFX_ByteString layout = pRoot->GetString("PageLayout");
    static const struct {
      const char* name;
      int mode;
      int cover;
    } kLayouts[] = {{"SinglePage", 0, 0},   {"OneColumn", 1, 0},     {"TwoPageLeft", 2, 0},
                    {"TwoColumnLeft", 3, 0}, {"TwoPageRight", 2, 1}, {"TwoColumnRight", 3, 1}};
    for (const auto& entry : kLayouts) {
      if (layout == entry.name) {
        if (entry.cover)
          pView->SetCoverPage(1);
        pView->SetPageLayoutMode(entry.mode);
        break;
      }
    }
    return 1;
  }
  if (!bRestored && GetPageHeight(0) < GetPageWidth(0)) {
    pView->SetPageLayoutMode(0);
    pView->SetZoomMode(3);
  }
  return result;
}

void CPE_DocRoot::ShowNavPanel(IPE_ViewWindow* pView, const CFX_ByteString& name) {
  if (pView)
    pView->ShowNavPanel(name);
}

void CPE_DocRoot::RestoreNavPanels(IPE_ViewWindow* pView) {
  if (pView)
    pView->RestoreNavPanels();
}

void CPE_DocRoot::RunDocumentJavaScripts() {
  CPE_AppImpl* pApp = GetHostApp();
  CReader_ActionHandler* pHandler = pApp ? pApp->GetActionHandler() : nullptr;
  if (!pHandler || !m_pPDFDoc)
    return;
  CPDF_NameTree tree(m_pPDFDoc, "JavaScript");
  const int count = tree.GetRoot() ? tree.GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    CFX_ByteString name;
    CPDF_Object* pValue = tree.LookupValue(i, name);
    CPDF_Dictionary* pAction = pValue ? pValue->GetDirect()->AsDictionary() : nullptr;
    if (!pAction)
      continue;
    pHandler->DoNamedScriptAction(CPDF_Action(pAction), PDF_DecodeText(name.AsStringView()),
                                  m_pDocument.get(), ActiveDocView(m_pDocument.get()));
  }
}

int CPE_DocRoot::ExecuteOpenAction(int bRestored) {
  CPDF_Dictionary* pRoot = m_pPDFDoc ? m_pPDFDoc->GetRoot() : nullptr;
  CPDF_Object* pOpen = pRoot ? pRoot->GetElementValue("OpenAction") : nullptr;
  if (!pOpen)
    return 0;
  IPDE_DocView* pDocView = ActiveDocView(m_pDocument.get());
  IPE_ViewWindow* pView = pDocView ? FindViewWindow(pDocView->GetViewHWnd()) : nullptr;
  if (CPDF_Array* pDest = pOpen->AsArray()) {
    if (!bRestored && pView)
      pView->GotoDestination(pDest);
    return 1;
  }
  CPDF_Dictionary* pAction = pOpen->AsDictionary();
  if (!pAction)
    return 0;
  if (!bRestored && pView)
    pView->GotoPage(pView->GetCurrentPageIndex());
  CPE_AppImpl* pApp = GetHostApp();
  if (CReader_ActionHandler* pHandler = pApp ? pApp->GetActionHandler() : nullptr)
    pHandler->DoAction(CPDF_Action(pAction), m_pDocument.get(), pDocView);
  return 1;
}

int CPE_DocRoot::RunDocumentAction(int nTrigger) {
  static const char* const kKeys[] = {"WC", "WS", "DS", "WP", "DP"};
  if (nTrigger < kActionWillClose || nTrigger > kActionDidPrint)
    return 0;
  CPDF_Dictionary* pRoot = m_pPDFDoc ? m_pPDFDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pAA = pRoot ? pRoot->GetDict("AA") : nullptr;
  CPDF_Dictionary* pAction = pAA ? pAA->GetDict(kKeys[nTrigger - kActionWillClose]) : nullptr;
  CPE_AppImpl* pApp = GetHostApp();
  CReader_ActionHandler* pHandler = pApp ? pApp->GetActionHandler() : nullptr;
  if (!pAction || !pHandler)
    return 0;
  return pHandler->DoNamedScriptAction(CPDF_Action(pAction), CFX_WideString(), m_pDocument.get(),
                                       ActiveDocView(m_pDocument.get()));
}

// ---------------------------------------------------------------------------
// Saving through a temporary file

void CPE_DocRoot::SetPendingSave(const CFX_WideString& pendingFile, int bCommitToPath,
                                 int bCommitToSaveAs, const CFX_WideString& saveAsPath) {
  m_wsPendingSave = pendingFile;
  m_bCommitToPath = bCommitToPath;
  m_bCommitToSaveAs = bCommitToSaveAs;
  m_wsSaveAsPath = saveAsPath;
}

void CPE_DocRoot::SetTemporaryFileToDelete(const CFX_WideString& path) {
  m_wsTempFileToDelete = path;
  m_bDeleteTempFile = !path.IsEmpty();
}

CFX_WideString CPE_DocRoot::GetProposedSavePath() { return m_wsPath; }

CFX_WideString& CPE_DocRoot::AskSavePath(CFX_WideString& path, const char16_t* filterFormat) {
  path.Empty();
  CFX_WideString filter;
  filter.Format(filterFormat ? filterFormat : u"PDF %s (*.pdf)|*.PDF|%s (*.*)|*.*|", LoadLangString("Quillon", 5435).c_str(),
                LoadLangString("Quillon", 5192).c_str());
  platform::FileDialogOptions options;
  options.filter = filter;
  options.defaultExt = u"pdf";
  options.overwritePrompt = true;
  // In the document's folder, with its name.
  StartFileDialogAtDocument(GetProposedSavePath(), CFX_WideString(), &options);
  CFX_WideString chosen;
  if (platform::GetModalService()->GetSaveFileName(platform::GetHandleWidget(OwnerWindow()),
                                                   options, &chosen, nullptr))
    path = chosen;
  return path;
}

namespace {

bool FileExists(const CFX_WideString& path) {
  struct stat info;
  return !path.IsEmpty() && ::stat(path.UTF8Encode().c_str(), &info) == 0;
}

// Puts the pending file in the target's place by a rename, never by writing
// over the target: the target is either the old file or the whole new one.
// The replacement every writer shares (ReplaceFileAtomically): refused when
// the target is read-only or held open against writing; its mode, owner and
// group are kept and a symbolic link is written through.
bool ReplaceByRename(const CFX_WideString& pending, const CFX_WideString& target) {
  if (target.IsEmpty())
    return false;
  return ReplaceFileAtomically(pending.UTF8Encode().c_str(), target.UTF8Encode().c_str());
}

}  // namespace

void CPE_DocRoot::CommitPendingTo(const CFX_WideString& initialTarget) {
  CFX_WideString target = initialTarget;
  while (!ReplaceByRename(m_wsPendingSave, target)) {
    const int answer = ShowAppMessageBox(LoadLangString("Quillon", 5040),
                                         MB_OKCANCEL | MB_ICONINFORMATION, CFX_WideString());
    if (answer != IDOK) {
      // Nothing is lost: the changes stay in the pending file, and the user
      // is told where it is.
      CFX_WideString text;
      text.Format(LoadLangString("Quillon", 5041).c_str(), m_wsPendingSave.c_str());
      ShowAppMessageBox(text, MB_ICONINFORMATION, CFX_WideString());
      return;
    }
    AskSavePath(target);
  }
}

void CPE_DocRoot::CommitTempSave() {
  if (!m_bCommitToPath || !FileExists(m_wsPendingSave))
    return;
  m_bCommitToPath = 0;
  CommitPendingTo(m_wsPath);
}

void CPE_DocRoot::CommitTempSaveAs() {
  if (!m_bCommitToSaveAs || !FileExists(m_wsPendingSave))
    return;
  m_bCommitToSaveAs = 0;
  CommitPendingTo(m_wsSaveAsPath);
}
