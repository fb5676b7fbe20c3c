#include "print/CPDE_PrinterMgrImpl.h"

#include <algorithm>


#include "api/IPDE_PEDocument.h"
#include "api/IReader_PrintProvider.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/print_system.h"
#include "platform/ui/win_ui_types.h"
#include "platform/ui/window_functions.h"
#include "print/CPDE_PrinterDlg.h"
#include "print/CPDE_QuietPrinter.h"
#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CPDE_PrinterProcesser.h"
#include "print/job/print_messages.h"

namespace {

constexpr char16_t kNoPrinterText[] =
    u"Before you can perform print-related tasks such as page setup or printing a document, you need to install "
    u"a printer.";

CFX_WideString TitleOf(IReader_PrintProvider* pProvider) {
  CFX_WideString title;
  return pProvider->GetDocumentTitle(title);
}

}  // namespace

CPDE_PrinterMgrImpl::CPDE_PrinterMgrImpl() : m_pSource(std::make_unique<CPDE_PrinterProcesser>()) {}

CPDE_PrinterMgrImpl* CPDE_PrinterMgrImpl::CreateForView(IReader_PrintProvider* pProvider,
                                                        const CFX_WideString& path, int bQuiet) {
  if (!pProvider)
    return nullptr;
  auto* pJob = new CPDE_PrinterMgrImpl;
  pJob->m_pSource->SetProvider(pProvider);
  pJob->m_pWrapper = pProvider->CreateDocumentWrapper();
  if (!path.IsEmpty()) {
    // A file of the window's printed from disk.
    pJob->m_pSource->OpenFile(path, CFX_ByteString());
    pJob->m_pSource->SetProvider(pProvider);
    pJob->m_Settings.fileSource = 1;
  } else {
    CPDF_Document* pDoc = pJob->m_pWrapper ? pJob->m_pWrapper->GetPDFDocument() : nullptr;
    if (pDoc)
      pJob->m_pSource->AttachDocument(pDoc, TitleOf(pProvider), pProvider);
  }
  pJob->m_Printers.SetProvider(pProvider);
  pJob->RefreshPageCount();
  // A source that did not open has told why; Print then refuses.
  pJob->m_bSourceLoaded = pJob->m_pSource->GetDocument() != nullptr;
  pJob->m_bQuiet = bQuiet != 0;
  pJob->m_pProvider = pProvider;
  pJob->m_pViewProvider = pProvider;
  return pJob;
}

CPDE_PrinterMgrImpl* CPDE_PrinterMgrImpl::CreateForFile(const CFX_WideString& title, CPDF_Document* pDoc,
                                                        int bQuiet) {
  if (!pDoc)
    return nullptr;
  auto* pJob = new CPDE_PrinterMgrImpl;
  pJob->m_pSource->AttachDocument(pDoc, title, nullptr);
  pJob->RefreshPageCount();
  pJob->m_bQuiet = bQuiet != 0;
  return pJob;
}

CPDE_PrinterMgrImpl* CPDE_PrinterMgrImpl::CreateBatch(const std::vector<CFX_WideString>& allFiles,
                                                      const std::vector<CFX_WideString>& selectedFiles, int bQuiet) {
  if (allFiles.empty() && selectedFiles.empty())
    return nullptr;
  auto* pJob = new CPDE_PrinterMgrImpl;
  pJob->m_nBatch = 1;
  pJob->m_Settings.batchMode = 1;
  pJob->m_pSource->SetBatch(1);
  pJob->m_bQuiet = bQuiet != 0;
  for (size_t i = 0; i < allFiles.size(); ++i)
    pJob->m_Settings.allFiles[static_cast<int>(i)] = std::make_unique<BatchFileEntry>(allFiles[i]);
  for (size_t i = 0; i < selectedFiles.size(); ++i)
    pJob->m_Settings.selectedFiles[static_cast<int>(i)] = std::make_unique<BatchFileEntry>(selectedFiles[i]);
  return pJob;
}

CPDE_PrinterMgrImpl::~CPDE_PrinterMgrImpl() {
  // The quiet printer and the dialog first (they may still point at a
  // batch file's source), the wrapper, then the batch files (their sources,
  // then their passwords), then the settings, the source and the printer
  // list.
  m_pQuietPrinter.reset();
  m_pDialog.reset();
  if (m_pWrapper)
    m_pWrapper->Release();
  m_pWrapper = nullptr;
  m_Settings.allFiles.clear();
  m_Settings.selectedFiles.clear();
}

