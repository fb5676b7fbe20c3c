// Printing from a document window: the Print command, the view's print
// routine (the document, the selected thumbnails, or a portfolio's PDF
// members) and the checks that keep unprintable files out of a batch.

#include <algorithm>
#include <memory>

#include "api/IPDE_PanelHandler.h"
#include "api/IPDE_PanelWnd.h"
#include "api/IPDE_PortfolioViewService.h"
#include "api/IReader_PrintMgr.h"
#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocumentImpl.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/shell/CPE_Document.h"
#include "app/shell/CPE_View.h"
#include "app/shell/print_settings.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/win_ui_types.h"

namespace {

constexpr UINT kMsgPortfolioNotPdf = 5172;
constexpr UINT kMsgFileError = 5405;
constexpr UINT kMsgFormatError = 5390;
constexpr UINT kMsgWrongPassword = 5391;
constexpr UINT kMsgUnsupportedHandler = 5392;
// Mask for GetUserPermissions in OpenFileForPrint. A file that opens but lacks this bit is left
// out of the batch without a message.
constexpr DWORD kPermissionPrint = 4;

// Without an application or UI manager the notice is silently dropped, so no caller can count on
// the user having seen it.
void ShowInformation(UINT nId) {
  CPE_AppImpl* pApp = GetHostApp();
  IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr;
  if (!pUIMgr)
    return;
  const CFX_WideString text = LoadLangString("Quillon", nId);
  pUIMgr->ShowMessageBox(text.c_str(), MB_ICONINFORMATION, CFX_WideString(), nullptr, 0, nullptr);
}

// A catalog whose form is an XFA form that must be rendered by XFA.
bool IsDynamicXFAFile(CPDF_Document* pDoc) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  return pForm && pForm->KeyExist("XFA") && pForm->GetBoolean("NeedsRendering");
}

void ReleaseJob(IReader_PrintMgr* pJob) {
  if (pJob)
    pJob->Release();
}

// Strings share their text: a secret that is wiped later gets its own copy.
CFX_ByteString OwnCopy(const CFX_ByteString& text) {
  // Building from pointer and length gives the copy a buffer of its own; with a plain copy,
  // WipeSecret on one string would also destroy the other.
  return text.IsEmpty() ? CFX_ByteString() : CFX_ByteString(text.c_str(), text.GetLength());
}

void DropFocusAnnot(IPDE_PEDocument* pDoc) {
  if (pDoc && pDoc->GetFocusAnnot())
    pDoc->KillFocusAnnot();
}

}  // namespace

// Wraps the print in its notifications: action then event before it, event then action after it.
// Print returns nothing, so the closing pair also runs when it gave up early.
void CPE_View::OnFilePrint() {
  CPE_Document* pDocument = m_pDocument;
  CPE_DocumentImpl* pDoc = pDocument ? pDocument->GetDocumentImpl() : nullptr;
  if (!pDoc || !pDocument->CanPrintDocument())
    return;
  CPE_AppImpl* pApp = GetHostApp();
  pDocument->RunDocumentAction(CPE_DocRoot::kActionWillPrint);
  if (pApp)
    pApp->RaiseDocWillPrint(pDoc);
  // The first view of the document prints it (a split window has several).
  CPE_View* pPrinter = this;
  // If no listed view matches the document, this view does the printing.
  for (CPE_View* pView : pDocument->GetViews()) {
    if (pView && pView->GetDocument() == pDocument) {
      pPrinter = pView;
      break;
    }
  }
  pPrinter->Print(0, 0, 0);
  if (pApp)
    pApp->RaiseDocDidPrint(pDoc);
  pDocument->RunDocumentAction(CPE_DocRoot::kActionDidPrint);
}

IReader_PrintMgr* CPE_View::CreatePrinterMgr() {
  return CreatePrintMgrForView(GetPrintProvider(), 0, CFX_WideString());
}

