// Saving a framework document: Save over its own file, Save As, Save As a
// Copy, the saves modules ask for and the question before closing. Every
// write goes into a new file beside the target that replaces it by a rename
// only after the whole document was written, so a failure leaves the target
// as it was and the document still modified.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "api/IInner_ContentProvider.h"
#include "api/IPDE_PreSaveProcessor.h"
#include "api/IReader_UIMgr.h"
#include "api/IReader_UIProgress.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/CPE_FileStream.h"
#include "app/core/app_host.h"
#include "app/core/app_routines.h"
#include "app/core/document_paths.h"
#include "app/dialogs/controls/shell_functions.h"
#include "app/core/document_writer.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_ChildFrame.h"
#include "app/shell/CPE_Document.h"
#include "app/dialogs/shell/CPDF_DlgFileSaveAs.h"
#include "app/shell/CPE_View.h"
#include "app/shell/shell_routines.h"
#include "platform/paths/temp_files.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/win_ui_types.h"

namespace {

CPE_Document::SaveTestHooks g_Hooks;

// Fails once a number of bytes went through (tests make a write fail
// half-way with it).
class LimitedOutput : public IFX_StreamWrite {
 public:
  LimitedOutput(IFX_StreamWrite* pInner, size_t limit) : m_pInner(pInner), m_Left(limit) {}
  BOOL WriteBlock(const void* data, size_t size) override {
    if (size > m_Left) {
      m_Left = 0;
      return FALSE;
    }
    m_Left -= size;
    return m_pInner->WriteBlock(data, size);
  }

 private:
  IFX_StreamWrite* m_pInner;
  size_t m_Left;
};

// A failure of a save is told to the user and left in the log with the
// file it was for.
void ReportFailure(const CFX_WideString& target, const CFX_WideString& text, UINT style) {
  ShowAppMessageBox(text, style, CFX_WideString());
  if (CPE_AppImpl* pApp = GetHostApp()) {
    CFX_WideString line = text;
    line.Replace(u"\n", u" ");
    pApp->WriteLog(u"Could not save \"" + target + u"\": " + line);
  }
}

void ShowMessage(const CFX_WideString& target, UINT id, UINT style) {
  ReportFailure(target, LoadLangString("Quillon", id), style);
}

void ShowSystemError(const CFX_WideString& target, int error) {
  ReportFailure(target, CFX_WideString::FromUTF8(std::strerror(error)), MB_ICONINFORMATION);
}

std::string Utf8(const CFX_WideString& path) { return std::string(path.UTF8Encode().c_str()); }

}  // namespace

void CPE_Document::SetSaveTestHooks(const SaveTestHooks& hooks) { g_Hooks = hooks; }

// Marks the document as being saved while one save routine runs; when the
// outermost one ends, a mail that waited for the save goes.
class CPE_Document::SaveScope {
 public:
  explicit SaveScope(CPE_Document* pDoc) : m_pDoc(pDoc) { pDoc->EnterSave(); }
  ~SaveScope() {
    if (m_pDoc->LeaveSave() == 0)
      m_pDoc->SendWaitingMail();
  }
  SaveScope(const SaveScope&) = delete;
  SaveScope& operator=(const SaveScope&) = delete;

 private:
  CPE_Document* m_pDoc;
};

void CPE_Document::SendWaitingMail() {
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp && m_pDocument && m_pDocument->IsMailPending())
    pApp->SendPendingMail(m_pDocument.get());
}

int CPE_Document::CheckSourceReadable() {
  CPE_FileStream* pFile = GetFileStream();
  if (!pFile)
    return 1;
  const std::string path = Utf8(pFile->GetPath());
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    char bytes[10];
    const ssize_t n = ::pread(fd, bytes, sizeof(bytes), 0);
    ::close(fd);
    if (n > 0)
      return 1;
  }
  ShowMessage(GetOwnPath(), 61698, MB_ICONINFORMATION);
  return 0;
}

