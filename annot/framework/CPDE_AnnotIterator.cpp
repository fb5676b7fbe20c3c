/*
 * Works out the keyboard order of one page's annotations once, in the constructor, and then
 * answers first, last, next and previous from the finished vector. The page dictionary's "Tabs"
 * value picks one of three builders, and each applies the type and kind filters before filling
 * m_List. Rows and columns are found by sorting the turned rectangles and cutting the sorted run
 * wherever one strays too far from the group's first member. The structure order starts from the
 * reversed page list and then rearranges only form fields. The list holds plain pointers and is
 * not refreshed, so it reflects the page as it was at construction.
 */
#include "annot/framework/CPDE_AnnotIterator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "annot/framework/annot_utilities.h"
#include "api/CReader_Annot.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"

namespace {

// The annotation rectangle with its (left, top) and (right, bottom) corners
// turned by the page's rotation, the turned values taken as they come.
struct TurnedRect {
  // The corners are not sorted again after turning, so Width() or Height() can be negative. At 90
  // degrees, left 10, top 50, right 30, bottom 20 becomes left 50, top -10, right 20, bottom -30:
  // height 20, width -30.
  float left = 0, right = 0, bottom = 0, top = 0;
  float Width() const { return right - left; }
  float Height() const { return top - bottom; }
};

// Turns a point clockwise about the origin, so (10, 50) at 90 degrees becomes (50, -10). Both
// inputs are copied first because x is overwritten before y is computed. The result is not shifted
// back onto the page, which is enough here since the callers only compare coordinates or subtract
// them.
void Turn(int degrees, float& x, float& y) {
  const float px = x, py = y;
  switch (degrees) {
    case 90: x = py; y = -px; break;
    case 180: x = -px; y = -py; break;
    case 270: x = -py; y = px; break;
    default: break;
  }
}

TurnedRect TurnedOf(CReader_Annot* pAnnot, int degrees) {
  const CFX_FloatRect rect = annot::PageRectOf(pAnnot);
  float lx = rect.left, ty = rect.top, rx = rect.right, by = rect.bottom;
  Turn(degrees, lx, ty);
  Turn(degrees, rx, by);
  TurnedRect out;
  out.left = lx;
  out.top = ty;
  out.right = rx;
  out.bottom = by;
  return out;
}

bool IsPopup(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot && pPDFAnnot->GetSubType() == "Popup";
}

CPDF_Dictionary* DictOf(CReader_Annot* pAnnot) {
  CPDF_Annot* pPDFAnnot = pAnnot ? pAnnot->GetPDFAnnot() : nullptr;
  return pPDFAnnot ? pPDFAnnot->GetAnnotDict() : nullptr;
}

}  // namespace

CPDE_AnnotIterator::CPDE_AnnotIterator(IPDE_PEPage* pPage, const CFX_ByteString& type, const CFX_ByteString& kind)
    : m_pPage(pPage), m_Type(type), m_Kind(kind) {
  CPDF_Page* pPDFPage = m_pPage ? m_pPage->GetPDFPage() : nullptr;
  CPDF_Dictionary* pPageDict = pPDFPage ? pPDFPage->GetFormDict() : nullptr;
  const CFX_ByteString tabs = pPageDict ? pPageDict->GetString("Tabs") : CFX_ByteString();
  m_nOrder = tabs == "R" ? 1 : tabs == "C" ? 2 : 0;
  // Without a page the list stays empty, and the builders, which use m_pPage unchecked, must not
  // run.
  if (!m_pPage)
    return;
  switch (m_nOrder) {
    case 1: BuildRowOrder(); break;
    case 2: BuildColumnOrder(); break;
    default: BuildStructureOrder(); break;
  }
}

// An annotation is rejected only when both filters are set and both mismatch. An empty filter
// never counts as a mismatch, so giving just a type or just a kind lets everything non-null
// through.
bool CPDE_AnnotIterator::Keeps(CReader_Annot* pAnnot) {
  if (!pAnnot)
    return false;
  const bool typeOut = !m_Type.IsEmpty() && m_Type != pAnnot->GetType();
  const bool kindOut = !m_Kind.IsEmpty() && m_Kind != pAnnot->GetKindName();
  return !(typeOut && kindOut);
}