// Builds a print job, runs it and releases it. A portfolio gets a batch job over its files; any
// other document gets a job on this view's provider, narrowed to the selected thumbnails if there
// are some.
void CPE_View::Print(int nFirst, int nLast, int bAsk) {
  CPE_Document* pDocument = m_pDocument;
  CPE_DocumentImpl* pDoc = pDocument ? pDocument->GetDocumentImpl() : nullptr;
  if (!pDoc)
    return;
  CPE_AppImpl* pApp = GetHostApp();
  IReader_PrintMgr* pJob = nullptr;
  if (pDocument->IsPortfolioDocument()) {
    auto* pService = pApp ? reinterpret_cast<IPDE_PortfolioViewService*>(pApp->GetViewService()) : nullptr;
    if (!pService)
      return;
    std::vector<CFX_WideString> all;
    std::vector<CFX_WideString> selected;
    const int allPdf = pService->GetAllFiles(all);
    if (!allPdf && all.empty()) {
      ShowInformation(kMsgPortfolioNotPdf);
      return;
    }
    const int selectedPdf = pService->GetSelectedFiles(selected);
    if (!selectedPdf && selected.empty()) {
      ShowInformation(kMsgPortfolioNotPdf);
      return;
    }
    // This notice does not stop the job; the files still listed go on to the filter.
    if (!allPdf || (!selectedPdf && all.empty()))
      ShowInformation(kMsgPortfolioNotPdf);
    std::vector<CFX_ByteString> passwordsAll;
    std::vector<CFX_ByteString> passwordsSelected;
    // The filter shortens each list and fills the matching password list in step, which LoadFiles
    // needs. The full list goes first, so passwords typed for it can serve the selected files.
    FilterPrintableFiles(all, selected, passwordsAll, passwordsSelected);
    if (selected.empty()) {
      ShowInformation(kMsgPortfolioNotPdf);
      return;
    }
    pJob = CreateBatchPrintMgr(selected, all, 0);
    if (pJob)
      pJob->LoadFiles(passwordsSelected, passwordsAll);
    // The passwords are wiped even when no job was created, which is why the null job is tested
    // only after this branch.
    for (CFX_ByteString& password : passwordsAll)
      WipeSecret(password);
    for (CFX_ByteString& password : passwordsSelected)
      WipeSecret(password);
  } else {
    pJob = CreatePrintMgrForView(GetPrintProvider(), 0, CFX_WideString());
    if (!pJob)
      return;
    // The pages selected in the thumbnails are the ones printed.
    IPDE_PanelHandler* pHandler = pApp ? pApp->GetPanelHandlerByName("ShowHideThumbnails") : nullptr;
    if (IPDE_PanelWnd* pPanel = pHandler ? pHandler->GetActivePanelWnd(pDoc->GetPDFDocument()) : nullptr) {
      CFX_ArrayTemplate<int> pages;
      pPanel->GetSelectedPages(pages);
      // With nothing selected the job keeps its own choice of pages.
      if (pages.GetSize() > 0) {
        CFX_ArrayTemplate<int> list;
        for (int i = 0; i < pages.GetSize(); ++i)
          list.Add(static_cast<uint16_t>(pages[i]));
        pJob->SetPageList(list);
      }
    }
    // Page numbers are raised by one for the job: 2 and 4 become 3 and 5. The zeros passed by
    // OnFilePrint leave the range unset.
    if (nFirst && nLast)
      pJob->SetPageRange(3, nFirst + 1, nLast + 1);
  }
  if (!pJob)
    return;
  if (bAsk)
    pJob->SetPrintAtOnce(1);
  DropFocusAnnot(pDoc);
  pJob->Print();
  // Each summary request replaces the finished job with one for the document active at that
  // moment. PrintActiveDocument has already printed the job it returns, so the loop only checks
  // whether that one asks again; null ends it.
  while (pJob && pJob->IsSummaryRequested()) {
    ReleaseJob(pJob);
    pJob = PrintActiveDocument(nullptr);
  }
  ReleaseJob(pJob);
}

