#include "engine/doc/CPDF_BookmarkTree.h"

#include <set>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"

namespace {

// Most items one level lists, and most ancestors followed for counts.
constexpr size_t kMaxSiblings = 100000;
constexpr int kMaxDepth = 256;

}  // namespace

CPDF_Dictionary* CPDF_BookmarkTree::GetOutlines() const {
  CPDF_Dictionary* pRoot = m_pDocument ? m_pDocument->GetRoot() : nullptr;
  return pRoot ? pRoot->GetDict("Outlines") : nullptr;
}

CPDF_Bookmark CPDF_BookmarkTree::GetFirstChild(const CPDF_Bookmark& parent) const {
  CPDF_Dictionary* pParent = parent.GetDict() ? parent.GetDict() : GetOutlines();
  if (!pParent)
    return CPDF_Bookmark();
  CPDF_Dictionary* pFirst = pParent->GetDict("First");
  // An item is never its own child, nor is the outline root anyone's.
  if (pFirst == pParent || (pFirst && pFirst == GetOutlines()))
    return CPDF_Bookmark();
  return CPDF_Bookmark(pFirst);
}

CPDF_Bookmark CPDF_BookmarkTree::GetNextSibling(const CPDF_Bookmark& bookmark) const {
  CPDF_Dictionary* pDict = bookmark.GetDict();
  if (!pDict)
    return CPDF_Bookmark();
  CPDF_Dictionary* pNext = pDict->GetDict("Next");
  return CPDF_Bookmark(pNext == pDict ? nullptr : pNext);
}

std::vector<CPDF_Bookmark> CPDF_BookmarkTree::GetChildren(const CPDF_Bookmark& parent) const {
  std::vector<CPDF_Bookmark> children;
  std::set<CPDF_Dictionary*> seen;
  if (parent.GetDict())
    seen.insert(parent.GetDict());
  for (CPDF_Bookmark child = GetFirstChild(parent); child && children.size() < kMaxSiblings;
       child = GetNextSibling(child)) {
    if (!seen.insert(child.GetDict()).second)
      break;
    children.push_back(child);
  }
  return children;
}

CPDF_Bookmark CPDF_BookmarkTree::InsertAsLastChild(const CPDF_Bookmark& parent, const CFX_WideString& title) {
  if (!m_pDocument || !m_pDocument->GetRoot())
    return CPDF_Bookmark();
  CPDF_Dictionary* pParent = parent.GetDict();
  if (!pParent) {
    pParent = GetOutlines();
    if (!pParent) {
      pParent = new CPDF_Dictionary;
      pParent->SetAtName("Type", "Outlines");
      m_pDocument->AddIndirectObject(pParent);
      m_pDocument->GetRoot()->SetAt("Outlines", pParent);
    }
  }
  if (!pParent->GetObjNum())
    m_pDocument->AddIndirectObject(pParent);  // a direct dictionary cannot be referred to

  auto* pItem = new CPDF_Dictionary;
  pItem->SetAtString("Title", title);
  m_pDocument->AddIndirectObject(pItem);
  pItem->SetAt("Parent", pParent);

  // The real last child: follow the chain (Last may be stale in damaged files).
  std::vector<CPDF_Bookmark> children = GetChildren(CPDF_Bookmark(parent.GetDict() ? pParent : nullptr));
  CPDF_Dictionary* pLast = children.empty() ? nullptr : children.back().GetDict();
  if (pLast && !pLast->GetObjNum())
    m_pDocument->AddIndirectObject(pLast);
  if (pLast) {
    pLast->SetAt("Next", pItem);
    pItem->SetAt("Prev", pLast);
  } else {
    pParent->SetAt("First", pItem);
  }
  pParent->SetAt("Last", pItem);

  // Counts: the outline root counts every visible item; an open item counts
  // its visible descendants; a closed item counts them negatively.
  std::set<CPDF_Dictionary*> seen;
  CPDF_Dictionary* pNode = pParent;
  for (int depth = 0; pNode && depth < kMaxDepth && seen.insert(pNode).second; ++depth) {
    BOOL bRoot = pNode == GetOutlines();
    int count = pNode->GetInteger("Count");
    if (bRoot || count > 0) {
      pNode->SetAtInteger("Count", count + 1);
    } else {
      // A closed item (or one without a Count) gains a hidden child; its
      // ancestors do not change.
      pNode->SetAtInteger("Count", count - 1);
      break;
    }
    if (bRoot)
      break;
    pNode = pNode->GetDict("Parent");
  }
  return CPDF_Bookmark(pItem);
}