CFX_WideString CPE_Document::ShowSaveAsDialog() {
  CFX_WideString path;
  AskSavePath(path, u"PDF %s (*.pdf)|*.pdf|%s (*.*)|*.*|");
  if (!path.IsEmpty())
    EnsureExtension(&path, u".pdf", TRUE);
  return path;
}

void CPE_Document::PrepareForWrite() {
  if (m_pDocument) {
    m_pDocument->ClearSelection(1);
    m_pDocument->ReleasePageResources();
  }
  UpdateDocumentDates(m_pPDFDoc, g_Hooks.now ? g_Hooks.now : std::time(nullptr));
}

int CPE_Document::WriteDocument(const CFX_WideString& target, int nFlags, int bWillSave, int bShowProgress,
                                 int bPreSave, std::unique_ptr<SiblingFileOutput>* pOut) {
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp && m_pDocument && bWillSave >= 0)
    pApp->RaiseDocWillSave(m_pDocument.get(), static_cast<DWORD>(bWillSave));
  if (!m_pPDFDoc)
    return 0;
  std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(Utf8(target));
  if (!out) {
    ShowSystemError(target, errno);
    return 0;
  }
  SiblingFileOutput* pFile = out.get();
  if (!WriteProgressively(pFile, target, nFlags, bShowProgress, bPreSave, [pFile] { return pFile->Finish(); },
                          [pFile] { pFile->Discard(); }))
    return 0;
  *pOut = std::move(out);
  return 1;
}

int CPE_Document::WriteProgressively(IFX_StreamWrite* pOutput, const CFX_WideString& target, int nFlags,
                                     int bShowProgress, int bPreSave, const std::function<bool()>& finish,
                                     const std::function<void()>& discard) {
  CPE_AppImpl* pApp = GetHostApp();
  if (!m_pWriter)
    CreateWriter();
  // The budget runs from before the progress window and the pre-save
  // processor; it is not restarted between steps.
  CPE_SavePause pause(g_Hooks.clock);
  pause.Start(50);

  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  const auto newProgress = [&]() -> IReader_UIProgress* {
    IReader_UIProgress* pWindow = pUIMgr ? pUIMgr->CreateProgress(pApp->GetMainHWnd(), 1) : nullptr;
    if (pWindow)
      pWindow->SetRange(0, 100);
    return pWindow;
  };
  IReader_UIProgress* pProgress = bShowProgress ? newProgress() : nullptr;
  if (bPreSave && pApp && m_pDocument && !m_pDocument->IsSecured()) {
    if (auto* pProcessor = reinterpret_cast<IPDE_PreSaveProcessor*>(pApp->GetReservedValueC())) {
      IReader_UIProgress* pShown = pProgress;
      IReader_UIProgress* pTemporary = !pShown && bShowProgress ? newProgress() : nullptr;
      const int result = pProcessor->PreSave(m_pPDFDoc, pShown ? pShown : pTemporary);
      if (pTemporary)
        pTemporary->Release();
      // An XFA form is written whatever the processor says.
      if (result == -1 && m_pDocument->GetDocumentKind() == 0) {
        if (pProgress)
          pProgress->Release();
        discard();
        return 0;
      }
    }
  }
  if (pProgress) {
    // A window cancelled meanwhile is replaced by a fresh one.
    if (pProgress->IsCancelled()) {
      pProgress->Release();
      pProgress = newProgress();
    }
    if (pProgress) {
      pProgress->SetText(LoadLangString("Quillon", 5460));
      pProgress->SetPos(0);
    }
  }
  auto step = [&](int position) {
    if (pProgress) {
      pProgress->SetPos(position);
      pProgress->PumpMessages();
      if (pProgress->IsCancelled())
        return false;
    }
    return !g_Hooks.step || g_Hooks.step(position);
  };
  std::unique_ptr<LimitedOutput> limited;
  IFX_StreamWrite* pSink = pOutput;
  if (g_Hooks.failAfterBytes) {
    limited = std::make_unique<LimitedOutput>(pOutput, g_Hooks.failAfterBytes);
    pSink = limited.get();
  }
  const WriteOutcome outcome = RunProgressiveWrite(m_pWriter.get(), pSink, nFlags, &pause, step);
  const bool complete = outcome == WriteOutcome::kComplete && finish();
  if (pProgress) {
    if (complete)
      pProgress->SetPos(100);
    pProgress->Release();
  }
  if (!complete) {
    // Nothing of the failed write stays: no partial output, a fresh creator.
    discard();
    CreateWriter();
    if (outcome != WriteOutcome::kCannotStart)
      RefreshPermissionsAfterSave();
    if (outcome == WriteOutcome::kCannotStart)
      ShowSystemError(target, errno ? errno : EIO);
    else if (outcome != WriteOutcome::kCancelled)
      ShowMessage(target, 61698, MB_ICONINFORMATION);
    return 0;
  }
  return 1;
}

