#pragma once

// The bookmark title search of one document (IReader_BMTextFind) over the
// engine's bookmark tree.

#include <memory>
#include <set>
#include <vector>

#include "api/IReader_BMTextFind.h"

class CPDF_Document;

class CPDE_BookmarkTitleFinder : public IReader_BMTextFind {
 public:
  // Outlines nested deeper than this are not collected further.
  static constexpr int kMaxDepth = 256;

  // The factory the host calls (through SetTextServiceFactories).
  static IReader_BMTextFind* Create(CPDF_Document* pDoc);

  explicit CPDE_BookmarkTitleFinder(CPDF_Document* pDoc);
  ~CPDE_BookmarkTitleFinder() override;

  void LoadBookmarks(PDE_BookmarkArray& output, CPDF_BookmarkTree* pTree, CPDF_Dictionary* pParent) override;
  void Find(const CFX_WideString& text, int nOptions) override;
  void NextHit() override;
  void PrevHit() override;
  int GetHitCount() override { return static_cast<int>(m_HitTitles.size()); }
  int GetHit(int nIndex, CFX_WideString& title, int& nTitleIndex) override;
  int GetCurrentHit() override { return m_nCurrentHit; }
  void SetCancel(int bCancel) override { m_bCancel = bCancel; }

 private:
  CPDF_Document* m_pDoc;
  std::unique_ptr<CPDF_BookmarkTree> m_pTree;
  std::set<const CPDF_Dictionary*> m_Visited;
  std::vector<CFX_WideString> m_Titles;
  std::vector<CFX_WideString> m_HitTitles;
  std::vector<int> m_HitIndexes;
  int m_nCurrentHit = -1;
  int m_bCancel = 0;
};
