/*
 * Keeps two views of a page's annotations in step: m_List works on the Annots array with all its
 * entries, m_Annots owns an object for those that are annotations. The array may hold more entries
 * than m_Annots, so positions can differ, and the code passes from one to the other by dictionary,
 * not by index. Insert, RemoveAnnot and MoveToFront change both.
 */
#include "app/core/CPE_PageAnnotList.h"

#include <algorithm>

#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

bool IsAnnotationDict(const CPDF_Dictionary* pDict) {
  if (!pDict->KeyExist("Subtype"))
    return false;
  return !pDict->KeyExist("Type") || pDict->GetString("Type") == "Annot";
}

}  // namespace

CPE_PageAnnotList::CPE_PageAnnotList(CPDF_Page* pPage)
    : m_List(pPage ? pPage->GetDocument() : nullptr, pPage ? pPage->GetFormDict() : nullptr) {
  Build();
}

CPE_PageAnnotList::CPE_PageAnnotList(CPDF_Document* pDoc, CPDF_Dictionary* pPageDict)
    : m_List(pDoc, pPageDict) {
  Build();
}

CPE_PageAnnotList::~CPE_PageAnnotList() = default;

void CPE_PageAnnotList::Build() {
  // Every entry of Annots first, then the ones that are no annotations go;
  // the rest keep their order.
  for (int i = 0; i < m_List.Count(); ++i)
    m_Annots.push_back(std::make_unique<CPDF_Annot>(m_List.GetAt(i), m_List.GetDocument()));
  m_Annots.erase(std::remove_if(m_Annots.begin(), m_Annots.end(),
                                [](const std::unique_ptr<CPDF_Annot>& p) { return !IsAnnotationDict(p->GetAnnotDict()); }),
                 m_Annots.end());
}

CPDF_Annot* CPE_PageAnnotList::GetAt(int index) const {
  return index >= 0 && index < Count() ? m_Annots[static_cast<size_t>(index)].get() : nullptr;
}

int CPE_PageAnnotList::IndexOf(const CPDF_Annot* pAnnot) const {
  for (int i = 0; i < Count(); ++i) {
    if (m_Annots[static_cast<size_t>(i)].get() == pAnnot)
      return i;
  }
  return -1;
}

int CPE_PageAnnotList::IndexOfDict(const CPDF_Dictionary* pDict) const {
  for (int i = 0; i < Count(); ++i) {
    if (m_Annots[static_cast<size_t>(i)]->GetAnnotDict() == pDict)
      return i;
  }
  return -1;
}

int CPE_PageAnnotList::Insert(int nPos, std::unique_ptr<CPDF_Annot> pAnnot) {
  CPDF_Dictionary* pDict = pAnnot ? pAnnot->GetAnnotDict() : nullptr;
  // A dictionary is listed at most once. On refusal pAnnot is deleted on return, since it was
  // passed by value.
  if (!pDict || IndexOfDict(pDict) >= 0)
    return -1;
  if (nPos < 0 || nPos > Count())
    nPos = Count();
  if (m_List.GetIndex(pDict) < 0) {
    // Finds the array position through the entry that will follow. With Annots A, x, B and x no
    // annotation, the list is A, B; inserting N at 1 looks up B at 2, so Annots becomes A, x, N,
    // B.
    const int at = nPos < Count() ? m_List.GetIndex(m_Annots[static_cast<size_t>(nPos)]->GetAnnotDict())
                                  : -1;
    if (m_List.Insert(pDict, at) < 0)
      return -1;
  }
  m_Annots.insert(m_Annots.begin() + nPos, std::move(pAnnot));
  return nPos;
}

BOOL CPE_PageAnnotList::RemoveAt(int index) {
  CPDF_Annot* pAnnot = GetAt(index);
  if (!pAnnot)
    return FALSE;
  // The returned owner is dropped at once, which deletes the annotation.
  RemoveAnnot(pAnnot);
  return TRUE;
}

std::unique_ptr<CPDF_Annot> CPE_PageAnnotList::RemoveAnnot(const CPDF_Annot* pAnnot) {
  const int index = IndexOf(pAnnot);
  if (index < 0)
    return nullptr;
  // Held here so that the object is still alive when its dictionary is needed after the erase.
  std::unique_ptr<CPDF_Annot> pTaken = std::move(m_Annots[static_cast<size_t>(index)]);
  m_Annots.erase(m_Annots.begin() + index);
  m_List.Remove(pTaken->GetAnnotDict());
  return pTaken;
}

BOOL CPE_PageAnnotList::MoveToFront(int index) {
  CPDF_Annot* pAnnot = GetAt(index);
  if (!pAnnot || !m_List.MoveTo(pAnnot->GetAnnotDict(), 0))
    return FALSE;
  // Brings the entry to the front and shifts those before it by one: index 2 of A, B, C gives C,
  // A, B. It runs only after the array has been changed, so a failed move leaves the list's order
  // alone.
  std::rotate(m_Annots.begin(), m_Annots.begin() + index, m_Annots.begin() + index + 1);
  return TRUE;
}
