#include "print/CPDE_PrinterMgrImpl.h"

#include <algorithm>

#include <QDir>
#include <QTemporaryDir>

#include "api/IPDE_PEDocument.h"
#include "api/IReader_PrintProvider.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/print_system.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"
#include "platform/ui/window_functions.h"
#include "print/CPDE_PrintDialog.h"
#include "print/CPDE_PrinterProgressCtrl.h"
#include "print/job/CPDE_PrinterBasePrinter.h"
#include "print/job/CPDE_PrinterProcesser.h"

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
                                                        const CFX_WideString& name) {
  if (!pProvider)
    return nullptr;
  IReader_DocumentWrapper* pWrapper = pProvider->CreateDocumentWrapper();
  CPDF_Document* pDoc = pWrapper ? pWrapper->GetPDFDocument() : nullptr;
  if (!pDoc && name.IsEmpty()) {
    if (pWrapper)
      pWrapper->Release();
    return nullptr;
  }
  auto* pJob = new CPDE_PrinterMgrImpl;
  pJob->m_pWrapper = pWrapper;
  pJob->m_pSource->SetProvider(pProvider);
  if (!name.IsEmpty()) {
    // A file of the window's printed from disk.
    pJob->m_bSourceLoaded = pJob->m_pSource->OpenFile(name, CFX_ByteString()) != 0;
    pJob->m_pSource->SetProvider(pProvider);
    pJob->m_Settings.fileSource = 1;
  } else {
    pJob->m_pSource->AttachDocument(pDoc, TitleOf(pProvider), pProvider);
  }
  pJob->RefreshPageCount();
  pJob->m_pProvider = pProvider;
  pJob->m_pViewProvider = pProvider;
  return pJob;
}

CPDE_PrinterMgrImpl* CPDE_PrinterMgrImpl::CreateForFile(const CFX_WideString& path, CPDF_Document* pDoc) {
  if (!pDoc)
    return nullptr;
  auto* pJob = new CPDE_PrinterMgrImpl;
  pJob->m_pSource->AttachDocument(pDoc, path, nullptr);
  pJob->RefreshPageCount();
  // Printing an open document from the command line or a script is quiet
  // unless the caller asks for the dialog.
  pJob->m_bQuiet = true;
  return pJob;
}

CPDE_PrinterMgrImpl* CPDE_PrinterMgrImpl::CreateBatch(const std::vector<CFX_WideString>& allFiles,
                                                      const std::vector<CFX_WideString>& selectedFiles) {
  if (allFiles.empty() && selectedFiles.empty())
    return nullptr;
  auto* pJob = new CPDE_PrinterMgrImpl;
  pJob->m_AllFiles = allFiles;
  pJob->m_SelectedFiles = selectedFiles;
  pJob->m_nBatch = 1;
  pJob->m_Settings.batchMode = 1;
  return pJob;
}

CPDE_PrinterMgrImpl::~CPDE_PrinterMgrImpl() {
  // The wrapper, then the batch files (their sources, then their
  // passwords), then the settings, the source and the printer list.
  if (m_pWrapper)
    m_pWrapper->Release();
  m_pWrapper = nullptr;
  m_Settings.allFiles.clear();
  m_Settings.selectedFiles.clear();
  m_Batch.clear();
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
  m_Settings.ClearEntries();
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
  if (nMode < 0 || nAcross < 1 || nDown < 1 || nAcross * nDown < 2) {
    m_Settings.multiplePagesPerSheet = 0;
    if (m_Settings.requestedScaleMode == 3)
      m_Settings.SetScaleMode(1);
    return;
  }
  m_Settings.columns = nAcross;
  m_Settings.rows = nDown;
  m_Settings.SetScaleMode(3);
}

void CPDE_PrinterMgrImpl::LoadPrinters() {
  if (!m_Printers.IsListed())
    m_Printers.Load();
}

void CPDE_PrinterMgrImpl::GetPrinterName(CFX_WideString& name) {
  LoadPrinters();
  m_Printers.SetCurrentPrinterName(m_Printer);
  name = m_Printer.IsEmpty() ? CFX_WideString() : m_Printers.GetCurrentPrinterName();
  if (name.IsEmpty() && m_pProvider)
    m_pProvider->GetDefaultPrinterName(name);
  if (name.IsEmpty())
    name = m_Printers.GetDefaultPrinterName();
}

void CPDE_PrinterMgrImpl::GetPrinterNames(std::vector<CFX_WideString>& names) {
  m_Printers.Load();
  for (const CFX_WideString& name : m_Printers.GetNames())
    names.push_back(name);
}