void CPDE_PrinterMgrImpl::RefreshPageCount() {
  m_Settings.pageCount = m_pSource->GetPageCount();
  m_Settings.firstShownEntry = 0;
  m_bSourceLoaded = true;
  m_pProvider = nullptr;
}

int CPDE_PrinterMgrImpl::SetSource(const CFX_WideString& text, CPDF_Document* pDoc,
                                   IReader_PrintProvider* pProvider) {
  if (pDoc) {
    m_pSource->AttachDocument(pDoc, text, nullptr);
    m_Settings.fileSource = 0;
    RefreshPageCount();
    return 1;
  }
  if (pProvider) {
    IReader_DocumentWrapper* pWrapper = pProvider->CreateDocumentWrapper();
    if (m_pWrapper)
      m_pWrapper->Release();
    m_pWrapper = pWrapper;
    m_pSource->AttachDocument(pWrapper ? pWrapper->GetPDFDocument() : nullptr, TitleOf(pProvider),
                              pProvider);
    m_Settings.fileSource = 0;
    m_Printers.SetProvider(pProvider);
    RefreshPageCount();
    m_pProvider = pProvider;
    m_pViewProvider = pProvider;
    return 1;
  }
  if (!m_pSource->OpenFile(text, CFX_ByteString())) {
    m_bSourceLoaded = false;
    return 0;
  }
  m_Settings.fileSource = 1;
  RefreshPageCount();
  return 1;
}

void CPDE_PrinterMgrImpl::ResetSource() {
  m_pSource->Close();
  m_Printers.SetProvider(nullptr);
  RefreshPageCount();
}

void CPDE_PrinterMgrImpl::SetPrinterDevMode(const CFX_WideString& printer, const DEVMODEW& mode) {
  m_Printers.SetGivenDevMode(printer, mode);
}

int CPDE_PrinterMgrImpl::CurrentPageIndex() const {
  return m_pProvider ? m_pProvider->GetCurrentPageIndex() : -1;
}

void CPDE_PrinterMgrImpl::AppendPages(int nFirst, int nLast, int nMarked) {
  // Scripts and command lines give any numbers: only pages the source has
  // become items.
  const int count = m_pSource->GetPageCount();
  for (int page = std::max(nFirst, 0); page <= nLast && page < count; ++page)
    m_Settings.NewEntry(page)->onPreviewSheet = nMarked;
}

void CPDE_PrinterMgrImpl::SetPageRange(int nType, int nFirst, int nLast) {
  if (nType < 0 || nType > 4)
    return;
  if (nType == 1 || nType == 2) {
    const int current = CurrentPageIndex();
    if (current < 0)
      return;
    m_Settings.pageRangeType = nType;
    AppendPages(current, current, 1);
  } else if (nType == 3) {
    m_Settings.pageRangeType = nType;
    AppendPages(nFirst - 1, nLast - 1, 0);
  } else {
    m_Settings.pageRangeType = nType;
    AppendPages(0, m_pSource->GetPageCount() - 1, 1);
  }
  m_Settings.currentSheet = 0;
  m_Settings.firstShownEntry = 0;
}

void CPDE_PrinterMgrImpl::GetPageRange(int& nType, int& nFirst, int& nLast) {
  nType = m_Settings.pageRangeType;
  nFirst = nLast = 0;
  if (m_Settings.CountEntries() == 0 || nType == 3)
    return;
  nFirst = m_Settings.GetEntry(0)->pageIndex + 1;
  // Types 1 and 2 hold the one current page: last is that page too.
  nLast = (nType == 1 || nType == 2) ? nFirst : m_Settings.GetEntry(m_Settings.CountEntries() - 1)->pageIndex + 1;
}

void CPDE_PrinterMgrImpl::SetPageList(const CFX_ArrayTemplate<int>& pages) {
  m_Settings.pageRangeType = 3;
  if (pages.GetSize() == 0)
    return;
  m_Settings.ClearEntries();
  const int count = m_pSource->GetPageCount();
  for (int i = 0; i < pages.GetSize(); ++i) {
    const int page = pages[i];
    if (page < 0 || page >= count)
      continue;
    PrintPageItem* pItem = m_Settings.NewEntry(page);
    pItem->onPreviewSheet = 1;
    pItem->printIt = 1;
  }
}

void CPDE_PrinterMgrImpl::GetPageList(CFX_ArrayTemplate<int>& pages) {
  for (int i = 0; i < m_Settings.CountEntries(); ++i) {
    const PrintPageItem* pItem = m_Settings.GetEntry(i);
    if (pItem->printIt)
      pages.Add(pItem->pageIndex + 1);
  }
}

