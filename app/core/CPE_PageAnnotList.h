#pragma once

// The annotations of one loaded page, in the order of its "Annots" array:
// one engine annotation object per entry, kept in step with the array.
// Only real annotation dictionaries are listed: an entry needs "Subtype" and,
// when it has "Type", the type "Annot"; other entries stay in "Annots"
// untouched. Every insertion and removal changes the list and "Annots"
// together.

#include <memory>
#include <vector>

#include "engine/core/fx_system.h"
#include "engine/doc/CPDF_AnnotList.h"

class CPDF_Annot;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Page;

class CPE_PageAnnotList {
 public:
  explicit CPE_PageAnnotList(CPDF_Page* pPage);
  CPE_PageAnnotList(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict);
  ~CPE_PageAnnotList();
  CPE_PageAnnotList(const CPE_PageAnnotList&) = delete;
  CPE_PageAnnotList& operator=(const CPE_PageAnnotList&) = delete;

  int Count() const { return static_cast<int>(m_Annots.size()); }
  CPDF_Annot* GetAt(int index) const;
  int IndexOf(const CPDF_Annot* pAnnot) const;
  // The entry whose dictionary is pDict; -1 when none.
  int IndexOfDict(const CPDF_Dictionary* pDict) const;
  CPDF_Dictionary* GetPageDict() const { return m_List.GetPageDict(); }
  CPDF_Document* GetDocument() const { return m_List.GetDocument(); }

  // Inserts an engine annotation (owned from now on) at the position (at the
  // end for a negative position or one past the end). Its dictionary is made
  // indirect, gets "P" and joins "Annots" before the entry that follows it
  // (creating "Annots"; a dictionary already there is not added twice).
  // The index it got; -1 when it could not be added (it is then deleted).
  int Insert(int nPos, std::unique_ptr<CPDF_Annot> pAnnot);
  // Deletes the entry and takes its dictionary out of "Annots".
  BOOL RemoveAt(int index);
  // Takes the entry out without deleting it (handed back to the caller) and
  // its dictionary out of "Annots"; null when it is not listed.
  std::unique_ptr<CPDF_Annot> RemoveAnnot(const CPDF_Annot* pAnnot);
  // Moves the entry to the front of the list and of "Annots".
  BOOL MoveToFront(int index);

 private:
  void Build();

  CPDF_AnnotList m_List;
  std::vector<std::unique_ptr<CPDF_Annot>> m_Annots;
};