int CPDE_PrinterMgrImpl::LoadFiles(const std::vector<CFX_ByteString>& passwordsAll,
                                   const std::vector<CFX_ByteString>& passwordsSelected) {
  m_Settings.allFiles.clear();
  m_Settings.selectedFiles.clear();
  m_Batch.clear();
  // The selected files when there are any, else all of them.
  const bool selected = !m_SelectedFiles.empty();
  const std::vector<CFX_WideString>& files = selected ? m_SelectedFiles : m_AllFiles;
  const std::vector<CFX_ByteString>& passwords = selected ? passwordsSelected : passwordsAll;
  for (size_t i = 0; i < files.size(); ++i) {
    auto pEntry =
        std::make_unique<BatchFileEntry>(files[i], i < passwords.size() ? passwords[i] : CFX_ByteString());
    if (!pEntry->Open())
      continue;
    m_Batch.push_back(std::move(pEntry));
  }
  m_Settings.fileSource = 1;
  m_Settings.pageCount = 0;
  for (const auto& pEntry : m_Batch)
    m_Settings.pageCount += pEntry->source->GetPageCount();
  return static_cast<int>(m_Batch.size());
}

QWidget* CPDE_PrinterMgrImpl::ParentWidget() const {
  // The window the job was made for, also once the job forgot its provider.
  if (!m_pViewProvider)
    return nullptr;
  return platform::WidgetFromWindow(m_pViewProvider->GetParentWindow());
}

void CPDE_PrinterMgrImpl::ReportError(const CFX_WideString& text) {
  platform::GetModalService()->MessageBox(ParentWidget(), text, u"Folivane", MB_ICONWARNING | MB_OK);
}

DEVMODEW CPDE_PrinterMgrImpl::MakeDevMode(const CFX_WideString& printer) {
  CPDE_PrinterInfo::Record* pRecord = printer.IsEmpty() ? nullptr : m_Printers.FindPrinter(printer);
  DEVMODEW mode = pRecord ? pRecord->devMode : platform::MakeDefaultDevMode(printer);
  mode.dmCopies = static_cast<short>(m_Settings.copies < 1 ? 1 : (m_Settings.copies > 999 ? 999 : m_Settings.copies));
  mode.dmCollate = m_Settings.collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
  mode.dmColor = m_Settings.gray ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  if (m_Settings.requestedScaleMode == 6) {
    // Booklet sheets are landscape, printed on both sides unless one side
    // is chosen.
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    mode.dmDuplex = m_Settings.bookletSubset != 0 ? DMDUP_SIMPLEX : DMDUP_HORIZONTAL;
  }
  if (pRecord)
    pRecord->devMode = mode;
  return mode;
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
  // A printer must be installed; a PDF file the caller chose stands in.
  LoadPrinters();
  const std::vector<CFX_WideString>& printers = m_Printers.GetNames();
  if (printers.empty() && m_OutputFile.IsEmpty()) {
    ReportError(kNoPrinterText);
    return -1;
  }
  // A detached provider or a file the job opened itself: the document's own
  // permissions decide.
  if (m_bDetach || m_Settings.fileSource == 1)
    m_pProvider = nullptr;
  CPDE_PrinterProcesser* pMain = m_pSource.get();
  if (m_nBatch)
    pMain = m_Batch.empty() ? nullptr : m_Batch.front()->source.get();
  const int allowed = m_pProvider ? m_pProvider->CanPrint() : (pMain ? pMain->CanPrint() : 1);
  if (!allowed) {
    ReportError(u"Sorry, printing this document is not allowed.");
    return -1;
  }
  // A source that failed to open has said why already.
  if (!m_bSourceLoaded || !pMain || !pMain->GetDocument())
    return -1;
  pMain->ResetPageCache();
  m_Settings.batchMode = m_nBatch;
  if (m_bQuiet) {
    if (const PrintStep hook = QuietPrinterHook())
      return hook(*this);
  } else if (const PrintStep hook = PrintDialogHook()) {
    return hook(*this);
  }
  return PrintNow();
}