int CPE_Document::WriteToContentSource(const CFX_WideString& target, int nFlags, int bWillSave,
                                       int bShowProgress, int bPreSave, int* pHandled) {
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_PEDocument* pDoc = m_pDocument.get();
  if (pApp && pDoc)
    pApp->RaiseDocWillSave(pDoc, static_cast<DWORD>(bWillSave));
  if (!m_pPDFDoc || !m_pContentSource)
    return 0;
  IInner_ContentProvider* pSource = m_pContentSource;
  if (!pSource->CanSave(pDoc)) {
    CreateWriter();
    return 0;
  }
  // The source takes the bytes as they are written, or all at the end.
  const int bStream = pSource->CanStream(pDoc, target);
  std::unique_ptr<CPE_FileWriter> pWriter =
      bStream ? std::make_unique<CPE_FileWriter>(pSource, pDoc, target) : std::make_unique<CPE_FileWriter>();
  CPE_FileWriter* pOut = pWriter.get();
  const auto finish = [&] {
    if (bStream) {
      pSource->EndWriting(pDoc, target, 1);
      return true;
    }
    const std::vector<uint8_t> bytes = pOut->DetachBuffer();
    return pSource->WriteBytes(pDoc, bytes.data(), bytes.size(), target) != 0;
  };
  const auto discard = [&] {
    if (bStream)
      pSource->EndWriting(pDoc, target, 0);
  };
  if (!WriteProgressively(pOut, target, nFlags, bShowProgress, bPreSave, finish, discard))
    return 0;
  const int handled = pSource->OnSaved(pDoc);
  if (pHandled)
    *pHandled = handled;
  return 1;
}

int CPE_Document::ReplaceTarget(SiblingFileOutput* pOut, const CFX_WideString& target,
                                CFX_WideString* pChosen) {
  if (pOut->CommitTo(Utf8(target)))
    return 1;
  ShowMessage(target, 5040, MB_ICONINFORMATION);
  const CFX_WideString chosen = ShowSaveAsDialog();
  if (!chosen.IsEmpty() && !IsPathOpen(chosen) && pOut->CommitTo(Utf8(chosen))) {
    *pChosen = chosen;
    return 1;
  }
  if (!chosen.IsEmpty())
    ShowMessage(chosen, 5040, MB_ICONINFORMATION);
  pOut->Discard();
  return 0;
}

void CPE_Document::MoveToPath(const CFX_WideString& path) {
  if (CPE_FileStream* pFile = GetFileStream()) {
    pFile->CloseFile();
    pFile->ReopenFile(path);
  }
  m_wsPath = path;
  m_bNoLockCopy = 0;
  SetPathName(path, TRUE);
  m_bNeedsNewName = 0;
  m_bCreatedInMemory = 0;
}

void CPE_Document::FinishSuccessfulSave(int bSavedOwnFile) {
  RunDocumentAction(kActionDidSave);
  // Only a write of the document's own file (or of the file it moved to)
  // leaves nothing unsaved; a copy written elsewhere does not.
  if (bSavedOwnFile) {
    NoteSavedSecurity();
    if (m_pDocument)
      m_pDocument->ClearModified();
    SetModifiedFlag(0);
  }
  RefreshTitles(TRUE);
  if (CPE_AppImpl* pApp = GetHostApp(); pApp && m_pDocument)
    pApp->RaiseDocDidSave(m_pDocument.get());
}

