#pragma once

// The print job. A job prints the document of a view (through its print
// provider), one open document, or a batch of files. Print asks the user
// when the job shows its dialog, then runs the print core with the job's
// settings under the print progress window (the core on a worker thread):
// the sheets go to a CUPS queue or into the chosen PDF file.

#include <memory>
#include <vector>

#include "api/IReader_PrintMgr.h"
#include "print/job/CPDE_PrinterSettings.h"
#include "print/job/CPDE_PrinterInfo.h"

class CPDE_PrinterProcesser;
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
  void SetAutoCenter(int bCenter) override { m_Settings.autoCenter = bCenter; }
  void SetAutoRotate(int bRotate) override { m_Settings.autoRotate = bRotate; }
  void SetGray(int bGray) override { m_Settings.gray = bGray; }
  void SetCollate(int bCollate) override {
    m_Settings.collate = bCollate;
    m_Settings.collateGiven = 1;
  }
  void SetPageOrder(int nOrder) override { m_Settings.pageOrder = nOrder; }
  void SetPrintWhat(int nWhat) override { m_Settings.printWhat = nWhat; }
  void SetPagesPerSheet(int nMode, int nAcross, int nDown) override;
  void SetPaperSizeByPage(int bByPage) override { m_Settings.paperSizeByPage = bByPage; }
  void SetReversePages(int bReverse) override { m_Settings.reversePages = bReverse; }
  // The gap between the cells of several pages per sheet, in inches.
  void SetMargins(float fMargins) override { m_Settings.pageGap = fMargins; }
  void SetPrintAsImage(int bImage) override { m_Settings.printAsImage = bImage; }
  void SetCopies(int nCopies) override {
    m_Settings.copies = nCopies;
    m_Settings.copiesGiven = 1;
  }
  void SetOutputFile(const CFX_WideString& path) override { m_OutputFile = path; }

  // The pages the job prints of a document of that many pages (zero-based,
  // in print order) with the settings as they are.
  std::vector<int> ResolvePages(int nPageCount, int nCurrentPage) const;
  // The job's settings (the print core's record); tests set what the
  // interface has no setter for (booklets, tiles, sheet rotation).
  CPDE_PrinterSettings& GetSettings() { return m_Settings; }
  // The printers the job chooses from (loaded when it prints).
  CPDE_PrinterInfo& GetPrinters() { return m_Printers; }
  // The device mode the job's printer gets: its paper and the settings'
  // copies, collation and colour.
  DEVMODEW MakeDevMode(const CFX_WideString& printer);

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
  CPDE_PrinterSettings m_Settings;
  CPDE_PrinterInfo m_Printers;
  bool m_bPrintersLoaded = false;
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