void CPDE_AnnotIterator::BuildStructureOrder() {
  for (CReader_Annot* pAnnot = m_pPage->GetLastAnnotOfType(nullptr); pAnnot;
       pAnnot = m_pPage->GetPrevAnnotOfType(pAnnot, nullptr)) {
    if (Keeps(pAnnot))
      m_List.push_back(pAnnot);
    // Bounds the collected list: on a page with 3 annotations the walk ends as soon as a fourth
    // entry has been added.
    if (m_List.size() > static_cast<size_t>(m_pPage->CountAnnots()))
      break;
  }
  ApplyStructureTree();
}

// Gathers the page's widget dictionaries in tree order, then permutes the matching entries of
// m_List. Each early return leaves the list as BuildStructureOrder made it, from the page's last
// annotation to its first.
void CPDE_AnnotIterator::ApplyStructureTree() {
  IPDE_PEDocument* pDoc = m_pPage->GetDocument();
  CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr;
  CPDF_Dictionary* pRoot = pPDFDoc ? pPDFDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pTreeRoot = pRoot ? pRoot->GetDict("StructTreeRoot") : nullptr;
  if (!pTreeRoot)
    return;
  bool bAnyField = false;
  for (CReader_Annot* pAnnot : m_List) {
    CPDF_Dictionary* pDict = DictOf(pAnnot);
    // The tree can be large, so it is walked only if at least one listed widget carries a
    // "StructParent" key.
    bAnyField = bAnyField || (pDict && pDict->GetString("Subtype") == "Widget" && pDict->KeyExist("StructParent"));
  }
  if (!bAnyField)
    return;
  CPDF_Page* pPDFPage = m_pPage->GetPDFPage();
  CPDF_Dictionary* pPageDict = pPDFPage ? pPDFPage->GetFormDict() : nullptr;
  // Breadth first over the tree. The tree comes from the file: an element
  // reached twice (a "K" loop or a shared kid) is walked once, and the walk
  // stops after a bounded number of elements.
  std::vector<CPDF_Dictionary*> fields;
  std::deque<CPDF_Dictionary*> queue{pTreeRoot};
  std::set<CPDF_Dictionary*> visited{pTreeRoot};
  size_t walked = 0;
  auto enqueue = [&](CPDF_Object* pObject) {
    // Kids may be references, so they are resolved first. Kids that are not dictionaries, such as
    // the integer marked-content ids PDF allows here, are dropped.
    CPDF_Object* pDirect = pObject ? pObject->GetDirect() : nullptr;
    CPDF_Dictionary* pElement = pDirect ? pDirect->AsDictionary() : nullptr;
    if (pElement && visited.insert(pElement).second)
      queue.push_back(pElement);
  };
  while (!queue.empty() && walked < kMaxStructElements) {
    CPDF_Dictionary* pElement = queue.front();
    queue.pop_front();
    ++walked;
    CPDF_Object* pKids = pElement->GetElementValue("K");
    CPDF_Array* pKidArray = pKids ? pKids->AsArray() : nullptr;
    if (pElement->GetString("S") == "Form" && pKidArray) {
      for (DWORD i = 0; i < pKidArray->GetCount(); ++i) {
        CPDF_Dictionary* pRef = pKidArray->GetDict(i);
        if (!pRef || pRef->GetString("Type") != "OBJR")
          continue;
        CPDF_Dictionary* pPg = pRef->GetDict("Pg");
        // A reference that names another page is skipped. One without "Pg" is accepted whatever
        // its page, which does no harm because only dictionaries also found in m_List are used
        // below.
        if (pRef->KeyExist("Pg") && pPg != pPageDict)
          continue;
        CPDF_Dictionary* pObj = pRef->GetDict("Obj");
        if (pObj && pObj->GetString("Subtype") == "Widget")
          fields.push_back(pObj);
      }
    }
    if (!pKids)
      continue;
    if (pKidArray) {
      for (DWORD i = 0; i < pKidArray->GetCount(); ++i)
        enqueue(pKidArray->GetElement(i));
    } else {
      enqueue(pKids);
    }
  }
  // The listed widgets change places among their own positions so that they
  // follow the structure order.
  std::vector<size_t> positions;
  std::vector<size_t> ranks;
  for (size_t i = 0; i < m_List.size(); ++i) {
    // Matching is by dictionary pointer. A widget referenced twice takes the rank of its first
    // appearance, and annotations the tree does not name are left out of both vectors and so keep
    // their place.
    auto it = std::find(fields.begin(), fields.end(), DictOf(m_List[i]));
    if (it == fields.end())
      continue;
    positions.push_back(i);
    ranks.push_back(static_cast<size_t>(it - fields.begin()));
  }
  // Sorts the ranks and mirrors each swap in m_List. With positions {1, 3, 4} and ranks {2, 0, 1},
  // the ranks pass through {0, 2, 1} to {0, 1, 2}, while entries 0 and 2 of the list never move.
  for (size_t a = 0; a < positions.size(); ++a) {
    for (size_t b = a + 1; b < positions.size(); ++b) {
      if (ranks[b] < ranks[a]) {
        std::swap(ranks[a], ranks[b]);
        std::swap(m_List[positions[a]], m_List[positions[b]]);
      }
    }
  }
}

