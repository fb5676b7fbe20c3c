/*
 * Takes a change of page objects back or applies it again, using saved copies and object indexes.
 * Undo and Redo map the kind to one of four operations and a side, so that undoing an insertion
 * and redoing a deletion share the same removal code. Each operation looks the page up again by
 * its index, changes the object list, regenerates the content stream and then repaints. Finish
 * runs after each of them, also when the page was not found.
 */
#include "contentedit/undo/CFX_TCUndoItem.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPropertyBox.h"
#include "contentedit/undo/content_undo_support.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "platform/ui/window_functions.h"

namespace {

// The Properties box's source kind of page objects.
constexpr int kPageObjectSource = 3;

bool IsInsertKind(int k) { return k == 1 || k == 2 || k == 11; }
bool IsDeleteKind(int k) { return k == 3 || k == 13; }
bool IsReorderKind(int k) { return k == 7 || k == 8; }
bool IsChangeKind(int k) { return k == 4 || k == 5 || k == 6 || k == 9 || k == 10 || k == 12 || k == 14 || k == 15; }

// Leaves null entries behind, so no entry still points to a deleted object.
void DeleteObjects(std::vector<CPDF_PageObject*>& objects) {
  for (CPDF_PageObject*& pObj : objects) {
    delete pObj;
    pObj = nullptr;
  }
}

// A failed regeneration (out of memory on a huge page) leaves the old
// stream; the layout and the repaint that follow still run.
void RegenerateKeepingOn(CPDF_Page* pPage) {
  try {
    ce_undo::RegeneratePage(pPage);
  } catch (const std::exception&) {
  }
}

}  // namespace

CFX_TCUndoItem::CFX_TCUndoItem(IPDE_App*, int nKind, const std::vector<int>* pListA, const std::vector<int>* pListB,
                               const std::vector<CPDF_PageObject*>* pCopiesA,
                               const std::vector<CPDF_PageObject*>* pCopiesB, IPDE_PEPage* pPage,
                               IPDE_PEDocument* pDoc)
    : m_nKind(nKind), m_pDoc(pDoc) {
  if (pListA) m_ListA = *pListA;
  if (pListB) m_ListB = *pListB;
  if (pCopiesA) m_CopiesA = *pCopiesA;
  if (pCopiesB) m_CopiesB = *pCopiesB;
  if (pPage) m_nPageIndex = pPage->GetPageIndex();
}

// Deletes only the copies still held here. An object that InsertObjects gave to the page was
// replaced in the list by its clone, so it is not deleted a second time.
CFX_TCUndoItem::~CFX_TCUndoItem() {
  DeleteObjects(m_CopiesA);
  DeleteObjects(m_CopiesB);
}

// A kind outside the four groups changes no object, but Finish still runs.
void CFX_TCUndoItem::Undo() {
  if (IsInsertKind(m_nKind))
    RemoveObjects(false);
  else if (IsDeleteKind(m_nKind))
    InsertObjects(true);
  else if (IsChangeKind(m_nKind))
    RestoreObjectStates(true);
  else if (IsReorderKind(m_nKind))
    ReorderObjects(true);
  Finish();
}

void CFX_TCUndoItem::Redo() {
  if (IsInsertKind(m_nKind))
    InsertObjects(false);
  else if (IsDeleteKind(m_nKind))
    RemoveObjects(true);
  else if (IsChangeKind(m_nKind))
    RestoreObjectStates(false);
  else if (IsReorderKind(m_nKind))
    ReorderObjects(false);
  Finish();
}

void CFX_TCUndoItem::RemoveObjects(bool bSideA) {
  CPDF_Page* pPage = ce_undo::EnginePageAt(m_pDoc, m_nPageIndex);
  if (!pPage) return;
  const std::vector<int>& list = bSideA ? m_ListA : m_ListB;
  std::vector<FX_POSITION> positions(list.size(), nullptr);
  // All positions are looked up before the first removal, because a removal shifts the indexes
  // behind it. With list {2, 3}, taking out object 2 first would leave the old object 3 at index
  // 2, and index 3 would name the wrong one.
  for (size_t i = list.size(); i-- > 0;) positions[i] = pPage->GetObjectPosByIndex(list[i]);
  const int nPage = ce_undo::FindPageIndex(m_pDoc, pPage);
  bool bText = false;
  for (size_t i = positions.size(); i-- > 0;) {
    if (!positions[i]) continue;
    CPDF_PageObject* pObj = pPage->GetObjectAt(positions[i]);
    // The type is read while the object is still on the page. The text page is parsed again only
    // when a text object was among those removed.
    bText = bText || (pObj && pObj->GetType() == PDFPAGE_TEXT);
    pPage->RemoveObject(positions[i]);
  }
  RegenerateKeepingOn(pPage);
  if (bText) ce_undo::ReparseTextPage(m_pDoc, nPage);
  ce_undo::RepaintPage(m_pDoc, nPage);
}

