#pragma once

// "Split Document" (template 1548): splits the listed documents into parts
// of at most N pages, parts whose written size stays under a limit, or
// parts at the top-level bookmarks, named by the output options. OK closes
// the dialog and runs the split under a progress window with Cancel; the
// closing messages report the outcome. Every part is written once through
// the engine's path save (a temporary file renamed into place), so nothing
// half-written is left behind.
//
// The dialog and the naming rule are in CPDE_POSplitDlg.cpp; the three
// routines in split_by_pages.cpp, split_by_size.cpp and
// split_by_bookmarks.cpp; the size split's work files in
// split_work_files.cpp.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/fx_system.h"
#include "organizer/CPDE_PODlg.h"
#include "organizer/FileInfo.h"
#include "organizer/split/SplitOptionInfo.h"

class CPDE_CMDlg_NumberSpinEdit;
class CPDF_Document;
class IReader_UIProgress;
namespace split {
class Progress;
}

// One split point of the bookmark split: a top-level bookmark and the page
// its destination leads to.
struct BMSplitInfoNode {
  CFX_WideString title;
  int nPage = 0;
};

// One page of the size split measured alone: its written size and, for a
// page over the limit, the work file holding it.
struct SplitPageProbe {
  CFX_WideString path;  // empty unless the page is over the limit
  unsigned int nSize = 0;
  int nPage = 0;
};

class CPDE_POSplitDlg : public CPDE_PODlg {
 public:
  enum Mode { kByPages = 0, kBySize = 1, kByBookmarks = 2 };
  // Results of the parts' writers.
  enum Result { kDone = 1, kCancelled = 2, kFileExists = 3, kWriteFailed = 4 };

  explicit CPDE_POSplitDlg(IPDE_App* pApp);
  ~CPDE_POSplitDlg() override;

  // The files to split, in order; the dialog owns them. The active
  // document's entry is made at construction.
  const std::vector<std::unique_ptr<FileInfo>>& GetFiles() const { return m_Files; }
  std::vector<std::unique_ptr<FileInfo>>* GetFileList() { return &m_Files; }
  void AddFile(std::unique_ptr<FileInfo> pFile) { m_Files.push_back(std::move(pFile)); }
  // "Apply to Mutiple...": the Select Files dialog on the file list, which
  // starts with the dialog's document when the list is empty.
  void OnApplyToMultiple();
  SplitOptionInfo& GetOptions() { return m_Options; }
  int GetSplitMode() const { return m_nSplitMode; }
  void SetSplitMode(int nMode) { m_nSplitMode = nMode; }
  CPDE_CMDlg_NumberSpinEdit* GetPagesEdit() const { return m_pPagesEdit.get(); }
  CPDE_CMDlg_NumberSpinEdit* GetSizeEdit() const { return m_pSizeEdit.get(); }
  // The folder chosen on OK when the first file has none ("/" at the end).
  const CFX_WideString& GetFallbackFolder() const { return m_FallbackFolder; }
  void SetFallbackFolder(const CFX_WideString& folder) { m_FallbackFolder = folder; }

  // The full path of one part: in the folder (the fallback folder when
  // empty), by the naming mode: "<base><separator><label><n>.pdf",
  // "<label><n><separator><base>.pdf", or the bookmark title (characters a
  // file name cannot hold become '_'; an empty title names the part as
  // mode 2 would) or "<base> Header.pdf" for the part before the first
  // bookmark. A file name over 200 bytes is cut.
  CFX_WideString BuildSplitFileName(const SplitOptionInfo& options, const CFX_WideString& folder,
                                    const CFX_WideString& baseName, int nPart, const CFX_WideString& title,
                                    int bHeader) const;
  // The name shown in the progress text: the file name, or its start cut
  // to 210 pixels of the dialog's font followed by "...." and the
  // extension.
  CFX_WideString DisplayName(const CFX_WideString& fileName) const;

  // Runs the routine of the split mode on the file list with the options'
  // page count and size limit.
  int RunSplit();
  void SplitByPageCount(int nMaxPages, const SplitOptionInfo& options);
  void SplitByFileSize(double dLimit, const SplitOptionInfo& options);
  void SplitByBookmarks(const SplitOptionInfo& options);

  // The top-level bookmarks whose destinations lead to pages of the
  // document, in page order, then a closing point at the page count.
  static void CollectTopLevelBookmarks(CPDF_Document* pDoc, std::vector<BMSplitInfoNode>* pPoints);

  // Makes the options' output folder and the folders above it.
  void CreateOutputFolder();

  // The size split's work files (split_work_files.cpp). A new private
  // folder in the output folder ("." first, 0700); empty when it cannot be
  // made.
  static CFX_WideString GetSplitTempFolder(const CFX_WideString& folder);
  // Measures every page of [nFirst, nEnd) alone in memory; a page over the
  // limit is written to a work file. kDone, kCancelled or kWriteFailed.
  int WritePageProbeFiles(int nFirst, int nEnd, IPDE_PEDocument* pDoc, IReader_UIProgress* pProgress,
                          unsigned int nLimit);
  // Keeps the probes of the pages over the limit; the list gets 0 and
  // their page indexes. kDone or kCancelled.
  int MarkOversizePages(CFX_ArrayTemplate<int>& oversize, unsigned int nLimit, IReader_UIProgress* pProgress);
  // Deletes the work files this split wrote that are still there, then
  // with bRemove the folder when it is empty.
  void EmptyFolder(const CFX_WideString& folder, int bRemove);
  const std::vector<std::unique_ptr<SplitPageProbe>>& GetProbes() const { return m_Probes; }

