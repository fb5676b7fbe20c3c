#include "app/shell/CPE_Document.h"

#include "api/IPDE_RenderOwner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "api/IInner_ContentProvider.h"
#include "api/IJS_RuntimeFactory.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "api/IPDE_PEPage.h"
#include "app/core/CPE_FileStream.h"
#include "app/core/CPE_Preferences.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "app/core/file_kind_probes.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_MultiDocTemplate.h"
#include "app/shell/CPE_SelfContentFileRead.h"
#include "app/shell/CPE_View.h"
#include "app/shell/shell_routines.h"
#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/fx_page_prefetch.h"
#include "platform/net/url_download.h"
#include "platform/paths/temp_files.h"

namespace {

int ShowBox(const CFX_WideString& text, UINT nStyle, HWND hOwner,
            const CFX_WideString& caption = CFX_WideString()) {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  return pUIMgr ? pUIMgr->ShowMessageBox(text.c_str(), nStyle, caption, nullptr, 0, hOwner) : 0;
}

// Copies the file's bytes into an existing file (made private by its
// creator), replacing what it held; false on any error.
bool CopyIntoFile(const CFX_WideString& source, const std::string& target) {
  const int in = ::open(source.UTF8Encode().c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  const int out = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  bool ok = out >= 0;
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR)
        continue;
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
  }
  if (out >= 0 && ::close(out) != 0)
    ok = false;
  ::close(in);
  return ok;
}

// Wipes the password it holds when the open ends, whatever the outcome.
struct PasswordScope {
  CFX_WideString& password;
  explicit PasswordScope(CFX_WideString& p) : password(p) {}
  ~PasswordScope() { WipeSecret(password); }
};

// Leaves a line in the log when an open of a named file ends without the
// document, unless the user cancelled it (the password prompt).
struct OpenFailureLog {
  CPE_AppImpl* pApp;
  CFX_WideString path;
  bool bOpened = false;
  ~OpenFailureLog() {
    if (!bOpened && pApp && !path.IsEmpty() && pApp->IsOpenNotCancelled())
      pApp->WriteLog(u"Could not open \"" + path + u"\"");
  }
};

}  // namespace

CPE_Document::CPE_Document(CPE_MultiDocTemplate* pTemplate) : m_pTemplate(pTemplate) {
  if (m_pTemplate)
    m_pTemplate->AddDocument(this);
}

CPE_Document::~CPE_Document() {
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp && m_pDocument) {
    pApp->NotifyDocumentDestroyed(m_pDocument.get());
    if (pApp->GetActiveDocument() == m_pDocument.get())
      pApp->SetActiveDocument(nullptr);
  }
  for (CPE_View* pView : std::vector<CPE_View*>(m_Views))
    pView->OnDocumentClosed();
  for (CPE_ChildFrame* pFrame : std::vector<CPE_ChildFrame*>(m_Frames))
    pFrame->OnDocumentClosed();
  DestroyDocumentImpl();
  FreeCachedItems();
  if (m_pTemplate)
    m_pTemplate->RemoveDocument(this);
  if (!m_wsDownloadPath.IsEmpty())
    ::unlink(m_wsDownloadPath.UTF8Encode().c_str());
}

HWND CPE_Document::OwnerWindow() const {
  CPE_AppImpl* pApp = GetHostApp();
  return pApp ? pApp->GetMainHWnd() : nullptr;
}

void CPE_Document::ShowFileNotFound(const CFX_WideString& path, HWND hOwner) {
  ShowBox(path + LoadLangString("Quillon", 5430), MB_ICONINFORMATION, hOwner);
}

BOOL CPE_Document::CheckFileReadable(const CFX_WideString& path, HWND hOwner) {
  const bool ok = IsReadableFile(path);
  if (!ok)
    ShowBox(LoadLangString("Quillon", 61697), MB_ICONEXCLAMATION, hOwner);
  return ok;
}