int CPE_Document::SaveWithCallback(PDE_SaveCallback callback, PDE_Value a, void* pObject, PDE_Value b) {
  const SaveScope scope(this);
  (void)a;
  (void)pObject;
  const int bPreSave = b ? 1 : 0;
  if (!CheckSourceReadable())
    return 0;
  // A document without a file of its own gets one through Save As; it keeps
  // needing a name when another type's handler wrote the file instead.
  if (m_bNeedsNewName || GetOwnPath().IsEmpty())
    return SaveAsWithTypes(1) ? 1 : 0;
  const CFX_WideString target = GetOwnPath();
  PrepareForWrite();
  const int flags = ComputeSaveCreatorFlags(m_pDocument ? m_pDocument->GetSaveFlags() : 0,
                                            m_pPDFDoc ? m_pPDFDoc->GetParser() : nullptr);
  if (m_pContentSource) {
    // The bytes go back to the source the document was read from; no file
    // of that name is written.
    if (!WriteToContentSource(target, flags, 0, 1, bPreSave, nullptr))
      return 0;
    if (callback && m_pDocument)
      callback(m_pDocument.get(), target);
    // Permissions are read again before the save is announced.
    RefreshPermissionsAfterSave();
    FinishSuccessfulSave(1);
    CreateWriter();
    if (callback)
      RequestReload(target);
    return 1;
  }
  std::unique_ptr<SiblingFileOutput> out;
  if (!WriteDocument(target, flags, 0, 1, bPreSave, &out))
    return 0;
  if (callback && m_pDocument)
    callback(m_pDocument.get(), CFX_WideString::FromUTF8(out->GetPath().c_str()));
  // The document's own lock must go before the file can be replaced.
  CPE_FileStream* pFile = GetFileStream();
  if (pFile)
    pFile->CloseFile();
  CFX_WideString chosen;
  const int replaced = ReplaceTarget(out.get(), target, &chosen);
  if (pFile)
    pFile->ReopenFile(pFile->GetPath());
  if (!replaced) {
    CreateWriter();
    RefreshPermissionsAfterSave();
    return 0;
  }
  if (!chosen.IsEmpty())
    MoveToPath(chosen);
  RefreshPermissionsAfterSave();
  FinishSuccessfulSave(1);
  // The callback may have changed the written file: the view reads it again.
  if (callback)
    RequestReload(chosen.IsEmpty() ? target : chosen);
  return 1;
}

int CPE_Document::ReloadFromCopy() {
  if (!m_bNoLockCopy || m_wsUserPath.IsEmpty() || !GetFirstView())
    return 0;
  RequestReload(m_wsPath);
  return 1;
}

void CPE_Document::RequestReload(const CFX_WideString& path) {
  CPE_View* pView = GetFirstView();
  if (!pView)
    return;
  if (m_pDocument)
    m_pDocument->SetReloadPending(1);
  pView->PostReload(path);
}

