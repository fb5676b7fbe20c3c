#pragma once

// The print job. A job prints the document of a view (through its print
// provider), one open document, or a batch of files. Print refuses without
// a printer or without the permission to print, then shows the Print dialog
// (which prints under its progress dialog, the print core on a worker
// thread) or prints quietly on the calling thread: the sheets go to a CUPS
// queue or into a PDF file.

#include <functional>
#include <memory>
#include <vector>

#include "api/IReader_PrintMgr.h"
#include "print/job/CPDE_PrinterSettings.h"
#include "print/job/CPDE_PrinterInfo.h"

class CPDE_PrinterDlg;
class CPDE_PrinterProcesser;
class CPDE_QuietPrinter;
class IReader_DocumentWrapper;
class QWidget;

class CPDE_PrinterMgrImpl : public IReader_PrintMgr {
 public:
  // A job for a document window: its document (a file of its printed from
  // disk when a path is given). Quiet jobs print without the dialog.
  static CPDE_PrinterMgrImpl* CreateForView(IReader_PrintProvider* pProvider, const CFX_WideString& path,
                                            int bQuiet = 0);
  // A job for an open engine document under a title (the print manager's
  // CreatePrintMgrForDocument); null without a document. Printing from the
  // command line and scripts: quiet unless the caller asks for the dialog.
  static CPDE_PrinterMgrImpl* CreateForFile(const CFX_WideString& title, CPDF_Document* pDoc, int bQuiet = 1);
  // A batch of files; LoadFiles opens them.
  static CPDE_PrinterMgrImpl* CreateBatch(const std::vector<CFX_WideString>& allFiles,
                                          const std::vector<CFX_WideString>& selectedFiles, int bQuiet = 0);
  ~CPDE_PrinterMgrImpl() override;

  int LoadFiles(const std::vector<CFX_ByteString>& passwordsSelected,
                const std::vector<CFX_ByteString>& passwordsAll) override;
  void Release() override { delete this; }
  int IsSummaryRequested() override { return m_Settings.summarizeComments; }
  int Print() override;
  void ResetSource() override;
  void SetPrinterName(const CFX_WideString& name) override { m_Printers.SetPrinterName(name); }
  void GetPrinterName(CFX_WideString& name) override;
  void SetQuiet(int bQuiet) override { m_bQuiet = bQuiet != 0; }
  void SetPageRange(int nType, int nFirst, int nLast) override;
  void GetPageRange(int& nType, int& nFirst, int& nLast) override;
  void SetSubset(int nSubset) override;
  int GetSubset() override { return m_Settings.subset; }
  void SetScaling(int nMode, float fFactor) override;
  void GetScaling(int& nScaleType, float& fFactor) override;
  void SetMultiPage(int nValue) override { m_Settings.multiplePagesPerSheet = nValue; }
  int GetMultiPage() override { return m_Settings.multiplePagesPerSheet; }
  void Rotate(int nCommand) override;
  int GetRotateCommand() override { return m_Settings.rotateCommand; }
  void SetPrintWhat(int nWhat) override { m_Settings.printWhat = nWhat; }
  void SetPageOrder(int nOrder) override { m_Settings.pageOrder = nOrder; }
  void SetPagesPerSheet(int nMode, int nAcross, int nDown) override;
  void GetFacingCounts(int& nAcross, int& nDown) override {
    nAcross = m_Settings.columns;
    nDown = m_Settings.rows;
  }
  void SetCopies(int nCopies) override {
    m_Settings.copies = nCopies;
    m_Settings.copiesGiven = 1;
  }
  int GetCopies() override { return m_Settings.copies; }
  // The gap between the cells of several pages per sheet, in inches.
  void SetMargins(float fMargins) override { m_Settings.pageGap = fMargins; }
  void SetReversePages(int bReverse) override;
  int GetReversePages() override { return m_Settings.reversePages; }
  void SetCollate(int bCollate) override {
    m_Settings.collate = bCollate;
    m_Settings.collateGiven = 1;
  }
  int GetCollate() override { return m_Settings.collate; }
  void SetGray(int bGray) override { m_Settings.gray = bGray; }
  int GetGray() override { return m_Settings.gray; }
  void SetAutoRotate(int bRotate) override { m_Settings.autoRotate = bRotate; }
  int GetAutoRotate() override { return m_Settings.autoRotate; }
  void SetAutoCenter(int bCenter) override { m_Settings.autoCenter = bCenter; }
  int GetAutoCenter() override { return m_Settings.autoCenter; }
  void SetPrintPageBorder(int bBorder) override { m_Settings.printPageBorder = bBorder; }
  int GetPrintPageBorder() override { return m_Settings.printPageBorder; }
  // Kept as given; printing does not read it.
  void SetJobOption(int nValue) override {
    m_nJobOption = nValue;
    m_bJobOptionGiven = true;
  }
  void SetPrintWhatChoices(int nValue) override { m_Settings.printWhatChoices = nValue; }
  // Kept as given; printing does not read it.
  void SetJobName(const CFX_WideString& name) override { m_JobName = name; }
  void SetPrintProvider(IReader_PrintProvider* pProvider, int bDetach) override {
    m_pProvider = pProvider;
    m_bDetach = bDetach != 0;
  }
  IReader_PrintProvider* GetPrintProvider() const { return m_pProvider; }
  void SetPageRangeType(int nType) override { m_Settings.pageRangeType = nType; }
  int GetPageRangeType() override { return m_Settings.pageRangeType; }
  void SetPageList(const CFX_ArrayTemplate<int>& pages) override;
  void GetPageList(CFX_ArrayTemplate<int>& pages) override;
  void SetPaperSizeByPage(int bByPage) override { m_Settings.paperSizeByPage = bByPage; }
  void SetPrintAsImage(int bImage) override { m_Settings.printAsImage = bImage; }
  void GetPrinterNames(std::vector<CFX_WideString>& names) override;
  void SetPrintAtOnce(int nValue) override { m_nPrintAtOnce = nValue; }
  void SetOutputFile(const CFX_WideString& path) override { m_OutputFile = path; }