// Works in two stages: bands are collected using the unturned page rectangles, then rows are cut
// and sorted using the rectangles turned by the page's rotation.
void CPDE_AnnotIterator::BuildRowOrder() {
  CPDF_Page* pPDFPage = m_pPage->GetPDFPage();
  const int degrees = pPDFPage ? pPDFPage->GetPageRotation() * 90 : 0;
  std::vector<CReader_Annot*> remaining;
  for (int i = 0; i < m_pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = m_pPage->GetAnnot(i);
    if (Keeps(pAnnot))
      remaining.push_back(pAnnot);
  }
  // From the top: the highest annotation with everything whose vertical
  // centre lies within it.
  std::vector<CReader_Annot*> taken;
  while (!remaining.empty()) {
    auto highest = remaining.end();
    for (auto it = remaining.begin(); it != remaining.end(); ++it) {
      const float top = annot::PageRectOf(*it).top;
      if (top > 0 && (highest == remaining.end() || top > annot::PageRectOf(*highest).top))
        highest = it;
    }
    // Reached when no remaining annotation has a top above 0; such an annotation cannot lead a
    // band, only join one.
    if (highest == remaining.end())
      break;
    const CFX_FloatRect band = annot::PageRectOf(*highest);
    taken.push_back(*highest);
    remaining.erase(highest);
    for (auto it = remaining.begin(); it != remaining.end();) {
      const CFX_FloatRect rect = annot::PageRectOf(*it);
      const float centre = (rect.bottom + rect.top) / 2;
      // For a band from 20 to 50, a rectangle from 30 to 60 has its centre at 45 and joins. A
      // centre exactly on an edge does not.
      if (centre > band.bottom && centre < band.top) {
        taken.push_back(*it);
        it = remaining.erase(it);
      } else {
        ++it;
      }
    }
  }
  taken.erase(std::remove_if(taken.begin(), taken.end(), IsPopup), taken.end());
  // The sort is stable, so annotations with equal tops keep the order in which the bands collected
  // them.
  std::stable_sort(taken.begin(), taken.end(), [&](CReader_Annot* a, CReader_Annot* b) {
    return TurnedOf(a, degrees).top > TurnedOf(b, degrees).top;
  });
  size_t rowStart = 0;
  TurnedRect reference;
  // Runs one step past the end so that the last row is flushed by the same code as the others.
  for (size_t i = 0; i <= taken.size(); ++i) {
    bool newRow = i == taken.size();
    if (!newRow) {
      const TurnedRect rect = TurnedOf(taken[i], degrees);
      if (i == 0) {
        reference = rect;
      } else {
        const float overlap = std::min(rect.top, reference.top) - std::max(rect.bottom, reference.bottom);
        const float smaller = std::min(rect.Height(), reference.Height());
        // Compares with the row's first rectangle, not the previous one, so a row cannot drift
        // downwards. Against a reference of 700 to 680, a rectangle of 690 to 675 overlaps by 10,
        // at least a third of 15, and stays; one of 680 to 660 overlaps by 0 and its top is 20
        // away, so it opens a new row.
        newRow = !(overlap >= smaller / 3 || std::fabs(rect.top - reference.top) <= 5);
        if (newRow)
          reference = rect;
      }
    }
    if (newRow && i > rowStart) {
      std::stable_sort(taken.begin() + static_cast<long>(rowStart), taken.begin() + static_cast<long>(i),
                       [&](CReader_Annot* a, CReader_Annot* b) {
                         return TurnedOf(a, degrees).left < TurnedOf(b, degrees).left;
                       });
      rowStart = i;
    }
  }
  m_List = std::move(taken);
}