BOOL CPE_Document::OnNewDocument() {
  if (!m_bEmbedded)
    return NewBlankDocument(0, 0, 0, 0) ? TRUE : FALSE;
  SetTitle(CFX_WideString());
  return TRUE;
}

BOOL CPE_Document::OnOpenDocument(const CFX_WideString* pPath) {
  CPE_AppImpl* pApp = GetHostApp();
  // The pending password belongs to this open alone: it is taken now and
  // wiped when the open ends, whatever its outcome.
  CFX_WideString password = pApp ? pApp->TakePendingOpenPassword() : CFX_WideString();
  PasswordScope passwordScope(password);

  if (m_bEmbedded && pApp && pApp->GetMainFrame() && pPath && pApp->OpenByFileType(*pPath) == 1)
    return TRUE;

  ReplaceDocumentImpl(std::make_unique<CPE_DocumentImpl>(this));
  CPE_DocumentImpl* pDoc = m_pDocument.get();
  if (pPath && pApp) {
    for (int i = 0; i < pApp->CountContentProviders(); ++i) {
      IInner_ContentProvider* pProvider = pApp->GetContentProvider(i);
      if (pProvider && pProvider->Claim(pDoc, *pPath, m_OpenOption))
        SetContentSource(pProvider);
    }
  }
  if (pApp)
    pApp->RaiseDocWillOpen(pDoc);
  if (!pPath)
    return FALSE;  // embedding data comes only from a container

  const HWND hOwner = OwnerWindow();
  CFX_WideString path = *pPath;
  if (path.IsEmpty())
    return FALSE;
  OpenFailureLog failureLog{pApp, path};

  if (pApp && pApp->GetMainFrame()) {
    CFX_WideString xmlKind;
    const int bFdf = IsFdfFile(path);
    const int bXml = bFdf ? 0 : GetFormDataKind(path, &xmlKind);
    if (bFdf || bXml) {
      const int nKind = bFdf ? 3 : (xmlKind.EqualNoCase(u"xdp") ? 4 : 5);
      pDoc->SetStateValue2(nKind);
      if (OpenDataFile(nKind, hOwner, path) < 0)
        return FALSE;
    }
  }
  if (!m_bOpenAsNew)
    m_wsPath = path;
  else
    m_bEmbedded = 0;
  if (!FileExists(path)) {
    ShowFileNotFound(path, hOwner);
    return FALSE;
  }
  if (!CheckFileReadable(path, hOwner))
    return FALSE;
  m_wsPassword = password;
  // The script engine loads meanwhile for a file that runs scripts: its
  // first page's format scripts run as the page loads.
  if (pApp && CPE_Preferences::Get().m_bEnableJS) {
    if (IJS_RuntimeFactory* pFactory = pApp->GetServiceFactory())
      pFactory->PrepareForDocument(path);
  }
  const int bLoaded = LoadFile(&path, m_bOpenAsNew);
  WipeSecret(m_wsPassword);
  if (!bLoaded) {
    if (m_pContentSource)
      m_pContentSource->OnDocumentClosing(pDoc);
    return FALSE;
  }
  pDoc->AttachContent(m_pContentProvider.get());
  if (pApp) {
    pApp->AddDocument(pDoc);
    pApp->RaiseDocDidOpen(pDoc);
    pApp->WriteLog(u"Opened \"" + GetOwnPath() + u"\"");
  }
  // The first page's content is recorded on a worker while the window is
  // built around it (the view opens there unless an open action goes on).
  // Its page is made only now: the modules that keep objects for a page
  // when it is made know the document from its open on.
  if (IPDE_PEPage* pFirst = pDoc->GetPageCount() > 0 ? pDoc->GetPage(0) : nullptr)
    FX_RecordPageInBackground(pFirst->GetPDFPage());
  failureLog.bOpened = true;
  for (CPE_View* pView : m_Views)
    pView->OnDocumentLoaded();
  return TRUE;
}

