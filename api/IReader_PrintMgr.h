#pragma once

// A print job made for a document (IPDE_PEDocument::GetPrinterMgr, or one of
// the three factories below) and released through Release or
// IPDE_PEDocument::ReleaseObject. Every setter stores one setting of the job;
// Print carries it out.

#include <vector>

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Document;
class IReader_PrintProvider;

class IReader_PrintMgr {
 public:
  virtual ~IReader_PrintMgr() = default;
  // Opens the files of a batch job with their passwords (one per file, by
  // position: the selected files' list, then the list of all files).
  virtual int LoadFiles(const std::vector<CFX_ByteString>& passwordsSelected,
                        const std::vector<CFX_ByteString>& passwordsAll) {
    (void)passwordsAll;
    (void)passwordsSelected;
    return 0;
  }
  // Frees the job.
  virtual void Release() {}
  // Nonzero when the user asked for a comment summary: the caller prints
  // the active document again.
  virtual int IsSummaryRequested() { return 0; }
  // Shows the print dialog (or prints quietly when set so) and prints.
  // 1 when something was printed, 0 when nothing was, -1 when the job was
  // refused (no printer, printing not allowed, no document).
  virtual int Print() { return 0; }
  virtual void Reserved5(const CFX_ByteString& value) { (void)value; }
  // Closes the document source.
  virtual void ResetSource() {}
  virtual void SetSilent(int bSilent) { (void)bSilent; }
  // Empty: the default printer.
  virtual void SetPrinterName(const CFX_WideString& name) { (void)name; }
  // The printer the job prints on: the chosen one when installed, else the
  // window's, else the system's default.
  virtual void GetPrinterName(CFX_WideString& name) { name.Empty(); }
  virtual void Reserved10(const CFX_WideString& value) { (void)value; }
  // Nonzero prints without the print dialog.
  virtual void SetQuiet(int bQuiet) { (void)bQuiet; }
  // Type 0 and 4: all pages; 1 and 2: the current page; 3: one-based pages
  // first to last. Types above 4 are ignored.
  virtual void SetPageRange(int nType, int nFirst, int nLast) { (void)nType; (void)nFirst; (void)nLast; }
  // One-based first and last page; 0 for type 3 (see GetPageList).
  virtual void GetPageRange(int& nType, int& nFirst, int& nLast) { nType = nFirst = nLast = 0; }
  // 0 all pages, 1 odd, 2 even.
  virtual void SetSubset(int nSubset) { (void)nSubset; }
  virtual int GetSubset() { return 0; }
  // Zoom mode 0: actual size; 1: fit; 2: shrink large pages; 3: several
  // pages a sheet; 4: the factor; 5: tiles; 6: booklet.
  virtual void SetScaling(int nMode, float fFactor) { (void)nMode; (void)fFactor; }
  virtual void GetScaling(int& nScaleType, float& fFactor) { nScaleType = 0; fFactor = 0; }
  virtual void SetMultiPage(int nValue) { (void)nValue; }
  virtual int GetMultiPage() { return 0; }
  // 0 upright, 1 a quarter turn clockwise, 2 counter-clockwise.
  virtual void Rotate(int nCommand) { (void)nCommand; }
  virtual int GetRotateCommand() { return 0; }
  virtual void SetPrintWhat(int nWhat) { (void)nWhat; }
  virtual void SetPageOrder(int nOrder) { (void)nOrder; }
  virtual void SetPagesPerSheet(int nMode, int nAcross, int nDown) { (void)nMode; (void)nAcross; (void)nDown; }
  virtual void GetFacingCounts(int& nAcross, int& nDown) { nAcross = nDown = 0; }
  virtual void SetCopies(int nCopies) { (void)nCopies; }
  virtual int GetCopies() { return 1; }
  // The gap between the cells of several pages per sheet, in inches.
  virtual void SetMargins(float fMargins) { (void)fMargins; }
  virtual void SetReversePages(int bReverse) { (void)bReverse; }
  virtual int GetReversePages() { return 0; }
  virtual void SetCollate(int bCollate) { (void)bCollate; }
  virtual int GetCollate() { return 0; }
  virtual void SetGray(int bGray) { (void)bGray; }
  virtual int GetGray() { return 0; }
  virtual void SetAutoRotate(int bRotate) { (void)bRotate; }
  virtual int GetAutoRotate() { return 0; }
  virtual void SetAutoCenter(int bCenter) { (void)bCenter; }
  virtual int GetAutoCenter() { return 0; }
  virtual void SetPrintPageBorder(int bBorder) { (void)bBorder; }
  virtual int GetPrintPageBorder() { return 0; }
  virtual void Reserved41(int nValue) { (void)nValue; }
  virtual void SetJobOption(int nValue) { (void)nValue; }
  virtual void SetPrintWhatChoices(int nValue) { (void)nValue; }
  virtual void SetJobName(const CFX_WideString& name) { (void)name; }
  // bDetach nonzero: Print judges the document by its own permissions and
  // not through the provider.
  virtual void SetPrintProvider(IReader_PrintProvider* pProvider, int bDetach) { (void)pProvider; (void)bDetach; }
  // The range type alone; the pages stay.
  virtual void SetPageRangeType(int nType) { (void)nType; }
  virtual int GetPageRangeType() { return 0; }
  // Prints exactly these pages (zero-based indexes).
  virtual void SetPageList(const CFX_ArrayTemplate<int>& pages) { (void)pages; }
  // Appends the one-based numbers of the pages that print.
  virtual void GetPageList(CFX_ArrayTemplate<int>& pages) { (void)pages; }
  virtual void SetPaperSizeByPage(int bByPage) { (void)bByPage; }
  virtual void SetPrintAsImage(int bImage) { (void)bImage; }
  // Appends the names of the installed printers (listed afresh).
  virtual void GetPrinterNames(std::vector<CFX_WideString>& names) { (void)names; }
  // Handed to the print dialog: nonzero prints on its first showing.
  virtual void SetPrintAtOnce(int nValue) { (void)nValue; }
  // Writes the print to this PDF file in place of a printer ("FILE:").
  virtual void SetOutputFile(const CFX_WideString& path) { (void)path; }
};