// The counterpart of BuildRowOrder with the axes exchanged and no band stage. Popups are dropped
// before sorting, so they cannot influence where a column begins.
void CPDE_AnnotIterator::BuildColumnOrder() {
  CPDF_Page* pPDFPage = m_pPage->GetPDFPage();
  const int degrees = pPDFPage ? pPDFPage->GetPageRotation() * 90 : 0;
  std::vector<CReader_Annot*> list;
  for (int i = 0; i < m_pPage->CountAnnots(); ++i) {
    CReader_Annot* pAnnot = m_pPage->GetAnnot(i);
    if (Keeps(pAnnot) && !IsPopup(pAnnot))
      list.push_back(pAnnot);
  }
  std::stable_sort(list.begin(), list.end(), [&](CReader_Annot* a, CReader_Annot* b) {
    return TurnedOf(a, degrees).left < TurnedOf(b, degrees).left;
  });
  size_t columnStart = 0;
  TurnedRect reference;
  for (size_t i = 0; i <= list.size(); ++i) {
    bool newColumn = i == list.size();
    if (!newColumn) {
      const TurnedRect rect = TurnedOf(list[i], degrees);
      if (i == 0) {
        reference = rect;
      } else {
        const float overlap = std::min(rect.right, reference.right) - std::max(rect.left, reference.left);
        const float smaller = std::min(rect.Width(), reference.Width());
        // Against a reference of 100 to 200, a rectangle of 140 to 220 overlaps by 60, more than
        // half of 80, and stays in the column. Narrow overlaps still pass if the left edges are
        // within 10 units.
        newColumn = !(overlap >= smaller / 2 || std::fabs(rect.left - reference.left) <= 10);
        if (newColumn)
          reference = rect;
      }
    }
    if (newColumn && i > columnStart) {
      std::stable_sort(list.begin() + static_cast<long>(columnStart), list.begin() + static_cast<long>(i),
                       [&](CReader_Annot* a, CReader_Annot* b) {
                         return TurnedOf(a, degrees).top > TurnedOf(b, degrees).top;
                       });
      columnStart = i;
    }
  }
  m_List = std::move(list);
}

CReader_Annot* CPDE_AnnotIterator::GetFirst() { return m_List.empty() ? nullptr : m_List.front(); }

CReader_Annot* CPDE_AnnotIterator::GetLast() { return m_List.empty() ? nullptr : m_List.back(); }

// Null means "before the first". An annotation not in the list gives null even with bWrap set, and
// with wrapping a single entry is its own successor.
CReader_Annot* CPDE_AnnotIterator::GetNext(CReader_Annot* pAnnot, int bWrap) {
  if (!pAnnot)
    return GetFirst();
  auto it = std::find(m_List.begin(), m_List.end(), pAnnot);
  if (it == m_List.end())
    return nullptr;
  if (++it != m_List.end())
    return *it;
  return bWrap ? GetFirst() : nullptr;
}

// Mirrors GetNext: null starts from the last entry, and wrapping leads from the first entry to the
// last.
CReader_Annot* CPDE_AnnotIterator::GetPrev(CReader_Annot* pAnnot, int bWrap) {
  if (!pAnnot)
    return GetLast();
  auto it = std::find(m_List.begin(), m_List.end(), pAnnot);
  if (it == m_List.end())
    return nullptr;
  if (it != m_List.begin())
    return *(it - 1);
  return bWrap ? GetLast() : nullptr;
}
