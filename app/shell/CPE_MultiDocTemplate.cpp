#include "app/shell/CPE_MultiDocTemplate.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>

#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/shell_routines.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/win_ui_types.h"

namespace {

// The wait cursor while a file loads.
struct WaitCursor {
  WaitCursor() {
    if (qApp)
      QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (qApp)
      QApplication::restoreOverrideCursor();
  }
};

}  // namespace

CPE_MultiDocTemplate::CPE_MultiDocTemplate(UINT nIDResource, const CFX_WideString& docString)
    : m_nIDResource(nIDResource), m_wsDocString(docString) {}

CPE_MultiDocTemplate::~CPE_MultiDocTemplate() { CloseAllDocuments(); }

BOOL CPE_MultiDocTemplate::GetDocString(CFX_WideString& out, int index) const {
  out.Empty();
  FX_STRSIZE start = 0;
  for (int i = 0; i < index; ++i) {
    const FX_STRSIZE next = m_wsDocString.Find(u'\n', start);
    if (next < 0)
      return FALSE;
    start = next + 1;
  }
  const FX_STRSIZE end = m_wsDocString.Find(u'\n', start);
  out = end < 0 ? m_wsDocString.Mid(start) : m_wsDocString.Mid(start, end - start);
  return !out.IsEmpty();
}

void CPE_MultiDocTemplate::AddDocument(CPE_Document* pDoc) { m_Documents.push_back(pDoc); }

void CPE_MultiDocTemplate::RemoveDocument(CPE_Document* pDoc) { std::erase(m_Documents, pDoc); }

CPE_Document* CPE_MultiDocTemplate::FindDocumentByPath(const CFX_WideString& path) const {
  for (CPE_Document* pDoc : m_Documents) {
    if (pDoc->IsOwnPath(path))
      return pDoc;
  }
  return nullptr;
}

void CPE_MultiDocTemplate::CloseAllDocuments() {
  while (!m_Documents.empty())
    m_Documents.back()->OnCloseDocument();
}

int CPE_MultiDocTemplate::MatchDocType(const CFX_WideString& path, CPE_Document** ppMatch) {
  if (ppMatch)
    *ppMatch = nullptr;
  if (CPE_Document* pDoc = FindDocumentByPath(path)) {
    if (ppMatch)
      *ppMatch = pDoc;
    return yesAlreadyOpen;
  }
  CFX_WideString ext;
  if (GetDocString(ext, 4) && GetPathExtension(path).EqualNoCase(ext.AsStringView()))
    return yesAttemptNative;
  return maybeAttemptForeign;
}

void CPE_MultiDocTemplate::ReportCreateFailure() {
  CPE_AppImpl* pApp = GetHostApp();
  if (IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr)
    pUIMgr->ShowMessageBox(LoadLangString("Quillon", 61700).c_str(), MB_ICONERROR,
                           CFX_WideString(), nullptr, 0, nullptr);
}

CPE_Document* CPE_MultiDocTemplate::CreateNewDocument() { return new CPE_Document(this); }

CPE_ChildFrame* CPE_MultiDocTemplate::CreateNewFrame(CPE_Document* pDoc) {
  CPE_AppImpl* pApp = GetHostApp();
  if (!pApp || !pApp->GetMainFrame())
    return nullptr;
  // Made inside the tab area, hidden until it is added as a tab: its
  // widgets are made where they stay. Under the program's stylesheet every
  // widget of a tree given another parent is styled again, and the tab
  // area's handling of a frame's first move sets its parent a second time.
  QMdiArea* pArea = pApp->GetMainFrame()->GetTabArea();
  return new CPE_ChildFrame(pDoc, pArea ? pArea->viewport() : nullptr);
}

CPE_Document* CPE_MultiDocTemplate::OpenDocumentFile(const CFX_WideString* pPath,
                                                     BOOL bMakeVisible) {
  CPE_Document* pDoc = CreateNewDocument();
  CPE_ChildFrame* pFrame = CreateNewFrame(pDoc);
  if (!pFrame) {
    ReportCreateFailure();
    delete pDoc;
    return nullptr;
  }
  if (pPath) {
    BOOL bOpened;
    {
      WaitCursor wait;
      bOpened = pDoc->OnOpenDocument(pPath);
    }
    if (!bOpened) {
      pFrame->DestroyFrame();
      delete pDoc;
      return nullptr;
    }
    pDoc->SetPathName(*pPath, bMakeVisible);
  } else {
    pDoc->SetTitle(CFX_WideString());
    if (!bMakeVisible)
      pDoc->SetEmbedded(1);
    if (!pDoc->OnNewDocument()) {
      pFrame->DestroyFrame();
      delete pDoc;
      return nullptr;
    }
    ++m_nUntitledCount;
    // A blank document is named by its untitled name (never a recent file).
    CFX_WideString name;
    if (!pDoc->GetPath(name).IsEmpty())
      pDoc->SetPathName(name, FALSE);
  }
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
  return pDoc;
}