void CPDE_PrinterMgrImpl::SetSubset(int nSubset) {
  m_Settings.subset = nSubset;
  m_Settings.currentSheet = 0;
  m_Settings.firstShownEntry = 0;
}

void CPDE_PrinterMgrImpl::SetReversePages(int bReverse) {
  m_Settings.reversePages = bReverse;
  m_Settings.currentSheet = 0;
  m_Settings.firstShownEntry = 0;
}

void CPDE_PrinterMgrImpl::SetScaling(int nMode, float fFactor) {
  // The zoom mode: 0 actual size, 1 fit, 2 shrink large pages, 3 several
  // pages a sheet (scale type fit), 4 the factor, 5 tiles, 6 booklet.
  m_Settings.SetScaleMode(nMode);
  m_Settings.customScale = fFactor;
}

void CPDE_PrinterMgrImpl::GetScaling(int& nScaleType, float& fFactor) {
  nScaleType = m_Settings.scaleMode;
  fFactor = static_cast<float>(m_Settings.customScale);
}

void CPDE_PrinterMgrImpl::Rotate(int nCommand) {
  m_Settings.rotateCommand = nCommand;
  if (nCommand == 0)
    m_Settings.sheetRotation = 0;
  else if (nCommand == 1)
    m_Settings.sheetRotation = (m_Settings.sheetRotation + 1) % 4;
  else if (nCommand == 2)
    m_Settings.sheetRotation = (m_Settings.sheetRotation + 3) % 4;
}

void CPDE_PrinterMgrImpl::SetPagesPerSheet(int nMode, int nAcross, int nDown) {
  // The choice and the grid only: several pages a sheet is the zoom mode's
  // business (SetScaling with 3), so saved counts never turn a fitted print
  // into a multi-page one. A grid without a row or column is not taken.
  m_Settings.pagesPerSheetMode = nMode;
  if (nAcross < 1 || nDown < 1)
    return;
  m_Settings.columns = nAcross;
  m_Settings.rows = nDown;
}

bool CPDE_PrinterMgrImpl::AnyPrinterInstalled() {
  DWORD needed = 0;
  DWORD count = 0;
  const DWORD flags = platform::PRINTER_ENUM_LOCAL | platform::PRINTER_ENUM_CONNECTIONS;
  platform::EnumPrintersW(flags, nullptr, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed ? needed : 1, 0);
  return platform::EnumPrintersW(flags, nullptr, 1, buffer.data(), needed, &needed, &count) && count > 0;
}

void CPDE_PrinterMgrImpl::GetPrinterName(CFX_WideString& name) {
  if (!m_Printers.IsListed())
    m_Printers.EnumeratePrinters();
  name = m_Printers.GetPrinterName();
  if (name.IsEmpty() && m_pProvider)
    m_pProvider->GetDefaultPrinterName(name);
  if (name.IsEmpty())
    name = m_Printers.GetSystemDefaultPrinter();
}

void CPDE_PrinterMgrImpl::GetPrinterNames(std::vector<CFX_WideString>& names) {
  m_Printers.EnumeratePrinters();
  m_Printers.CollectPrinterNames(names);
}

int CPDE_PrinterMgrImpl::LoadFiles(const std::vector<CFX_ByteString>& passwordsSelected,
                                   const std::vector<CFX_ByteString>& passwordsAll) {
  // Each file its password by position (none beyond the list).
  auto give = [](std::map<int, std::unique_ptr<BatchFileEntry>>& files, const std::vector<CFX_ByteString>& passwords) {
    for (auto& item : files) {
      const size_t i = static_cast<size_t>(item.first);
      item.second->SetPassword(i < passwords.size() ? passwords[i] : CFX_ByteString());
    }
  };
  give(m_Settings.allFiles, passwordsAll);
  give(m_Settings.selectedFiles, passwordsSelected);
  // The first selected file (else the first of all) opens in its own source
  // and in the job's; the others open when the print reaches them.
  std::map<int, std::unique_ptr<BatchFileEntry>>& first =
      m_Settings.selectedFiles.empty() ? m_Settings.allFiles : m_Settings.selectedFiles;
  if (first.empty())
    return 0;
  BatchFileEntry* pFirst = first.begin()->second.get();
  if (!pFirst->Open())
    return 0;
  m_pSource->OpenFile(pFirst->path, pFirst->GetPassword());
  m_pSource->SetBatch(1);
  m_Settings.fileSource = 1;
  RefreshPageCount();
  return 1;
}