  // The parts of the pages [nFirst, nEnd): each the longest run of pages
  // from its first whose written size is within the limit (a single page
  // over it stays alone). A Result.
  int WriteSizedParts(int nFirst, int nEnd, IPDE_PEDocument* pDoc, const SplitOptionInfo& options,
                      IReader_UIProgress* pProgress, int nGuess, const CFX_WideString& baseName,
                      const CFX_WideString& folder, unsigned int nLimit, int nTotal, int* pCounter);
  // The probe's work file becomes the next part. A Result.
  int CopyOversizePage(const SplitOptionInfo& options, const CFX_WideString& baseName, const CFX_WideString& folder,
                       int* pCounter, int nProbe);

  // The written size of the document, as a full save makes it; 0 when it
  // cannot be written.
  static size_t MeasureDocument(CPDF_Document* pDoc);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

 private:
  // The document a listed file is split from: its open document, the
  // dialog's document, an open document of that path, or the file opened
  // now, which is closed again when this goes.
  class Source {
   public:
    Source(CPDE_POSplitDlg* pDialog, const FileInfo& file);
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    IPDE_PEDocument* Doc() const { return m_pDoc; }
    CPDF_Document* PDF() const;

   private:
    IPDE_App* m_pApp;
    IPDE_PEDocument* m_pDoc = nullptr;
    bool m_bOpenedHere = false;
  };
  // The messages that end the page and bookmark splits: stops first, then
  // for one file its outcome (given by the caller), for several the lists
  // and the count.
  struct Outcome {
    bool bCancelled = false;
    bool bWriteFailed = false;
    bool bFileExists = false;
    CFX_WideString failurePath;
    std::vector<CFX_WideString> notOpened;
    std::vector<CFX_WideString> attachments;
    int nDone = 0;
    bool Stopped() const { return bCancelled || bWriteFailed || bFileExists; }
    // Records a writer's result; true when the run goes on.
    bool Take(int nResult, const CFX_WideString& path);
  };
  void ShowStops(const Outcome& outcome);
  // The closing messages of a page or bookmark split. One file: nothing
  // after a stop, else the file not opened, or its attachments and parts,
  // or `notSplit`. Several: the stops, the files not opened, `list` (may be
  // empty), the attachments and the count.
  void ShowOutcome(const Outcome& outcome, int nParts, const CFX_WideString& notSplit, const CFX_WideString& list);
  // The progress of file i of n and the document of the file; false (the
  // file listed as not opened) without one.
  bool StartFile(split::Progress& progress, const CFX_WideString& pattern, int i, const Source& source,
                 Outcome* pOutcome);
  // Writes the pages [nFirst, nFirst + nCount) of the document as the part
  // at the path. A Result.
  int WritePages(IPDE_PEDocument* pDoc, int nFirst, int nCount, const CFX_WideString& path,
                 const SplitOptionInfo& options);
  // "<names> <text>" for one or several names, or nothing for none.
  void ShowNames(const std::vector<CFX_WideString>& names, const CFX_WideString& text, UINT nStyle);
  // A new document of the listed pages; null when the engine fails.
  std::unique_ptr<CPDF_Document> NewPartDocument(IPDE_PEDocument* pDoc, int nFirst, int nCount) const;
  // Writes the part to the path, unless the options keep an existing file.
  int WritePart(CPDF_Document* pPart, const CFX_WideString& path, const SplitOptionInfo& options);
  CFX_WideString Text(UINT nId) const;
  int Show(const CFX_WideString& text, UINT nStyle);
  // The size split's failure message; 1 when one was shown.
  int ShowSplitFailure(int nCode, const CFX_WideString& path);
  void ShowSizeSplitDone(const CFX_WideString& fileName, const std::vector<CFX_WideString>& attachments, int nParts);
  void ShowTooSmallFile(const CFX_WideString& fileName);
  void ShowSizeSplitSummary(const std::vector<CFX_WideString>& tooSmall,
                            const std::vector<CFX_WideString>& attachments, int nDone, int nFiles);
  // The size limit as the user writes numbers ("2,5" in German).
  CFX_WideString LimitText() const;
  // One run's largest fitting page count from the cursor and its
  // document; a Result besides kDone when the search stopped.
  int ChooseRun(IPDE_PEDocument* pDoc, int nCursor, int nRemaining, int nGuess, unsigned int nLimit,
                IReader_UIProgress* pProgress, int* pCount, std::unique_ptr<CPDF_Document>* pPart);
  // The three mode buttons: the mode the Output Options dialog reads, the
  // edit of the mode enabled, and bookmark naming only for the bookmarks.
  void OnModePages();
  void OnModeSize();
  void OnModeBookmarks();
  void OnModeChanged(int nMode);
  // The entry of the dialog's document; null when a page does not load
  // (*pDamaged set) or the document is secured by certificate.
  std::unique_ptr<FileInfo> MakeDocumentEntry(bool* pDamaged) const;
  void OnOutputOptions();

  int m_nSplitMode = kByPages;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pPagesEdit;
  std::unique_ptr<CPDE_CMDlg_NumberSpinEdit> m_pSizeEdit;
  SplitOptionInfo m_Options;
  std::vector<std::unique_ptr<FileInfo>> m_Files;
  CFX_WideString m_FallbackFolder;
  std::vector<std::unique_ptr<SplitPageProbe>> m_Probes;
  // The work folder of the file in hand and the work files written there.
  CFX_WideString m_WorkFolder;
  CFX_WideString m_WorkParent;
  std::vector<CFX_WideString> m_WorkFiles;
  // The sums of the pages' sizes alone (entry p: pages before p) and, for
  // the parts of one file, the sum per byte of the last part: the size
  // split's guesses.
  std::vector<double> m_PageSizeSums;
  double m_dSumPerByte = 1.0;
  // The part being made, named when the run fails.
  CFX_WideString m_CurrentPart;
};