// Makes print jobs. The program installs the printing library's factory at
// start-up (tests install their own); without one no job can be made.
class IReader_PrintMgrFactory {
 public:
  virtual ~IReader_PrintMgrFactory() = default;
  virtual IReader_PrintMgr* CreateForView(IReader_PrintProvider* pProvider, int bQuiet,
                                          const CFX_WideString& path) = 0;
  virtual IReader_PrintMgr* CreateForDocument(const CFX_WideString& title, CPDF_Document* pDoc, int bQuiet) = 0;
  virtual IReader_PrintMgr* CreateBatch(const std::vector<CFX_WideString>& selectedFiles,
                                        const std::vector<CFX_WideString>& allFiles, int bQuiet) = 0;
};

inline IReader_PrintMgrFactory*& PrintMgrFactorySlot() {
  static IReader_PrintMgrFactory* pFactory = nullptr;
  return pFactory;
}
inline void SetPrintMgrFactory(IReader_PrintMgrFactory* pFactory) { PrintMgrFactorySlot() = pFactory; }

// A job printing the document of a view through its print provider, or
// the file at `path` when one is given. Quiet jobs print without the dialog.
inline IReader_PrintMgr* CreatePrintMgrForView(IReader_PrintProvider* pProvider, int bQuiet,
                                               const CFX_WideString& path) {
  IReader_PrintMgrFactory* pFactory = PrintMgrFactorySlot();
  return pFactory ? pFactory->CreateForView(pProvider, bQuiet, path) : nullptr;
}
// A job printing an open engine document under a title; null without a
// document.
inline IReader_PrintMgr* CreatePrintMgrForDocument(const CFX_WideString& title, CPDF_Document* pDoc, int bQuiet) {
  IReader_PrintMgrFactory* pFactory = PrintMgrFactorySlot();
  return pFactory ? pFactory->CreateForDocument(title, pDoc, bQuiet) : nullptr;
}
// A job printing a list of files: the selected ones when there are any,
// else all of them.
inline IReader_PrintMgr* CreateBatchPrintMgr(const std::vector<CFX_WideString>& selectedFiles,
                                             const std::vector<CFX_WideString>& allFiles, int bQuiet) {
  IReader_PrintMgrFactory* pFactory = PrintMgrFactorySlot();
  return pFactory ? pFactory->CreateBatch(selectedFiles, allFiles, bQuiet) : nullptr;
}