int CPE_Document::DoSave(const CFX_WideString& path, int bSwitch, PDE_Value callback, PDE_Value value,
                         PDE_Value keepName, PDE_Value showProgress, PDE_Value preSave) {
  const SaveScope scope(this);
  if (!CheckSourceReadable() || path.IsEmpty())
    return 0;
  if (IsOwnPath(path) && !GetOwnPath().IsEmpty())
    return SaveWithCallback(reinterpret_cast<PDE_SaveCallback>(callback), value, nullptr, 1);
  if (IsPathOpen(path)) {
    ShowMessage(path, 5038, MB_ICONEXCLAMATION);
    return 0;
  }
  PrepareForWrite();
  const int flags = ComputeSaveCreatorFlags(m_pDocument ? m_pDocument->GetSaveFlags() : 0,
                                            m_pPDFDoc ? m_pPDFDoc->GetParser() : nullptr);
  std::unique_ptr<SiblingFileOutput> out;
  // A signed document stays an incremental update under another name too:
  // a full rewrite would break every earlier signature.
  const bool keepIncremental = m_pDocument && (m_pDocument->GetSaveFlags() & FPDFCREATE_INCREMENTAL);
  const int writeFlags = keepIncremental ? flags : flags & ~FPDFCREATE_INCREMENTAL;
  if (m_pContentSource) {
    // The source is given the bytes for the new path; when it took the
    // document back, the view reads it again from there.
    int handled = 0;
    if (!WriteToContentSource(path, writeFlags, 1, showProgress ? 1 : 0, preSave ? 1 : 0, &handled))
      return 0;
    if (auto cb = reinterpret_cast<PDE_SaveCallback>(callback); cb && m_pDocument) {
      cb(m_pDocument.get(), path);
      handled = 1;
    }
    const int moved = bSwitch && !handled && !keepName;
    if (moved) {
      m_wsPath = path;
      SetPathName(path, TRUE);
      m_bNeedsNewName = 0;
      m_bCreatedInMemory = 0;
    }
    RefreshPermissionsAfterSave();
    FinishSuccessfulSave(moved);
    CreateWriter();
    if (bSwitch && handled)
      RequestReload(path);
    return 1;
  }
  if (!WriteDocument(path, writeFlags, 1, showProgress ? 1 : 0, preSave ? 1 : 0, &out))
    return 0;
  CFX_WideString chosen;
  if (!ReplaceTarget(out.get(), path, &chosen))
    return 0;
  const CFX_WideString written = chosen.IsEmpty() ? path : chosen;
  if (auto cb = reinterpret_cast<PDE_SaveCallback>(callback); cb && m_pDocument)
    cb(m_pDocument.get(), written);
  const int moved = bSwitch && !keepName;
  if (moved)
    MoveToPath(written);
  RefreshPermissionsAfterSave();
  FinishSuccessfulSave(moved);
  CreateWriter();
  if (bSwitch && callback)
    RequestReload(written);
  return 1;
}

int CPE_Document::WriteCopyFile(const CFX_WideString& path, int bWillSave, int bShowProgress, int bPreSave) {
  PrepareForWrite();
  std::unique_ptr<SiblingFileOutput> out;
  if (!WriteDocument(path, FPDFCREATE_OBJECTSTREAM, bWillSave, bShowProgress, bPreSave, &out))
    return 0;
  CFX_WideString chosen;
  return ReplaceTarget(out.get(), path, &chosen);
}

int CPE_Document::SaveCopyAs(const CFX_WideString& path, PDE_Value showProgress, PDE_Value preSave) {
  const SaveScope scope(this);
  if (path.IsEmpty())
    return 0;
  if (IsPathOpen(path)) {
    ShowMessage(path, 5038, MB_ICONEXCLAMATION);
    return 0;
  }
  if (!WriteCopyFile(path, 0, showProgress ? 1 : 0, preSave ? 1 : 0))
    return 0;
  // A copy never changes which file the document's Save writes.
  RunDocumentAction(kActionDidSave);
  if (CPE_AppImpl* pApp = GetHostApp(); pApp && m_pDocument)
    pApp->RaiseDocDidSave(m_pDocument.get());
  return 1;
}

