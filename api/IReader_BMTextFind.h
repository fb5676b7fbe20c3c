#pragma once

// Searching the titles of a document's bookmarks (outline items) with
// match-case and whole-word options and stepping through the hits. The
// document hands out one finder (IPDE_PEDocument::GetBookmarkTitleFinder,
// made through CreateBookmarkTitleFinder) and deletes it with itself.
// Callers collect the bookmarks with LoadBookmarks, then search with Find.

#include "engine/core/CFX_ArrayTemplate.h"
#include "engine/core/CFX_WideString.h"

class CPDF_BookmarkTree;
class CPDF_Dictionary;

using PDE_BookmarkArray = CFX_ArrayTemplate<CPDF_Dictionary*>;

class IReader_BMTextFind {
 public:
  // Search options of Find.
  static constexpr int kMatchCase = 1;
  static constexpr int kWholeWord = 2;

  virtual ~IReader_BMTextFind() = default;
  // Appends the bookmarks under pParent (null: the outline root) to the
  // output in depth-first order, each before its children, and keeps their
  // titles; with a null tree the finder's own tree of the document is used.
  virtual void LoadBookmarks(PDE_BookmarkArray& output, CPDF_BookmarkTree* pTree, CPDF_Dictionary* pParent) {
    (void)output; (void)pTree; (void)pParent;
  }
  // Collects the titles that hold the text (option bits above).
  virtual void Find(const CFX_WideString& text, int nOptions) { (void)text; (void)nOptions; }
  // Steps the current hit; past either end it passes through the index
  // equal to the hit count (forwards) or -1 (backwards).
  virtual void NextHit() {}
  virtual void PrevHit() {}
  virtual int GetHitCount() { return 0; }
  // 1 with the hit's title and its index among the collected bookmarks; 0
  // for an index outside the hits.
  virtual int GetHit(int nIndex, CFX_WideString& title, int& nTitleIndex) { (void)nIndex; (void)title; (void)nTitleIndex; return 0; }
  virtual int GetCurrentHit() { return 0; }
  // Nonzero stops a running collection or search at its next step; the
  // caller resets it to 0 before the next one.
  virtual void SetCancel(int bCancel) { (void)bCancel; }
};