// The returned job has already been printed and belongs to the caller, who must release it. Null
// means there was nothing to print or no job could be made.
IReader_PrintMgr* CPE_View::PrintActiveDocument(CFX_WideString* pFileName) {
  if (pFileName)
    pFileName->Empty();
  CPE_AppImpl* pApp = GetHostApp();
  IPDE_PEDocument* pActive = pApp ? pApp->GetActiveDocument() : nullptr;
  if (!pActive || !pActive->GetPDFDocument())
    return nullptr;
  IReader_PrintMgr* pJob = CreatePrintMgrForView(GetPrintProvider(), 0, CFX_WideString());
  if (!pJob)
    return nullptr;
  DropFocusAnnot(pActive);
  pJob->Print();
  return pJob;
}

void CPE_View::FilterPrintableFiles(std::vector<CFX_WideString>& filesA, std::vector<CFX_WideString>& filesB,
                                    std::vector<CFX_ByteString>& passwordsA,
                                    std::vector<CFX_ByteString>& passwordsB) {
  // Each list keeps the files that open; the other list's passwords can
  // serve the second one.
  auto keepOpenable = [this](std::vector<CFX_WideString>& files, std::vector<CFX_ByteString>& passwords,
                             const std::vector<CFX_WideString>& otherFiles,
                             const std::vector<CFX_ByteString>& otherPasswords, int bUseKnownPasswords) {
    // The index advances only when a file is kept. If the second of three files fails, it is
    // erased and the third moves to index 1, which is tried next.
    for (size_t i = 0; i < files.size();) {
      PrintOpenRecord record;
      record.path = files[i];
      // Each file that is kept appends exactly one password, possibly empty, so the password list
      // must start out empty to match the files by index.
      record.passwords = &passwords;
      record.otherFiles = otherFiles;
      record.otherPasswords = otherPasswords;
      record.bUseKnownPasswords = bUseKnownPasswords;
      if (OpenFileForPrint(record))
        ++i;
      else
        files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
    }
  };
  // The order matters: by the second call the first list holds only opened files with their
  // passwords, ready to be looked up by path.
  keepOpenable(filesA, passwordsA, filesB, passwordsB, 0);
  keepOpenable(filesB, passwordsB, filesA, passwordsA, 1);
}

// Opens the file just to test it, asking for a password as often as needed. Non-zero means it may
// be printed, and only then is its password added to the record.
int CPE_View::OpenFileForPrint(PrintOpenRecord& record) {
  if (record.path.IsEmpty())
    return 0;
  CFX_WideString fileName = record.path;
  // The last separator of either kind counts, so "a/b\c.pdf" gives "c.pdf". The short name is used
  // only in the password prompt.
  const int slash = std::max(fileName.ReverseFind(u'/'), fileName.ReverseFind(u'\\'));
  if (slash >= 0)
    fileName = fileName.Mid(slash + 1);
  // A password typed for the same file in the other list.
  CFX_ByteString known;
  if (record.bUseKnownPasswords) {
    for (size_t i = 0; i < record.otherFiles.size() && i < record.otherPasswords.size(); ++i) {
      if (record.otherFiles[i] == record.path) {
        known = OwnCopy(record.otherPasswords[i]);
        break;
      }
    }
  }
  auto parser = std::make_unique<CPDF_Parser>();
  const CFX_ByteString path = record.path.UTF8Encode();
  CFX_ByteString password;
  // The first attempt has no password. A file that opens this way records an empty string, which
  // keeps the lists aligned.
  DWORD code = parser->StartParse(path.c_str());
  bool first = true;
  bool triedKnown = false;
  int result = 0;
  for (;;) {
    if (code == PDFPARSE_ERROR_SUCCESS) {
      CPDF_Document* pDoc = parser->GetDocument();
      if (pDoc && (pDoc->GetUserPermissions() & kPermissionPrint) && !IsDynamicXFAFile(pDoc)) {
        if (record.passwords)
          record.passwords->push_back(OwnCopy(password));
        result = 4;
      }
      break;
    }
    if (code == PDFPARSE_ERROR_FILE) {
      ShowInformation(kMsgFileError);
      break;
    }
    if (code == PDFPARSE_ERROR_FORMAT) {
      ShowInformation(kMsgFormatError);
      break;
    }
    if (code == PDFPARSE_ERROR_HANDLER) {
      ShowInformation(kMsgUnsupportedHandler);
      break;
    }
    // Any other result ends the attempt without a message.
    if (code != PDFPARSE_ERROR_PASSWORD)
      break;
    // The first password error only shows that one is needed. Later ones mean that the last
    // attempt, whether known or typed, was wrong.
    if (!first)
      ShowInformation(kMsgWrongPassword);
    first = false;
    WipeSecret(password);
    // The known password gets one try; without the flag a wrong one would be repeated forever
    // instead of leading to the prompt.
    if (!known.IsEmpty() && !triedKnown) {
      triedKnown = true;
      password = OwnCopy(known);
    } else {
      CFX_WideString typed;
      // Cancelling the prompt leaves the loop with the result still 0, so the file is dropped from
      // its list.
      if (!platform::GetModalService()->GetPassword(this, fileName, &typed))
        break;
      password = typed.UTF8Encode();
      WipeSecret(typed);
    }
    // Every attempt starts with a fresh parser, which must have the password before StartParse
    // runs.
    parser = std::make_unique<CPDF_Parser>();
    parser->SetPassword(password.c_str());
    code = parser->StartParse(path.c_str());
  }
  // All exits from the loop are breaks, so the wiping below runs on success, failure and cancel
  // alike.
  parser.reset();
  WipeSecret(password);
  WipeSecret(known);
  return result;
}