void CPE_Document::WriteCopyTo(const CFX_WideString& path, int bKeepName, int bPreSave) {
  const SaveScope scope(this);
  CPE_AppImpl* pApp = GetHostApp();
  // Announced once, as a save of the whole document.
  if (pApp && m_pDocument)
    pApp->RaiseDocWillSave(m_pDocument.get(), 1);
  const int own = IsOwnPath(path);
  if (IsPathOpen(path) && !own) {
    ShowMessage(path, 5038, MB_ICONINFORMATION);
    return;
  }
  if (own)
    return;  // the document's own file is not written by a copy
  if (IsSecured() && GetFileStream()) {
    // A secured file is copied byte for byte, its security included.
    std::unique_ptr<SiblingFileOutput> out = SiblingFileOutput::Create(Utf8(path));
    bool ok = out != nullptr;
    if (ok) {
      const int in = ::open(Utf8(GetFileStream()->GetPath()).c_str(), O_RDONLY | O_CLOEXEC);
      ok = in >= 0;
      char buffer[65536];
      while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
          continue;
        if (n <= 0) {
          ok = n == 0;
          break;
        }
        ok = out->WriteBlock(buffer, static_cast<size_t>(n));
      }
      if (in >= 0)
        ::close(in);
      ok = ok && out->Commit();
    }
    if (!ok) {
      if (out)
        out->Discard();
      ShowSystemError(path, errno ? errno : EIO);
      return;
    }
  } else if (!WriteCopyFile(path, -1, 1, bPreSave)) {
    return;
  }
  // The document stays on its own file: a copy written elsewhere never
  // becomes the file its Save writes.
  if (bKeepName)
    return;
  if (pApp && m_pDocument)
    pApp->RaiseDocDidSave(m_pDocument.get());
}

void CPE_Document::OnFileSave() {
  if (!m_pDocument)
    return;
  SaveWithCallback(nullptr, 0, nullptr, 1);
}

int CPE_Document::ChooseSaveAsTarget(const CFX_WideString& proposal, CFX_WideString* pChosen, int* pHandled) {
  CPE_AppImpl* pApp = GetHostApp();
  // PDF first, then the types of the file-type handlers (numbered from 2).
  CFX_WideString filter;
  filter.Format(u"PDF %s(*.pdf)|*.pdf|", LoadLangString("Quillon", 5435).c_str());
  if (pApp)
    filter += pApp->GetFileTypeFilter();
  filter += u"|";
  // In the document's folder, with its name.
  platform::FileDialogOptions start;
  StartFileDialogAtDocument(proposal, CFX_WideString(), &start);
  const CFX_WideString proposed =
      start.initialDir.IsEmpty() ? start.initialName
                                 : start.initialDir + (start.initialDir == u"/" ? u"" : u"/") + start.initialName;
  SaveAsFileTypeCode = 0;
  CPDF_DlgFileSaveAs dialog(0, 0, u"pdf", proposed, 0x800006, filter, nullptr, pApp);
  if (dialog.DoModal() != IDOK)
    return 0;
  CFX_WideString chosen = dialog.GetSavePath();
  SetLastFolder(chosen);
  // Another type is saved by its handler (which may refuse it), never as a
  // PDF file under that type's name.
  if (dialog.GetFilterIndex() > 1) {
    *pHandled = pApp ? pApp->SaveAsFileType(dialog.GetFilterIndex(), chosen) : 0;
    return 2;
  }
  // A PDF file ends in ".pdf" whatever the name typed ("report.v2").
  EnsureExtension(&chosen, u".pdf", TRUE);
  *pChosen = chosen;
  return 1;
}

void CPE_Document::OnFileSaveAs() {
  if (!CheckSourceReadable())
    return;
  CFX_WideString chosen;
  int handled = 0;
  if (ChooseSaveAsTarget(GetProposedSavePath(), &chosen, &handled) == 1)
    DoSave(chosen, 1, 0, 0, 0, 1, 1);
}