void CFX_TCUndoItem::InsertObjects(bool bSideA) {
  CPDF_Page* pPage = ce_undo::EnginePageAt(m_pDoc, m_nPageIndex);
  if (!pPage) return;
  const std::vector<int>& list = bSideA ? m_ListA : m_ListB;
  std::vector<CPDF_PageObject*>& copies = bSideA ? m_CopiesA : m_CopiesB;
  std::vector<std::pair<int, CPDF_PageObject*>> pairs;
  // Stops at the shorter of the two lists and skips null copies, so an index without an object
  // inserts nothing.
  for (size_t i = 0; i < list.size() && i < copies.size(); ++i) {
    if (!copies[i]) continue;
    CPDF_PageObject* pObj = copies[i];
    // The saved object itself goes to the page and its clone stays here for the next cycle.
    copies[i] = pObj->Clone();
    pairs.emplace_back(list[i], pObj);
  }
  // The indexes are those of the finished list, so the lowest goes in first. For indexes 4 and 2,
  // inserting 4 first would let the later insertion at 2 push that object on to 5.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  bool bText = false;
  for (const auto& [index, pObj] : pairs) {
    bText = bText || pObj->GetType() == PDFPAGE_TEXT;
    FX_POSITION after = index > 0 ? pPage->GetObjectPosByIndex(index - 1) : nullptr;
    pPage->InsertObject(after, pObj);
  }
  RegenerateKeepingOn(pPage);
  if (bText) ce_undo::ReparseTextPage(m_pDoc, m_nPageIndex);
  ce_undo::RepaintPage(m_pDoc, m_nPageIndex);
}

// List A gives the indexes for both sides, since a change in place moves nothing. An entry without
// a saved state or without an object at its index is left as it is.
void CFX_TCUndoItem::RestoreObjectStates(bool bSideA) {
  CPDF_Page* pPage = ce_undo::EnginePageAt(m_pDoc, m_nPageIndex);
  if (!pPage) return;
  bool bText = false;
  for (size_t i = 0; i < m_CopiesA.size() && i < m_ListA.size(); ++i) {
    const CPDF_PageObject* pSaved = bSideA ? m_CopiesA[i] : (i < m_CopiesB.size() ? m_CopiesB[i] : nullptr);
    FX_POSITION pos = pPage->GetObjectPosByIndex(m_ListA[i]);
    if (!pSaved || !pos) continue;
    CPDF_PageObject* pLive = pPage->GetObjectAt(pos);
    // Either type counts, because replacing a text object with another kind changes the page's
    // text too.
    bText = bText || (pLive && pLive->GetType() == PDFPAGE_TEXT) || pSaved->GetType() == PDFPAGE_TEXT;
    // The live object takes the whole saved state and stays the object in
    // the list: selections and paragraphs that hold it keep a live object.
    if (pLive && pLive->CopyFrom(*pSaved)) continue;
    // A saved object of another type stands in the live one's place.
    FX_POSITION before = pos;
    // Steps back to the predecessor while pos is still valid; after the removal there would be
    // nothing to step from.
    pPage->GetPrevObject(before);
    pPage->RemoveObject(pos);
    // A clone goes in, so the saved state stays with the item for later steps.
    pPage->InsertObject(before, pSaved->Clone());
  }
  RegenerateKeepingOn(pPage);
  if (bText) ce_undo::ReparseTextPage(m_pDoc, m_nPageIndex);
  ce_undo::RepaintPage(m_pDoc, m_nPageIndex);
}

void CFX_TCUndoItem::ReorderObjects(bool bToA) {
  if (m_ListA.empty() || m_ListB.empty()) return;
  CPDF_Page* pPage = ce_undo::EnginePageAt(m_pDoc, m_nPageIndex);
  if (!pPage) return;
  // A working copy of where the objects stand now; the loop below adjusts it as it takes objects
  // out.
  std::vector<int> current = bToA ? m_ListB : m_ListA;
  const std::vector<int>& target = bToA ? m_ListA : m_ListB;
  std::vector<FX_POSITION> list;
  for (FX_POSITION pos = pPage->GetFirstObjectPosition(); pos;) {
    list.push_back(pos);
    pPage->GetNextObject(pos);
  }
  std::vector<std::pair<int, FX_POSITION>> pairs;
  for (size_t i = 0; i < current.size() && i < target.size(); ++i) {
    const int d = current[i];
    if (d < 0 || d >= static_cast<int>(list.size())) continue;
    pairs.emplace_back(target[i], list[static_cast<size_t>(d)]);
    list.erase(list.begin() + d);
    // The list is now one shorter, so later indexes above d drop by one. With five objects,
    // current {1, 3} and target {3, 4}, taking 1 turns the 3 into 2, which is where the old object
    // 3 now stands.
    for (size_t j = i + 1; j < current.size(); ++j)
      if (current[j] > d) --current[j];
  }
  // Lowest target first, so that each insertion lands at its final index. In the example the
  // remaining three objects get the old object 1 at index 3, then the old object 3 at index 4.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [t, pos] : pairs) {
    const int at = std::clamp(t, 0, static_cast<int>(list.size()));
    FX_POSITION after = at > 0 ? list[static_cast<size_t>(at - 1)] : nullptr;
    // The move returns the object's position, which goes into the list because a later object may
    // need it as its predecessor.
    FX_POSITION moved = pPage->MoveObjectAfter(pos, after);
    list.insert(list.begin() + at, moved);
  }
  const int nPage = ce_undo::FindPageIndex(m_pDoc, pPage);
  RegenerateKeepingOn(pPage);
  ce_undo::RepaintPage(m_pDoc, nPage);
}

void CFX_TCUndoItem::Finish() {
  IPDE_App* pApp = m_pDoc ? m_pDoc->GetApp() : nullptr;
  // The box is told to select again only while it is visible and already shows page objects, so an
  // undo does not switch it away from another kind.
  if (IPropertyBox* pBox = GetPropertyBox(pApp); pBox && pBox->IsVisible() && pBox->GetCurrentKind() == kPageObjectSource)
    pBox->SelectSource(kPageObjectSource);
  IPDE_DocView* pView = m_pDoc ? m_pDoc->GetActiveDocView() : nullptr;
  if (IPDE_PageView* pPageView = pView ? pView->GetCurrentPageView() : nullptr)
    if (HWND hWnd = pPageView->GetWindowHandle()) platform::SetFocus(hWnd);
  if (m_pDoc) m_pDoc->SetModified();
}
