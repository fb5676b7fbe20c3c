#pragma once

// The page-label service of a document: whether the document's labels are
// worth showing, the caches of label and number texts, the label of a page,
// the page of a label, and the entries of the page-number box.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/CFX_WideString.h"

class CPDF_Document;
class CPDF_PageLabel;
class IPDE_PEDocument;

// Label and number texts built away from the service (by a worker thread)
// and handed to it whole on the UI thread.
struct CPE_PageLabelTables {
  std::unique_ptr<CPDF_PageLabel> pEngineLabels;
  std::vector<CFX_WideString> labels;
  std::vector<CFX_WideString> numbers;
  CPE_PageLabelTables();
  CPE_PageLabelTables(CPE_PageLabelTables&&) noexcept;
  CPE_PageLabelTables& operator=(CPE_PageLabelTables&&) noexcept;
  ~CPE_PageLabelTables();
};

class CPE_PageLabel {
 public:
  // The switch comes from the "CheckLogicalPage" preference.
  CPE_PageLabel(IPDE_PEDocument* pDoc, int bUseLogicalNumbers);
  virtual ~CPE_PageLabel();

  int UseLabels() const;
  CFX_WideString GetLabel(int nPage) const;
  // The first cached page whose text equals the label; -1 when none.
  int FindPage(const CFX_WideString& label) const;
  // Both stop before the next page once bStop answers true; without it they
  // ask the document's active view window. UI thread only.
  void BuildCaches(const std::function<bool()>& bStop = {});
  void SyncCaches(const std::function<bool()>& bStop = {});
  // Whether BuildCaches would read the document's labels (UI thread).
  int WantsLabels() const;
  // Fills private tables for nPages pages: labels when bLabels, numbers
  // always. Touches no service; every engine read holds the engine document's
  // lock, so a worker thread may call it. False when bStop ended it early.
  static bool BuildTables(CPDF_Document* pPDFDoc, int nPages, int bLabels, const std::function<bool()>& bStop,
                          CPE_PageLabelTables* pOut);
  // Counts every change of the caches; tables built from an older version are
  // refused by AdoptTables.
  int GetVersion() const { return m_nVersion; }
  // Takes tables built for version nVersion in place of caches not yet built
  // (UI thread); false when the caches changed since.
  bool AdoptTables(CPE_PageLabelTables&& tables, int nVersion);
  // The page-number box's entries, one per cached page (needs the active
  // view's window).
  void FillPageList(std::vector<CFX_WideString>* pList);
  // The entries for `count` pages of a document of nPages: "3 / 10", after
  // the page's label ("iii (3 / 10)") when labels are given and the page has
  // one. Touches no service (a worker may call it). False when bStop ended
  // it early.
  static bool AppendPageList(const std::vector<CFX_WideString>* pLabels, size_t count, int nPages,
                             const std::function<bool()>& bStop, std::vector<CFX_WideString>* pList);
  // Empties the label cache, checks the labels again and fills it (the
  // document's refresh); answers whether the cache held entries before.
  void Refresh();

  int GetLabelCacheSize() const { return static_cast<int>(m_Labels.size()); }
  int GetNumberCacheSize() const { return static_cast<int>(m_Numbers.size()); }

 private:
  bool StopRequested(const std::function<bool()>& bStop) const;
  void MakeEngineObject();
  CFX_WideString EngineLabel(int nPage) const;
  int LockedPageCount() const;

  std::vector<CFX_WideString> m_Labels;
  std::vector<CFX_WideString> m_Numbers;
  IPDE_PEDocument* m_pDoc;
  std::unique_ptr<CPDF_PageLabel> m_pEngineLabels;
  int m_bUseLogicalNumbers;
  int m_nVersion = 0;
};
