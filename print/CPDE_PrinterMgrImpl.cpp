#include "print/CPDE_PrinterMgrImpl.h"

#include <algorithm>

#include <QDir>
#include <QTemporaryDir>

#include "api/IPDE_PEDocument.h"
#include "api/IReader_PrintProvider.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/win_ui_types.h"
#include "platform/ui/window_functions.h"
#include "print/CPDE_PrintDialog.h"

// A file of a batch job, opened for as long as the job lives.
struct CPDE_PrinterMgrImpl::LoadedFile {
  CFX_WideString path;
  std::unique_ptr<CPDF_Parser> parser;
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
  m_nScaleMode = nMode;
  m_fScale = fFactor;
  // Mode 0 fits each page to the paper; the others keep the page's size.
  m_Options.fitToPage = nMode == 0 ? 1 : 0;
}

void CPDE_PrinterMgrImpl::SetPagesPerSheet(int nMode, int nAcross, int nDown) {
  const int count = nAcross * nDown;
  static const int kSupported[] = {1, 2, 4, 6, 9, 16};
  m_Options.numberUp = 1;
  if (nMode < 0)
    return;
  for (int n : kSupported) {
    if (n == count)
      m_Options.numberUp = n;
  }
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
    pFile->parser = std::make_unique<CPDF_Parser>();
    if (i < passwords.size())
      pFile->parser->SetPassword(passwords[i].c_str());
    if (pFile->parser->StartParse(files[i].UTF8Encode().c_str()) != PDFPARSE_ERROR_SUCCESS)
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

int CPDE_PrinterMgrImpl::Print() {
  // The documents and their pages.
  std::vector<printout::PrintPart> parts;
  int pageCount = 0;
  int currentPage = 0;
  if (m_pDoc) {
    pageCount = m_pDoc->GetPageCount();
    currentPage = m_pProvider ? m_pProvider->GetCurrentPageIndex() : 0;
  } else {
    for (const auto& pFile : m_Loaded)
      pageCount += pFile->parser->GetDocument() ? pFile->parser->GetDocument()->GetPageCount() : 0;
  }
  if (pageCount <= 0)
    return 0;

  const std::vector<CFX_WideString> printers = printout::ListPrinters();
  // Without a printer of its own the job takes the program's (Print Setup's
  // choice, else the system's default).
  if (m_Printer.IsEmpty() && m_pProvider)
    m_pProvider->GetDefaultPrinterName(m_Printer);
  if (m_bShowDialog) {
    PDE_PrintChoice choice;
    choice.printers = printers;
    choice.printer = m_Printer.IsEmpty() ? printout::DefaultPrinter() : m_Printer;
    choice.pageCount = m_pDoc ? pageCount : 0;
    choice.currentPage = currentPage;
    choice.copies = m_Options.copies;
    if (IPDE_PEDocument* pPEDoc = m_pWrapper ? m_pWrapper->GetDocument() : nullptr)
      pPEDoc->GetFilePath(choice.documentPath, 1, 1);
    choice.selectedCount = static_cast<int>(m_PageList.size());
    if (choice.selectedCount > 0)
      choice.rangeType = 2;
    if (!RunPrintDialog(ParentWidget(), choice))
      return 0;
    m_Printer = choice.printer;
    m_OutputFile = choice.outputFile;
    m_Options.copies = choice.copies;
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

  if (m_pDoc) {
    parts.push_back({m_pDoc, ResolvePages(pageCount, currentPage)});
  } else {
    for (const auto& pFile : m_Loaded) {
      CPDF_Document* pDoc = pFile->parser->GetDocument();
      std::vector<int> pages;
      for (int i = 0; pDoc && i < pDoc->GetPageCount(); ++i)
        pages.push_back(i);
      parts.push_back({pDoc, pages});
    }
  }

  if (m_pProvider)
    m_pProvider->OnBeginPrint();
  int result = 0;
  if (!m_OutputFile.IsEmpty()) {
    // A PDF file keeps the pages in the order they would come out.
    if (m_Options.reverse) {
      std::reverse(parts.begin(), parts.end());
      for (auto& part : parts)
        std::reverse(part.pages.begin(), part.pages.end());
    }
    result = printout::WritePrintFile(parts, m_OutputFile);
    if (!result)
      ReportError(CFX_WideString(u"The print could not be written to ") + m_OutputFile + u".");
  } else {
    QTemporaryDir dir;
    const CFX_WideString file =
        platform::FromQString(QDir(dir.path()).filePath(QStringLiteral("print.pdf")));
    CFX_WideString error;
    if (!dir.isValid() || !printout::WritePrintFile(parts, file)) {
      ReportError(u"The pages to print could not be prepared.");
    } else if (!printout::SendToPrinter(m_Printer, m_Options, file, &error)) {
      ReportError(CFX_WideString(u"The printer did not take the job: ") + error);
    } else {
      result = 1;
    }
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