// Prints without the dialog, using saved settings. In a portfolio it takes all PDF entries,
// whatever is selected, and does not test-open them as Print does.
void PrintViewWithSavedSettings(CPE_View* pView) {
  CPE_Document* pDocument = pView ? pView->GetDocument() : nullptr;
  CPE_DocumentImpl* pDoc = pDocument ? pDocument->GetDocumentImpl() : nullptr;
  CPE_AppImpl* pApp = GetHostApp();
  if (!pDoc || !pApp)
    return;
  pDocument->RunDocumentAction(CPE_DocRoot::kActionWillPrint);
  IReader_PrintMgr* pJob = nullptr;
  if (pDocument->IsPortfolioDocument()) {
    auto* pService = reinterpret_cast<IPDE_PortfolioViewService*>(pApp->GetViewService());
    std::vector<CFX_WideString> entries;
    if (pService)
      pService->GetAllFiles(entries);
    std::vector<CFX_WideString> pdfs;
    for (const CFX_WideString& entry : entries) {
      // The length test rules out a bare ".pdf": "a.pdf" has five characters and passes. Case is
      // ignored.
      if (entry.GetLength() > 4 && entry.Right(4).EqualNoCase(u".pdf"))
        pdfs.push_back(entry);
    }
    if (pdfs.empty()) {
      ShowInformation(kMsgPortfolioNotPdf);
      return;
    }
    pJob = CreateBatchPrintMgr(std::vector<CFX_WideString>(), pdfs, 0);
    // One empty password per file keeps the two lists the same length.
    if (pJob)
      pJob->LoadFiles(std::vector<CFX_ByteString>(), std::vector<CFX_ByteString>(pdfs.size()));
  } else {
    pJob = CreatePrintMgrForView(pView->GetPrintProvider(), 0, CFX_WideString());
  }
  if (!pJob)
    return;
  // Quiet: the saved settings stand in for the dialog.
  pJob->SetQuiet(1);
  // The settings have to be in place before Print, since no dialog will supply them.
  ApplySavedPrintSettings(pJob, pApp->GetRegistryManager(), 0);
  pJob->Print();
  pJob->Release();
  pApp->RaiseDocDidPrint(pApp->GetActiveDocument());
  pDocument->RunDocumentAction(CPE_DocRoot::kActionDidPrint);
}