  // A new source: an engine document under a title, else the provider's
  // document, else the file at the path. 0 when the file does not open.
  int SetSource(const CFX_WideString& text, CPDF_Document* pDoc, IReader_PrintProvider* pProvider);
  // The device mode the named printer starts from (a private copy).
  void SetPrinterDevMode(const CFX_WideString& printer, const DEVMODEW& mode);

  // What Print does once the job may print: the quiet printer (quiet jobs)
  // or the Print dialog. Without a hook (a test's) the job's own quiet
  // printer or dialog runs.
  using PrintStep = std::function<int(CPDE_PrinterMgrImpl&)>;
  static void SetQuietPrinterHook(PrintStep hook);
  static void SetPrintDialogHook(PrintStep hook);
  int RunQuietPrinter();
  int RunPrintDialog();
  int IsQuiet() const { return m_bQuiet ? 1 : 0; }
  int GetPrintAtOnce() const { return m_nPrintAtOnce; }
  IReader_PrintProvider* GetProvider() const { return m_pProvider; }

  // The job's settings (the print core's record); tests set what the
  // interface has no setter for (booklets, tiles, sheet rotation).
  CPDE_PrinterSettings& GetSettings() { return m_Settings; }
  // The printers the job chooses from (loaded when it prints).
  CPDE_PrinterInfo& GetPrinters() { return m_Printers; }
  CPDE_PrinterProcesser& GetSource() { return *m_pSource; }

 private:
  CPDE_PrinterMgrImpl();
  void ReportError(const CFX_WideString& text);
  QWidget* ParentWidget() const;
  void RefreshPageCount();
  void AppendPages(int nFirst, int nLast, int nMarked);
  int CurrentPageIndex() const;
  // Whether any printer is installed (local and connected, level 1).
  static bool AnyPrinterInstalled();

  // Fields in the order the print manager keeps them; the destructor
  // frees the wrapper and the batch files first, then the rest from the
  // settings back to the job text.
  CFX_WideString m_JobName;
  int m_nPrintAtOnce = 0;
  bool m_bDetach = false;
  CPDE_PrinterInfo m_Printers;
  bool m_bJobOptionGiven = false;
  int m_nJobOption = 0;
  std::unique_ptr<CPDE_PrinterProcesser> m_pSource;
  bool m_bQuiet = false;
  // Made on the first Print that needs them and kept for later Prints.
  std::unique_ptr<CPDE_PrinterDlg> m_pDialog;
  std::unique_ptr<CPDE_QuietPrinter> m_pQuietPrinter;
  CPDE_PrinterSettings m_Settings;
  IReader_PrintProvider* m_pProvider = nullptr;
  IReader_PrintProvider* m_pViewProvider = nullptr;  // the window the job was made for
  IReader_DocumentWrapper* m_pWrapper = nullptr;
  bool m_bSourceLoaded = true;
  int m_nBatch = 0;

  CFX_WideString m_OutputFile;
};

// The factory the program installs (SetPrintMgrFactory).
class CPDE_PrintMgrFactory : public IReader_PrintMgrFactory {
 public:
  IReader_PrintMgr* CreateForView(IReader_PrintProvider* pProvider, int bQuiet, const CFX_WideString& path) override;
  IReader_PrintMgr* CreateForDocument(const CFX_WideString& title, CPDF_Document* pDoc, int bQuiet) override;
  IReader_PrintMgr* CreateBatch(const std::vector<CFX_WideString>& selectedFiles,
                                const std::vector<CFX_WideString>& allFiles, int bQuiet) override;
};