int CPE_Document::LoadFile(const CFX_WideString* pPath, int bMarkModified) {
  CPE_AppImpl* pApp = GetHostApp();
  auto pProvider = std::make_unique<IReader_ContentProviderEx>();
  pProvider->SetPEDocument(m_pDocument.get());
  const int nKind = m_pDocument ? m_pDocument->GetStateValue2() : 0;
  if (m_pContentSource) {
    auto* pReader = new CPE_SelfContentFileRead(m_pContentSource, m_pDocument.get());
    SetFile(pReader);
    pProvider->SetContentSource(m_pContentSource);
    if (pPath) {
      pProvider->SetPath(*pPath);
      pProvider->SetFileName(*pPath);
    }
    if (nKind != 4 && !pProvider->OpenFile(pReader, m_wsPassword, 0))
      return 0;
  } else if (!pPath && !m_Data.empty()) {
    if (nKind != 4 && !pProvider->OpenMemory(m_Data.data(), m_Data.size(), m_wsPassword, 0))
      return 0;
  } else {
    CFX_WideString path = pPath ? *pPath : m_wsPath;
    // A file read as a new document is never the user's: no private copy.
    bool bCopy = !m_bOpenAsNew && IsNoLockRequested() != 0;
    if (pApp && !path.IsEmpty() && path == pApp->GetOpenThroughCopyPath()) {
      pApp->SetOpenThroughCopyPath(CFX_WideString());
      bCopy = true;
    }
    if (bCopy) {
      // A private copy with a name nobody can predict, made by us alone.
      const std::string copy = platform::CreateTempFile(std::string(), "fvt", ".tmp");
      if (copy.empty())
        return 0;
      if (!CopyIntoFile(path, copy)) {
        ::unlink(copy.c_str());
        return 0;
      }
      m_bNoLockCopy = 1;
      m_wsUserPath = path;
      m_wsPath = CFX_WideString::FromUTF8(copy);
      path = m_wsPath;
    }
    // The document keeps its file open, denying writes, until it closes.
    auto* pFile = new CPE_FileStream(0, path, CPE_FileStream::kDocumentOpenFlags);
    SetFile(pFile);
    if (!pFile->IsOpened())
      return 0;
    pProvider->SetPath(m_bNoLockCopy ? m_wsUserPath : path);
    pProvider->SetFileName(pApp && pApp->IsBrowserMode() && !m_wsDocTitle.IsEmpty()
                               ? m_wsDocTitle
                               : (m_bNoLockCopy ? m_wsUserPath : path));
    if (nKind != 4 && !pProvider->OpenFile(pFile, m_wsPassword, 0))
      return 0;
  }
  SetContentProvider(std::move(pProvider));
  if (bMarkModified) {
    m_bNeedsNewName = 1;
    if (m_pDocument)
      m_pDocument->SetModified();
  }
  m_pPDFDoc = m_pContentProvider->GetDocument();
  const int bXFA = nKind != 4 && m_pPDFDoc ? DetectXFA() : 0;
  // The program has no XFA layer to lay out a dynamic form: the document
  // opens as an ordinary one with its PDF pages (the kind at open stays 1,
  // and the frame's message bar says the form is not supported).
  if (bXFA && GetDocumentKind() == 1)
    SetDocumentKind(0);
  if (nKind != 4 && m_pPDFDoc && (!bXFA || GetDocumentKind() == 0)) {
    const int nCount = m_pPDFDoc->GetPageCount();
    if (m_pDocument)
      m_pDocument->SetPageCount(nCount);
    SetPageCount(nCount);
    if (!CheckHasPages())
      return 0;
  }
  CreateWriter();
  return 1;
}