BOOL CPE_Document::SaveAsWithTypes(int bShowProgress) {
  CFX_WideString proposal;
  QueryPath(proposal, 1, 1);
  CFX_WideString chosen;
  int handled = 0;
  switch (ChooseSaveAsTarget(proposal, &chosen, &handled)) {
    case 1:
      // The document moves to the file written: its name, title and Save
      // follow it.
      return DoSave(chosen, 1, 0, 0, 0, bShowProgress, 1) ? TRUE : FALSE;
    case 2:
      return handled == 1 ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

int CPE_Document::SaveToNewPath(int bSwitch) {
  if (!m_wsPathName.IsEmpty() &&
      ShowAppMessageBox(LoadLangString("Quillon", 5040), MB_OKCANCEL | MB_ICONINFORMATION, CFX_WideString()) ==
          IDCANCEL)
    return 0;
  const CFX_WideString path = ShowSaveAsDialog();
  if (path.IsEmpty())
    return 0;
  DoSave(path, bSwitch, 0, 0, 0, 1, 1);
  return 1;
}

void CPE_Document::OnFileSaveCopy() {
  if (!CheckSourceReadable())
    return;
  CFX_WideString path;
  AskSavePath(path, u"PDF %s(*.pdf)|*.pdf|%s(*.*)|*.*|");
  if (path.IsEmpty())
    return;
  EnsureExtension(&path, u".pdf", TRUE);
  WriteCopyTo(path, 0, 1);
}

int CPE_Document::PromptSaveOnClose(int bAllowCancel) {
  if (!m_pDocument || !m_pDocument->IsModified())
    return IDNO;
  // A document that still needs a name gets one now (or none): the frame's
  // record for reopening it follows.
  CPE_AppImpl* pApp = GetHostApp();
  CMainFrame* pFrame = pApp ? pApp->GetMainFrame() : nullptr;
  CFX_WideString remembered;
  if (m_bNeedsNewName && pFrame && !CMainFrame::GetOpenDocumentStates().empty())
    QueryPath(remembered, 1, 1);
  CFX_WideString text;
  text.Format(LoadLangString("Quillon", 5046).c_str(), GetPathFileName(GetOwnPath().IsEmpty() ? m_wsTitle
                                                                                               : GetOwnPath())
                                                           .c_str());
  const int answer = ShowAppMessageBox(
      text, (bAllowCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONEXCLAMATION, CFX_WideString());
  if (answer == IDYES) {
    if (!SaveWithCallback(nullptr, 0, nullptr, 1))
      return IDCANCEL;
    if (!remembered.IsEmpty()) {
      CFX_WideString saved;
      pFrame->RenameOpenDocumentState(remembered, QueryPath(saved, 1, 1));
    }
    return IDYES;
  }
  if (answer == IDNO) {
    SetModifiedFlag(0);
    if (!remembered.IsEmpty())
      pFrame->RenameOpenDocumentState(remembered, CFX_WideString());
  }
  return answer;
}

bool CPE_Document::SaveCopyToTempFile(CFX_WideString& path, CFX_WideString& name, int* pMadeCopy, int* pSaved,
                                      int* pPending) {
  if (!m_pDocument)
    return false;
  m_pDocument->KillFocusAnnot();
  const bool needed = m_pDocument->IsModified() || (path.IsEmpty() && m_pDocument->IsUpdateMode());
  if (!needed)
    return false;  // the file is sent as it is
  // A second write while the document's save runs would share its creator:
  // the mail waits until that save has ended.
  if (IsSaving()) {
    if (!pPending)
      return false;
    *pPending = 1;
    return true;
  }
  if (IsSaveBeforeMail()) {
    // A private copy (a new 0600 file with an unpredictable name).
    const std::string temp = platform::CreateTempFile(std::string(), "fvt", ".pdf");
    if (temp.empty())
      return true;
    const CFX_WideString tempPath = CFX_WideString::FromUTF8(temp.c_str());
    if (!DoSave(tempPath, 0, 0, 0, 0, 1, 1)) {
      ::unlink(temp.c_str());
      return true;
    }
    path = tempPath;
    if (GetPathFileName(name).IsEmpty()) {
      CFX_ByteString app;
      if (CPE_AppImpl* pApp = GetHostApp())
        pApp->GetAppName(app);
      name = CFX_WideString::FromUTF8(app.c_str()) + u" " + LoadLangString("Quillon", 5037) + u".pdf";
    }
    if (pMadeCopy)
      *pMadeCopy = 1;
    if (pSaved)
      *pSaved = 1;
    return true;
  }
  CFX_WideString question = LoadLangString("Quillon", 5289);
  if (ShowAppMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION, CFX_WideString()) != IDYES)
    return false;
  const int saved = SaveWithCallback(nullptr, 0, nullptr, 1);
  if (pSaved)
    *pSaved = saved;
  return true;
}