int CPDE_PrinterMgrImpl::PrintNow() {
  CPDF_Document* pDoc = m_nBatch ? nullptr : m_pSource->GetDocument();
  const int pageCount = m_nBatch ? m_Settings.pageCount : m_pSource->GetPageCount();
  const int currentPage = std::max(CurrentPageIndex(), 0);
  if (pageCount <= 0)
    return 0;
  const std::vector<CFX_WideString>& printers = m_Printers.GetNames();
  // Without a printer of its own the job takes the program's (Print Setup's
  // choice, else the system's default).
  if (m_Printer.IsEmpty() && m_pProvider)
    m_pProvider->GetDefaultPrinterName(m_Printer);
  if (!m_bQuiet) {
    PDE_PrintChoice choice;
    choice.printers = printers;
    choice.printer = m_Printer.IsEmpty() ? m_Printers.GetDefaultPrinterName() : m_Printer;
    choice.pageCount = pDoc ? pageCount : 0;
    choice.currentPage = currentPage;
    choice.copies = m_Settings.copies;
    if (IPDE_PEDocument* pPEDoc = m_pWrapper ? m_pWrapper->GetDocument() : nullptr)
      pPEDoc->GetFilePath(choice.documentPath, 1, 1);
    choice.selectedCount = m_Settings.pageRangeType == 3 ? m_Settings.CountEntries() : 0;
    if (choice.selectedCount > 0)
      choice.rangeType = 2;
    if (!RunPrintDialog(ParentWidget(), choice))
      return 0;
    m_Printer = choice.printer;
    m_OutputFile = choice.outputFile;
    m_Settings.copies = choice.copies;
    if (pDoc && choice.rangeType != 2) {
      m_Settings.ClearEntries();
      if (choice.rangeType == 1) {
        m_Settings.pageRangeType = 2;
        AppendPages(currentPage, currentPage, 1);
      } else {
        SetPageRange(choice.rangeType, choice.first, choice.last);
      }
    }
  }
  if (m_OutputFile.IsEmpty() && printers.empty()) {
    ReportError(kNoPrinterText);
    return -1;
  }
  if (m_OutputFile.IsEmpty()) {
    m_Printers.SetCurrentPrinterName(m_Printer.IsEmpty() ? m_Printers.GetDefaultPrinterName() : m_Printer);
    m_Printer = m_Printers.GetCurrentPrinterName();
    if (m_Printer.IsEmpty()) {
      ReportError(u"The chosen printer is not installed.");
      return 0;
    }
    // The test printer writes its file.
    m_OutputFile = platform::TestPrinterOutput(m_Printer);
  } else {
    m_Printers.SetCurrentPrinterName(CFX_WideString());
  }

  // The settings, the printer.
  m_Settings.printToFile = m_OutputFile.IsEmpty() ? 0 : 1;
  m_Settings.outputFile = m_OutputFile;
  CPDE_PrinterBasePrinter printer;
  printer.reversePending = m_Settings.reversePages;
  platform::PrinterDC dc(m_Printer, nullptr);
  const DEVMODEW mode = MakeDevMode(m_Printer);
  dc.ResetDC(mode);
  if (m_Settings.printToFile)
    dc.SetOutputPath(m_OutputFile);
  printer.printDC = &dc;
  if (pDoc) {
    m_Settings.pageCount = pageCount;
    // The pages as the items list them (every page when none is listed),
    // made afresh so that a second Print starts from the same pages.
    std::vector<int> pages;
    for (int i = 0; i < m_Settings.CountEntries(); ++i) {
      const int page = m_Settings.GetEntry(i)->pageIndex;
      if (page >= 0 && page < pageCount)
        pages.push_back(page);
    }
    if (pages.empty()) {
      m_Settings.pageRangeType = 0;
      for (int page = 0; page < pageCount; ++page)
        pages.push_back(page);
    }
    m_Settings.ClearEntries();
    for (int page : pages)
      m_Settings.NewEntry(page);
    printer.Init(&m_Settings, m_pSource.get(), &m_Printers, m_pProvider);
    printer.ReadDeviceCaps(&dc, -1);
    printer.LayOut();
    // Each page chooses its paper when the paper follows the pages.
    if (m_Settings.IsPaperSizeByPageActive())
      m_pSource->ResetPaperTable();
  } else {
    m_Settings.pageRangeType = 0;
    m_Settings.allFiles.clear();
    int index = 0;
    for (const auto& pEntry : m_Batch)
      m_Settings.allFiles[index++] = PrintFileRecord{pEntry->path, CFX_ByteString(), pEntry->source.get()};
    printer.Init(&m_Settings, nullptr, &m_Printers, m_pProvider);
  }

  if (m_pProvider)
    m_pProvider->OnBeginPrint();
  int result = 0;
  {
    CPDE_PrinterProgressCtrl window(ParentWidget());
    result = window.Run(&printer);
  }
  if (!result) {
    CPDE_PrinterBasePrinter::SetErrorSink([this](const CFX_WideString& text) { ReportError(text); });
    printer.ShowLastPrintError();
    CPDE_PrinterBasePrinter::SetErrorSink(nullptr);
  }
  if (m_pProvider)
    m_pProvider->OnEndPrint();
  return result;
}

IReader_PrintMgr* CPDE_PrintMgrFactory::CreateForView(IReader_PrintProvider* pProvider, IReader_PrintMgr* pParent,
                                                      const CFX_WideString& name) {
  (void)pParent;
  return CPDE_PrinterMgrImpl::CreateForView(pProvider, name);
}

IReader_PrintMgr* CPDE_PrintMgrFactory::CreateForFile(const CFX_WideString& path, CPDF_Document* pDoc) {
  return CPDE_PrinterMgrImpl::CreateForFile(path, pDoc);
}

IReader_PrintMgr* CPDE_PrintMgrFactory::CreateBatch(const std::vector<CFX_WideString>& allFiles,
                                                    const std::vector<CFX_WideString>& selectedFiles, int nFlag) {
  (void)nFlag;
  return CPDE_PrinterMgrImpl::CreateBatch(allFiles, selectedFiles);
}
