#pragma once

// The print job. A job prints the document of a view (through its print
// provider), one open document, or a batch of files. Print asks the user
// when the job shows its dialog, then writes the chosen pages as a PDF and
// hands it to the printer, or keeps it as the chosen PDF file.

#include <memory>
#include <vector>

#include "api/IReader_PrintMgr.h"
#include "print/print_output.h"

class CPDF_Parser;
class IReader_DocumentWrapper;
class QWidget;

class CPDE_PrinterMgrImpl : public IReader_PrintMgr {
 public:
  static CPDE_PrinterMgrImpl* CreateForView(IReader_PrintProvider* pProvider, const CFX_WideString& name);
  static CPDE_PrinterMgrImpl* CreateForFile(const CFX_WideString& path, CPDF_Document* pDoc);
  static CPDE_PrinterMgrImpl* CreateBatch(const std::vector<CFX_WideString>& allFiles,
                                          const std::vector<CFX_WideString>& selectedFiles);
  ~CPDE_PrinterMgrImpl() override;

  void Release() override { delete this; }
  void SetPageList(const CFX_ArrayTemplate<int>& pages) override;
  int Print() override;
  int GetPrintOption1() override { return 0; }
  int LoadFiles(const std::vector<CFX_ByteString>& passwordsAll,
                const std::vector<CFX_ByteString>& passwordsSelected) override;
  void SetPageRange(int nType, int nFirst, int nLast) override;
  void SetDialogOption(int nOption) override { m_bShowDialog = nOption != 0; }
  void SetPrinterName(const CFX_WideString& name) override { m_Printer = name; }
  void SetScaling(int nMode, float fFactor) override;
  void SetAutoCenter(int bCenter) override { m_bAutoCenter = bCenter; }
  void SetAutoRotate(int bRotate) override { m_Options.autoRotate = bRotate; }
  void SetGray(int bGray) override { m_Options.gray = bGray; }
  void SetCollate(int bCollate) override { m_Options.collate = bCollate; }
  void SetPageOrder(int nOrder) override { m_nPageOrder = nOrder; }
  void SetPrintWhat(int nWhat) override { m_nPrintWhat = nWhat; }
  void SetPagesPerSheet(int nMode, int nAcross, int nDown) override;
  void SetPaperSizeByPage(int bByPage) override { m_bPaperSizeByPage = bByPage; }
  void SetReversePages(int bReverse) override { m_Options.reverse = bReverse; }
  void SetMargins(float fMargins) override { m_fMargins = fMargins; }
  void SetPrintAsImage(int bImage) override { m_bPrintAsImage = bImage; }
  void SetCopies(int nCopies) override { m_Options.copies = nCopies; }
  void SetOutputFile(const CFX_WideString& path) override { m_OutputFile = path; }

  // The pages the job prints of a document of that many pages (zero-based,
  // in print order) with the settings as they are.
  std::vector<int> ResolvePages(int nPageCount, int nCurrentPage) const;
  const printout::PrinterOptions& GetPrinterOptions() const { return m_Options; }

 private:
  CPDE_PrinterMgrImpl() = default;
  struct LoadedFile;
  void ReportError(const CFX_WideString& text);
  QWidget* ParentWidget() const;

  IReader_PrintProvider* m_pProvider = nullptr;
  IReader_DocumentWrapper* m_pWrapper = nullptr;
  CPDF_Document* m_pDoc = nullptr;
  CFX_WideString m_Name;
  std::vector<CFX_WideString> m_AllFiles;
  std::vector<CFX_WideString> m_SelectedFiles;
  std::vector<std::unique_ptr<LoadedFile>> m_Loaded;

  bool m_bShowDialog = false;
  CFX_WideString m_Printer;
  CFX_WideString m_OutputFile;
  std::vector<int> m_PageList;
  int m_nRangeType = 0;
  int m_nFirst = 0;
  int m_nLast = 0;
  printout::PrinterOptions m_Options;
  int m_nScaleMode = 0;
  float m_fScale = 1.0f;
  int m_bAutoCenter = 1;
  int m_nPageOrder = 0;
  int m_nPrintWhat = 1;
  int m_bPaperSizeByPage = 0;
  float m_fMargins = 0;
  int m_bPrintAsImage = 0;
};

// The factory the program installs (SetPrintMgrFactory).
class CPDE_PrintMgrFactory : public IReader_PrintMgrFactory {
 public:
  IReader_PrintMgr* CreateForView(IReader_PrintProvider* pProvider, IReader_PrintMgr* pParent,
                                  const CFX_WideString& name) override;
  IReader_PrintMgr* CreateForFile(const CFX_WideString& path, CPDF_Document* pDoc) override;
  IReader_PrintMgr* CreateBatch(const std::vector<CFX_WideString>& allFiles,
                                const std::vector<CFX_WideString>& selectedFiles, int nFlag) override;
};