CPE_Document* CPE_MultiDocTemplate::OpenDocumentFileEx(const CPE_OpenDocOptions& options) {
  CPE_Document* pDoc = CreateNewDocument();
  pDoc->SetOpenOption(options.openValue);
  pDoc->SetOpenFlag(options.nOpenFlag);
  CPE_ChildFrame* pFrame = CreateNewFrame(pDoc);
  if (!pFrame) {
    ReportCreateFailure();
    delete pDoc;
    return nullptr;
  }
  // Opened through another path: the file is read as a new document that
  // keeps the display name (and is saved with Save As).
  const bool bDisplayPath = !options.displayPath.IsEmpty();
  if (bDisplayPath) {
    pDoc->SetOpenAsNew(1);
    pDoc->NameNewDocument(options.displayName);
  }
  BOOL bOpened;
  {
    WaitCursor wait;
    bOpened = pDoc->OnOpenDocument(&options.path);
  }
  if (!bOpened) {
    pFrame->DestroyFrame();
    delete pDoc;
    return nullptr;
  }
  BOOL bAddToRecent = options.bMakeVisible ? options.bAddToRecent : FALSE;
  if (bDisplayPath)
    pDoc->SetPathName(pDoc->GetOwnPath(), FALSE);
  else
    pDoc->SetPathName(options.path, bAddToRecent);
  pFrame->InitialUpdateFrame(pDoc, bDisplayPath || options.bMakeVisible);
  return pDoc;
}

CPE_Document* CPE_MultiDocTemplate::OpenInNewFrame(const std::function<BOOL(CPE_Document*)>& open) {
  CPE_Document* pDoc = CreateNewDocument();
  CPE_ChildFrame* pFrame = CreateNewFrame(pDoc);
  if (!pFrame) {
    ReportCreateFailure();
    delete pDoc;
    return nullptr;
  }
  if (!open(pDoc)) {
    pFrame->DestroyFrame();
    delete pDoc;
    return nullptr;
  }
  pFrame->InitialUpdateFrame(pDoc, TRUE);
  return pDoc;
}

CPE_Document* CPE_MultiDocTemplate::OpenDocumentWithOptions(PDE_Value value,
                                                            const CFX_WideString& path) {
  return OpenInNewFrame([value, &path](CPE_Document* pDoc) {
    pDoc->SetOpenOption(value);
    const CFX_WideString chosen = path.IsEmpty() ? pDoc->ChoosePathToOpen(CFX_WideString()) : path;
    if (chosen.IsEmpty())
      return FALSE;
    {
      WaitCursor wait;
      if (!pDoc->OnOpenDocument(&chosen))
        return FALSE;
    }
    pDoc->SetPathName(chosen, TRUE);
    return TRUE;
  });
}

CPE_Document* CPE_MultiDocTemplate::OpenEngineDocument(CPDF_Document* pPDFDoc,
                                                       const CFX_WideString& name) {
  if (!pPDFDoc)
    return nullptr;
  bool bTaken = false;
  CPE_Document* pDoc = OpenInNewFrame([&](CPE_Document* pNew) {
    bTaken = true;  // the document owns it from here on
    if (!pNew->AttachNewDocument(pPDFDoc, name))
      return FALSE;
    pNew->SetPathName(name, FALSE);
    return TRUE;
  });
  if (!bTaken)
    delete pPDFDoc;
  return pDoc;
}

CPE_Document* CPE_MultiDocTemplate::OpenNewDocument(float left, float right, float bottom,
                                                    float top) {
  return OpenInNewFrame([=](CPE_Document* pDoc) {
    if (!pDoc->NewBlankDocument(left, right, bottom, top))
      return FALSE;
    CFX_WideString name;
    pDoc->GetPath(name);
    pDoc->SetPathName(name, FALSE);
    return TRUE;
  });
}
