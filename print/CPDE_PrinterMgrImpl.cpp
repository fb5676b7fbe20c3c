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

// A file of a batch job, opened for as long as the job lives.
struct CPDE_PrinterMgrImpl::LoadedFile {
  CFX_WideString path;
  std::unique_ptr<CPDE_PrinterProcesser> processor;
};

CPDE_PrinterMgrImpl* CPDE_PrinterMgrImpl::CreateForView(IReader_PrintProvider* pProvider,
                                                        const CFX_WideString& name) {
  if (!pProvider)
    return nullptr;
  IReader_DocumentWrapper* pWrapper = pProvider->CreateDocumentWrapper();
  CPDF_Document* pDoc = pWrapper ? pWrapper->GetPDFDocument() : nullptr;
  if (!pDoc) {
    if (pWrapper)
      pWrapper->Release();
    return nullptr;
  }
  auto* pJob = new CPDE_PrinterMgrImpl;
  pJob->m_pProvider = pProvider;
  pJob->m_pWrapper = pWrapper;
  pJob->m_pDoc = pDoc;
  pJob->m_Name = name;
  // Printing from a document window asks the user first.
  pJob->m_bShowDialog = true;
  return pJob;
}

CPDE_PrinterMgrImpl* CPDE_PrinterMgrImpl::CreateForFile(const CFX_WideString& path, CPDF_Document* pDoc) {
  if (!pDoc)
    return nullptr;
  auto* pJob = new CPDE_PrinterMgrImpl;
  pJob->m_pDoc = pDoc;
  pJob->m_Name = path;
  return pJob;
}

CPDE_PrinterMgrImpl* CPDE_PrinterMgrImpl::CreateBatch(const std::vector<CFX_WideString>& allFiles,
                                                      const std::vector<CFX_WideString>& selectedFiles) {
  if (allFiles.empty() && selectedFiles.empty())
    return nullptr;
  auto* pJob = new CPDE_PrinterMgrImpl;
  pJob->m_AllFiles = allFiles;
  pJob->m_SelectedFiles = selectedFiles;
  pJob->m_bShowDialog = true;
  return pJob;
}

CPDE_PrinterMgrImpl::~CPDE_PrinterMgrImpl() {
  if (m_pWrapper)
    m_pWrapper->Release();
}

void CPDE_PrinterMgrImpl::SetPageList(const CFX_ArrayTemplate<int>& pages) {
  m_PageList.clear();
  for (int i = 0; i < pages.GetSize(); ++i)
    m_PageList.push_back(pages[i]);
}

void CPDE_PrinterMgrImpl::SetPageRange(int nType, int nFirst, int nLast) {
  m_nRangeType = nType;
  m_nFirst = nFirst;
  m_nLast = nLast;
  if (nType == 0)
    m_PageList.clear();
}

