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
  // Frees the job.
  virtual void Release() {}
  // Prints exactly these pages (zero-based indexes).
  virtual void SetPageList(const CFX_ArrayTemplate<int>& pages) { (void)pages; }
  // Shows the print dialog (or prints quietly when set so) and prints.
  // 1 when something was printed.
  virtual int Print() { return 0; }
  // A value of the print settings; nonzero asks for another print.
  virtual int GetPrintOption1() { return 0; }

  // Opens the files of a batch job with their passwords (one per file, in
  // the order of the job's file lists: all files, then selected files).
  virtual int LoadFiles(const std::vector<CFX_ByteString>& passwordsAll,
                        const std::vector<CFX_ByteString>& passwordsSelected) {
    (void)passwordsAll;
    (void)passwordsSelected;
    return 0;
  }
  // Type 0: all pages; 3: one-based pages first to last.
  virtual void SetPageRange(int nType, int nFirst, int nLast) { (void)nType; (void)nFirst; (void)nLast; }
  // 1 shows the print dialog before printing; 0 prints quietly.
  virtual void SetDialogOption(int nOption) { (void)nOption; }
  // Empty: the default printer.
  virtual void SetPrinterName(const CFX_WideString& name) { (void)name; }
  // Mode 0: fit to the paper; 1: actual size; 2: the factor.
  virtual void SetScaling(int nMode, float fFactor) { (void)nMode; (void)fFactor; }
  virtual void SetAutoCenter(int bCenter) { (void)bCenter; }
  virtual void SetAutoRotate(int bRotate) { (void)bRotate; }
  virtual void SetGray(int bGray) { (void)bGray; }
  virtual void SetCollate(int bCollate) { (void)bCollate; }
  virtual void SetPageOrder(int nOrder) { (void)nOrder; }
  virtual void SetPrintWhat(int nWhat) { (void)nWhat; }
  virtual void SetPagesPerSheet(int nMode, int nAcross, int nDown) { (void)nMode; (void)nAcross; (void)nDown; }
  virtual void SetPaperSizeByPage(int bByPage) { (void)bByPage; }
  virtual void SetReversePages(int bReverse) { (void)bReverse; }
  virtual void SetMargins(float fMargins) { (void)fMargins; }
  virtual void SetPrintAsImage(int bImage) { (void)bImage; }
  virtual void SetCopies(int nCopies) { (void)nCopies; }
  // Writes the print to this PDF file in place of a printer.
  virtual void SetOutputFile(const CFX_WideString& path) { (void)path; }
};

// Makes print jobs. The program installs the printing library's factory at
// start-up (tests install their own); without one no job can be made.
class IReader_PrintMgrFactory {
 public:
  virtual ~IReader_PrintMgrFactory() = default;
  virtual IReader_PrintMgr* CreateForView(IReader_PrintProvider* pProvider, IReader_PrintMgr* pParent,
                                          const CFX_WideString& name) = 0;
  virtual IReader_PrintMgr* CreateForFile(const CFX_WideString& path, CPDF_Document* pDoc) = 0;
  virtual IReader_PrintMgr* CreateBatch(const std::vector<CFX_WideString>& allFiles,
                                        const std::vector<CFX_WideString>& selectedFiles, int nFlag) = 0;
};

inline IReader_PrintMgrFactory*& PrintMgrFactorySlot() {
  static IReader_PrintMgrFactory* pFactory = nullptr;
  return pFactory;
}
inline void SetPrintMgrFactory(IReader_PrintMgrFactory* pFactory) { PrintMgrFactorySlot() = pFactory; }

// A job printing the document of a view through its print provider.
inline IReader_PrintMgr* CreatePrintMgrForView(IReader_PrintProvider* pProvider, IReader_PrintMgr* pParent,
                                               const CFX_WideString& name) {
  IReader_PrintMgrFactory* pFactory = PrintMgrFactorySlot();
  return pFactory ? pFactory->CreateForView(pProvider, pParent, name) : nullptr;
}
// A job printing an open engine document; null without a document.
inline IReader_PrintMgr* CreatePrintMgrForFile(const CFX_WideString& path, CPDF_Document* pDoc) {
  IReader_PrintMgrFactory* pFactory = PrintMgrFactorySlot();
  return pFactory ? pFactory->CreateForFile(path, pDoc) : nullptr;
}
// A job printing a list of files: the selected ones when there are any,
// else all of them.
inline IReader_PrintMgr* CreateBatchPrintMgr(const std::vector<CFX_WideString>& allFiles,
                                             const std::vector<CFX_WideString>& selectedFiles, int nFlag) {
  IReader_PrintMgrFactory* pFactory = PrintMgrFactorySlot();
  return pFactory ? pFactory->CreateBatch(allFiles, selectedFiles, nFlag) : nullptr;
}