int CPE_Document::OpenDataFile(int nKind, HWND hOwner, CFX_WideString& path) {
  if (nKind == 4)
    return 1;
  if (!FileExists(path)) {
    ShowFileNotFound(path, hOwner);
    return 0;
  }
  if (!CheckFileReadable(path, hOwner))
    return 0;
  if (nKind == 3) {
    m_wsDataFilePath = path;
    path = ResolveFdfTarget(path);
  } else if (nKind == 5) {
    m_wsDataFilePath = path;
    path = ResolveXfdfTarget(path);
  }
  if (!IsUrlPath(path))
    return 1;
  // A data file names its document by address: the download happens only
  // when the user agrees, and never in a run without a window to ask in.
  const CFX_WideString url = path;
  if (!hOwner)
    return -1;
  CFX_WideString question;
  question.Format(LoadLangString("Quillon", 5395).c_str(), url.c_str());
  if (ShowBox(question, MB_YESNO | MB_ICONEXCLAMATION, hOwner,
              LoadLangString("Quillon", 5396)) != IDYES)
    return -1;
  std::string file;
  std::string error;
  platform::DownloadOptions options;
  options.prefix = "fvd";
  options.suffix = ".pdf";
  const CFX_ByteString address = url.UTF8Encode();
  if (!platform::DownloadToFile(std::string(address.c_str(), address.GetLength()), &file, &error,
                                options)) {
    ShowFileNotFound(url, hOwner);
    return 0;
  }
  if (!m_wsDownloadPath.IsEmpty())
    ::unlink(m_wsDownloadPath.UTF8Encode().c_str());
  m_wsDownloadPath = CFX_WideString::FromUTF8(file);
  path = m_wsDownloadPath;
  return 1;
}

CFX_WideString CPE_Document::MakeTargetAbsolute(const CFX_WideString& name,
                                                const CFX_WideString& dataPath) {
  if (IsUrlPath(name))
    return name;
  const CFX_WideString local = ToLocalPath(name);
  if (IsAbsolutePathName(local))
    return local;
  const CFX_WideString& base = (m_bEmbedded && !m_wsDocTitle.IsEmpty()) ? m_wsDocTitle : dataPath;
  return ToLocalPath(GetPathFolder(base)) + local;
}

CFX_WideString CPE_Document::AskForTarget(const CFX_WideString& dataPath) {
  return ChoosePathToOpen(GetPathFileTitle(dataPath) + u".pdf");
}

CFX_WideString CPE_Document::ChoosePathToOpen(const CFX_WideString& proposedName) {
  std::vector<CFX_WideString> files;
  CMainFrame* pFrame = GetHostApp() ? GetHostApp()->GetMainFrame() : nullptr;
  if (!ShowOpenFileDialog(pFrame, proposedName, FALSE, &files) || files.empty())
    return CFX_WideString();
  return files.front();
}

CFX_WideString CPE_Document::ResolveFdfTarget(const CFX_WideString& dataPath) {
  CFX_WideString name;
  {
    std::unique_ptr<CFDF_Document> pFdf = CFDF_Document::ParseFile(dataPath.UTF8Encode().c_str());
    if (pFdf)
      name = pFdf->GetWin32Path();
  }
  if (name.IsEmpty())
    return AskForTarget(dataPath);
  return MakeTargetAbsolute(name, dataPath);
}

CFX_WideString CPE_Document::ResolveXfdfTarget(const CFX_WideString& dataPath) {
  CFX_WideString target = GetXfdfTargetPath(dataPath);
  if (target.IsEmpty())
    return AskForTarget(dataPath);
  if (IsUrlPath(target)) {
    target.Replace(u"\\", u"/");  // an address keeps its slashes
    return target;
  }
  return MakeTargetAbsolute(target, dataPath);
}

void CPE_Document::SetContentSource(IInner_ContentProvider* pSource) {
  CPE_DocSource::SetContentSource(pSource);
  // A source that also sizes and draws its pages gets the document's page
  // attribute provider and owner renderer over it (made once).
  if (auto* pOwner = dynamic_cast<IPDE_RenderOwner*>(pSource))
    SetRenderOwner(pOwner);
}