void CPDE_PrinterMgrImpl::SetScaling(int nMode, float fFactor) {
  // 0 fits each page to the paper, 1 prints at actual size, 2 at the factor.
  if (nMode == 0) {
    m_Settings.SetScaleMode(1);
  } else if (nMode == 1) {
    m_Settings.SetScaleMode(0);
  } else {
    m_Settings.customScale = fFactor > 0 ? fFactor : 1.0;
    m_Settings.SetScaleMode(4);
  }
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

std::vector<int> CPDE_PrinterMgrImpl::ResolvePages(int nPageCount, int nCurrentPage) const {
  std::vector<int> pages;
  if (!m_PageList.empty()) {
    for (int page : m_PageList) {
      if (page >= 0 && page < nPageCount)
        pages.push_back(page);
    }
  } else if (m_nRangeType == 1) {
    if (nCurrentPage >= 0 && nCurrentPage < nPageCount)
      pages.push_back(nCurrentPage);
  } else if (m_nRangeType == 3) {
    const int first = std::max(1, std::min(m_nFirst, m_nLast));
    const int last = std::min(nPageCount, std::max(m_nFirst, m_nLast));
    for (int page = first; page <= last; ++page)
      pages.push_back(page - 1);
  } else {
    for (int page = 0; page < nPageCount; ++page)
      pages.push_back(page);
  }
  return pages;
}

int CPDE_PrinterMgrImpl::LoadFiles(const std::vector<CFX_ByteString>& passwordsAll,
                                   const std::vector<CFX_ByteString>& passwordsSelected) {
  m_Loaded.clear();
  // The selected files when there are any, else all of them.
  const bool selected = !m_SelectedFiles.empty();
  const std::vector<CFX_WideString>& files = selected ? m_SelectedFiles : m_AllFiles;
  const std::vector<CFX_ByteString>& passwords = selected ? passwordsSelected : passwordsAll;
  for (size_t i = 0; i < files.size(); ++i) {
    auto pFile = std::make_unique<LoadedFile>();
    pFile->path = files[i];
    pFile->processor = std::make_unique<CPDE_PrinterProcesser>();
    if (!pFile->processor->OpenFile(files[i], i < passwords.size() ? passwords[i] : CFX_ByteString()))
      continue;
    m_Loaded.push_back(std::move(pFile));
  }
  return static_cast<int>(m_Loaded.size());
}

QWidget* CPDE_PrinterMgrImpl::ParentWidget() const {
  if (!m_pProvider)
    return nullptr;
  return platform::WidgetFromWindow(m_pProvider->GetParentWindow());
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

int CPDE_PrinterMgrImpl::Print() {
  int pageCount = 0;
  int currentPage = 0;
  if (m_pDoc) {
    pageCount = m_pDoc->GetPageCount();
    currentPage = m_pProvider ? m_pProvider->GetCurrentPageIndex() : 0;
  } else {
    for (const auto& pFile : m_Loaded)
      pageCount += pFile->processor->GetPageCount();
  }
  if (pageCount <= 0)
    return 0;

  if (m_Printers.GetNames().empty() && !m_bPrintersLoaded)
    m_Printers.Load();
  m_bPrintersLoaded = true;
  const std::vector<CFX_WideString>& printers = m_Printers.GetNames();
  // Without a printer of its own the job takes the program's (Print Setup's
  // choice, else the system's default).
  if (m_Printer.IsEmpty() && m_pProvider)
    m_pProvider->GetDefaultPrinterName(m_Printer);
  if (m_bShowDialog) {
    PDE_PrintChoice choice;
    choice.printers = printers;
    choice.printer = m_Printer.IsEmpty() ? m_Printers.GetDefaultPrinterName() : m_Printer;
    choice.pageCount = m_pDoc ? pageCount : 0;
    choice.currentPage = currentPage;
    choice.copies = m_Settings.copies;
    if (IPDE_PEDocument* pPEDoc = m_pWrapper ? m_pWrapper->GetDocument() : nullptr)
      pPEDoc->GetFilePath(choice.documentPath, 1, 1);
    choice.selectedCount = static_cast<int>(m_PageList.size());
    if (choice.selectedCount > 0)
      choice.rangeType = 2;
    if (!RunPrintDialog(ParentWidget(), choice))
      return 0;
    m_Printer = choice.printer;
    m_OutputFile = choice.outputFile;
    m_Settings.copies = choice.copies;
    if (m_pDoc && choice.rangeType != 2) {
      m_PageList.clear();
      SetPageRange(choice.rangeType, choice.first, choice.last);
    }
  }
  if (m_OutputFile.IsEmpty() && printers.empty()) {
    ReportError(u"No printer is installed. Add a printer to the system's print settings, "
                u"then print again.");
    return 0;
  }
  if (m_OutputFile.IsEmpty()) {
    m_Printers.SetCurrentPrinterName(m_Printer.IsEmpty() ? m_Printers.GetDefaultPrinterName() : m_Printer);
    m_Printer = m_Printers.GetCurrentPrinterName();
    if (m_Printer.IsEmpty()) {
      ReportError(u"The chosen printer is not installed.");
      return 0;
    }
  } else {
    m_Printers.SetCurrentPrinterName(CFX_WideString());
  }

  // The source, the settings, the printer.
  std::unique_ptr<CPDE_PrinterProcesser> pSource;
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
  if (m_pDoc) {
    CFX_WideString path = m_Name;
    if (IPDE_PEDocument* pPEDoc = m_pWrapper ? m_pWrapper->GetDocument() : nullptr)
      pPEDoc->GetFilePath(path, 1, 1);
    pSource = std::make_unique<CPDE_PrinterProcesser>(m_pDoc, path, m_pProvider);
    m_Settings.batchMode = 0;
    m_Settings.pageCount = pageCount;
    m_Settings.pageRangeType = m_nRangeType == 1 ? 2 : (m_nRangeType == 3 ? 3 : 0);
    m_Settings.ClearEntries();
    for (int page : ResolvePages(pageCount, currentPage))
      m_Settings.NewEntry(page);
    printer.Init(&m_Settings, pSource.get(), &m_Printers, m_pProvider);
    printer.ReadDeviceCaps(&dc, -1);
    printer.LayOut();
    // Each page chooses its paper when the paper follows the pages.
    if (m_Settings.IsPaperSizeByPageActive())
      pSource->ResetPaperTable();
  } else {
    m_Settings.batchMode = 1;
    m_Settings.pageRangeType = 0;
    m_Settings.allFiles.clear();
    int index = 0;
    for (const auto& pFile : m_Loaded)
      m_Settings.allFiles[index++] = PrintFileRecord{pFile->path, CFX_ByteString(), pFile->processor.get()};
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