QWidget* CPDE_PrinterMgrImpl::ParentWidget() const {
  // The window the job was made for, also once the job forgot its provider.
  if (!m_pViewProvider)
    return nullptr;
  return platform::WidgetFromWindow(m_pViewProvider->GetParentWindow());
}

void CPDE_PrinterMgrImpl::ReportError(const CFX_WideString& text) {
  ShowPrintMessage(m_pViewProvider, text, MB_ICONWARNING | MB_OK);
}

namespace {

CPDE_PrinterMgrImpl::PrintStep& QuietPrinterHook() {
  static CPDE_PrinterMgrImpl::PrintStep hook;
  return hook;
}
CPDE_PrinterMgrImpl::PrintStep& PrintDialogHook() {
  static CPDE_PrinterMgrImpl::PrintStep hook;
  return hook;
}

}  // namespace

void CPDE_PrinterMgrImpl::SetQuietPrinterHook(PrintStep hook) { QuietPrinterHook() = std::move(hook); }
void CPDE_PrinterMgrImpl::SetPrintDialogHook(PrintStep hook) { PrintDialogHook() = std::move(hook); }

int CPDE_PrinterMgrImpl::Print() {
  // The Print dialog always offers the file printer ("Save as PDF file...")
  // beside the installed queues; only a quiet job, which shows no choice,
  // has nothing to print to without a queue or a PDF file the caller chose.
  if (m_bQuiet && !AnyPrinterInstalled() && m_OutputFile.IsEmpty()) {
    ReportError(kNoPrinterText);
    return -1;
  }
  // A detached provider or a file the job opened itself: the document's own
  // permissions decide.
  if (m_bDetach || m_Settings.fileSource == 1)
    m_pProvider = nullptr;
  const int allowed = m_pProvider ? m_pProvider->CanPrint() : m_pSource->CanPrint();
  if (!allowed) {
    ReportError(u"Sorry, printing this document is not allowed.");
    return -1;
  }
  // A source that failed to open has said why already.
  if (!m_bSourceLoaded || !m_pSource->GetDocument())
    return -1;
  m_pSource->ResetPageCache();
  m_Settings.batchMode = m_nBatch;
  if (m_bQuiet) {
    if (const PrintStep hook = QuietPrinterHook())
      return hook(*this);
    return RunQuietPrinter();
  }
  if (const PrintStep hook = PrintDialogHook())
    return hook(*this);
  return RunPrintDialog();
}

int CPDE_PrinterMgrImpl::RunQuietPrinter() {
  if (!m_pQuietPrinter)
    m_pQuietPrinter = std::make_unique<CPDE_QuietPrinter>();
  CPDE_QuietPrinter& printer = *m_pQuietPrinter;
  printer.Init(&m_Settings, m_pSource.get(), &m_Printers, m_pProvider);
  printer.reversePending = m_Settings.reversePages;
  printer.SetOutputFile(m_OutputFile);
  const int result = printer.Run();
  // A failure is not kept quiet.
  if (!result && !printer.GetLastError().IsEmpty())
    ReportError(printer.GetLastError());
  return result;
}

int CPDE_PrinterMgrImpl::RunPrintDialog() {
  if (!m_pDialog)
    m_pDialog = std::make_unique<CPDE_PrinterDlg>(ParentWidget());
  CPDE_PrinterDlg& dialog = *m_pDialog;
  dialog.Init(&m_Settings, m_pSource.get(), &m_Printers, m_pProvider);
  dialog.SetRunByJob(1);
  dialog.SetPrintAtOnce(m_nPrintAtOnce);
  dialog.SetOutputFile(m_OutputFile);
  const int answer = dialog.RunModal();
  return answer == IDOK ? dialog.GetPrintResult() : 0;
}

IReader_PrintMgr* CPDE_PrintMgrFactory::CreateForView(IReader_PrintProvider* pProvider, int bQuiet,
                                                      const CFX_WideString& path) {
  return CPDE_PrinterMgrImpl::CreateForView(pProvider, path, bQuiet);
}

IReader_PrintMgr* CPDE_PrintMgrFactory::CreateForDocument(const CFX_WideString& title, CPDF_Document* pDoc,
                                                          int bQuiet) {
  return CPDE_PrinterMgrImpl::CreateForFile(title, pDoc, bQuiet);
}

IReader_PrintMgr* CPDE_PrintMgrFactory::CreateBatch(const std::vector<CFX_WideString>& selectedFiles,
                                                    const std::vector<CFX_WideString>& allFiles, int bQuiet) {
  return CPDE_PrinterMgrImpl::CreateBatch(allFiles, selectedFiles, bQuiet);
}