void CPE_Document::OnSourceLost() {
  if (m_bSourceLost)
    return;
  m_bSourceLost = 1;
  CFX_WideString path;
  QueryPath(path, 1, 0);
  CFX_WideString text;
  text.Format(LoadLangString("Quillon", 6125).c_str(), path.c_str());
  ShowBox(text, MB_ICONEXCLAMATION, OwnerWindow());
}

int CPE_Document::NewBlankDocument(float left, float right, float bottom, float top) {
  if (!CPE_DocRoot::CreateNewDocument(left, right, bottom, top))
    return 0;
  // The blank document's engine document moves into the in-memory road.
  CPDF_Document* pDoc = m_pOwnedPDFDoc.release();
  m_pPDFDoc = nullptr;
  return AttachNewDocument(pDoc, MakeUntitledName());
}

CFX_WideString CPE_Document::MakeUntitledName() {
  const CFX_WideString base = LoadLangString("Quillon", 5131);
  CFX_WideString candidate = base + u".pdf";
  CPE_AppImpl* pApp = GetHostApp();
  for (int counter = 1;; ++counter) {
    bool taken = false;
    for (int i = pApp ? pApp->CountDocuments() : 0; i-- > 0 && !taken;) {
      IPDE_PEDocument* pDoc = pApp->GetDocument(i);
      CFX_WideString path;
      if (pDoc && pDoc->GetFilePath(path, 1, 1).EqualNoCase(candidate.AsStringView()))
        taken = true;
    }
    if (!taken)
      return candidate;
    candidate.Format(u"%s%d.pdf", base.c_str(), counter);
  }
}

int CPE_Document::AttachNewDocument(CPDF_Document* pDoc, const CFX_WideString& name) {
  ReplaceDocumentImpl(std::make_unique<CPE_DocumentImpl>(this));
  m_wsPath = name;
  if (!AttachPDFDocument(pDoc))
    return 0;
  CPE_AppImpl* pApp = GetHostApp();
  m_pDocument->AttachContent(m_pContentProvider.get());
  if (pApp) {
    pApp->AddDocument(m_pDocument.get());
    pApp->RaiseDocWillOpen(m_pDocument.get());
    pApp->RaiseDocDidOpen(m_pDocument.get());
  }
  m_bEmbedded = 0;
  m_pDocument->SetModified();
  return 1;
}

void CPE_Document::NameNewDocument(const CFX_WideString& name) {
  CFX_WideString shown = name;
  if (!IsPdfExtension(shown))
    shown += u".pdf";
  m_wsPath = shown;
  m_wsDocTitle = shown;
  m_bCreatedInMemory = 1;
  m_bNeedsNewName = 1;
  SetTitle(CFX_WideString());
}

int CPE_Document::AttachPDFDocument(CPDF_Document* pDoc) {
  if (!pDoc)
    return 0;
  SetOwnedEngineDocument(std::unique_ptr<CPDF_Document>(pDoc));
  auto pProvider = std::make_unique<IReader_ContentProviderEx>();
  pProvider->SetDocument(pDoc);
  pProvider->SetPEDocument(m_pDocument.get());
  SetContentProvider(std::move(pProvider));
  m_bCreatedInMemory = 1;
  m_bNeedsNewName = 1;
  SetPageCount(pDoc->GetPageCount());
  CreateWriter();
  if (m_nPageCount < 1 && !pDoc->GetPage(0)) {
    ShowBox(LoadLangString("Quillon", 5128), MB_ICONINFORMATION, OwnerWindow());
    return 0;
  }
  return 1;
}

CFX_WideString& CPE_Document::QueryPath(CFX_WideString& path, int bNoTitle, int bLoadedFile) {
  if (!bNoTitle && !m_wsDocTitle.IsEmpty())
    path = m_wsDocTitle;
  else if (bLoadedFile || !m_bNoLockCopy)
    path = m_wsPath;
  else
    path = m_wsUserPath;
  return path;
}

CFX_WideString CPE_Document::GetOwnPath() const { return m_bNoLockCopy ? m_wsUserPath : m_wsPath; }

int CPE_Document::IsOwnPath(const CFX_WideString& path) const {
  // File names that differ only in case name different files.
  return !path.IsEmpty() && GetOwnPath() == path;
}

int CPE_Document::IsPathOpen(const CFX_WideString& path) {
  CPE_AppImpl* pApp = GetHostApp();
  CPE_MultiDocTemplate* pTemplate = pApp ? pApp->GetDocTemplate() : nullptr;
  return pTemplate && pTemplate->FindDocumentByPath(path) ? 1 : 0;
}

int CPE_Document::IsReadOnlyOrUnnamed(const CFX_WideString& path) {
  if (path.IsEmpty())
    return 1;
  const CFX_ByteString name = path.UTF8Encode();
  struct stat info;
  if (::stat(name.c_str(), &info) != 0)
    return 0;
  // Read-only: no write permission bit at all (as for every user, the
  // superuser included), or none for this user.
  if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
    return 1;
  return ::access(name.c_str(), W_OK) != 0 ? 1 : 0;
}

void CPE_Document::SetTitle(const CFX_WideString& title) {
  const CFX_WideString name = GetPathFileName(m_bNoLockCopy ? m_wsUserPath : m_wsPath);
  m_wsTitle = m_bEmbedded ? title : name;
}

void CPE_Document::SetPathName(const CFX_WideString& path, BOOL bAddToMRU) {
  m_wsPathName = path;
  SetTitle(CFX_WideString());
  CPE_AppImpl* pApp = GetHostApp();
  // A file-type handler may keep its files out of the list.
  if (bAddToMRU && pApp && pApp->GetMainFrame() && pApp->AddsToRecentList(path))
    pApp->GetMainFrame()->AddToRecentFileList(path);
}

void CPE_Document::SetModifiedFlag(int bModified) {
  CPE_DocSource::SetModifiedFlag(bModified);
}

void CPE_Document::RefreshTitles(int bAddToTitle) {
  if (m_bEmbedded)
    return;
  SetTitle(CFX_WideString());
  CPE_AppImpl* pApp = GetHostApp();
  if (CMainFrame* pFrame = pApp ? pApp->GetMainFrame() : nullptr)
    pFrame->OnUpdateFrameTitle(bAddToTitle);
  for (CPE_ChildFrame* pFrame : m_Frames)
    pFrame->OnUpdateFrameTitle(bAddToTitle);
}

void CPE_Document::AddFrame(CPE_ChildFrame* pFrame) { m_Frames.push_back(pFrame); }

void CPE_Document::RemoveFrame(CPE_ChildFrame* pFrame) {
  std::erase(m_Frames, pFrame);
}

void CPE_Document::AddView(CPE_View* pView) { m_Views.push_back(pView); }

void CPE_Document::RemoveView(CPE_View* pView) { std::erase(m_Views, pView); }

void CPE_Document::ImportFdfIntoViews() {
  for (CPE_View* pView : std::vector<CPE_View*>(m_Views))
    pView->ImportFDFData();
}

void CPE_Document::ImportXfdfIntoViews() {
  for (CPE_View* pView : std::vector<CPE_View*>(m_Views))
    pView->ImportXFDFData();
}

void CPE_Document::OnCloseDocument() {
  if (m_bClosing)
    return;
  m_bClosing = 1;
  CPE_AppImpl* pApp = GetHostApp();
  if (m_pDocument) {
    m_pDocument->SetClosing(1);
    if (pApp)
      pApp->RaiseDocWillClose(m_pDocument.get());
    if (m_pContentSource)
      m_pContentSource->OnDocumentClosing(m_pDocument.get());
  }
  for (CPE_ChildFrame* pFrame : std::vector<CPE_ChildFrame*>(m_Frames))
    pFrame->DestroyFrame();
  delete this;
}

void CPE_Document::OnFinalRelease() {
  m_bSuppressCloseAction = 1;
  OnCloseDocument();
}
