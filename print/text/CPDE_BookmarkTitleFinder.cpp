/*
 * Collects the titles of a document's outline, searches them for a text and steps through the
 * hits. LoadBookmarks must run before Find, which searches only the loaded titles and records each
 * hit with its index among them. The cancel flag stops either loop and leaves what was gathered so
 * far.
 */
#include "print/text/CPDE_BookmarkTitleFinder.h"

#include <vector>

#include "engine/doc/CPDF_Bookmark.h"
#include "engine/doc/CPDF_BookmarkTree.h"

namespace {

// Lower-cased when asked, runs of spaces made one and spaces at both ends
// removed.
CFX_WideString Normalize(const CFX_WideString& text, bool bLower) {
  CFX_WideString folded = text;
  if (bLower)
    folded.MakeLower();
  CFX_WideString out;
  bool bSpace = false;
  for (int i = 0; i < folded.GetLength(); ++i) {
    const FX_WCHAR ch = folded.GetAt(i);
    if (ch == u' ') {
      // A space is only remembered here and written before the next other character, so leading
      // and trailing ones vanish: "  Big   Cat " becomes "Big Cat".
      bSpace = !out.IsEmpty();
      continue;
    }
    if (bSpace)
      out += u' ';
    bSpace = false;
    out += ch;
  }
  return out;
}

}  // namespace

IReader_BMTextFind* CPDE_BookmarkTitleFinder::Create(CPDF_Document* pDoc) {
  return pDoc ? new CPDE_BookmarkTitleFinder(pDoc) : nullptr;
}

CPDE_BookmarkTitleFinder::CPDE_BookmarkTitleFinder(CPDF_Document* pDoc) : m_pDoc(pDoc) {}

CPDE_BookmarkTitleFinder::~CPDE_BookmarkTitleFinder() = default;

void CPDE_BookmarkTitleFinder::LoadBookmarks(PDE_BookmarkArray& output, CPDF_BookmarkTree* pTree,
                                             CPDF_Dictionary* pParent) {
  if (!m_pDoc)
    return;
  // The output array is not emptied, so its indexes match the title indexes only if the caller
  // passes it empty.
  m_Visited.clear();
  m_Titles.clear();
  if (!pTree) {
    if (!m_pTree)
      m_pTree = std::make_unique<CPDF_BookmarkTree>(m_pDoc);
    pTree = m_pTree.get();
  }
  // Depth first, each item before its children, without recursion: the
  // stack holds the next item of every open level. An item met before ends
  // the walk of its level, so a looping outline is collected once.
  std::vector<CPDF_Bookmark> stack;
  stack.push_back(pTree->GetFirstChild(CPDF_Bookmark(pParent)));
  while (!stack.empty()) {
    if (m_bCancel)
      return;
    CPDF_Bookmark item = stack.back();
    if (!item || !m_Visited.insert(item.GetDict()).second) {
      stack.pop_back();
      continue;
    }
    output.Add(item.GetDict());
    m_Titles.push_back(item.GetTitle());
    // The sibling replaces the top entry before the child is pushed, so children come first: A
    // with child A1, then B, gives A, A1, B.
    stack.back() = pTree->GetNextSibling(item);
    // At the depth limit an item is still collected, but its children are skipped.
    if (static_cast<int>(stack.size()) < kMaxDepth)
      stack.push_back(pTree->GetFirstChild(item));
  }
}

void CPDE_BookmarkTitleFinder::Find(const CFX_WideString& text, int nOptions) {
  m_HitTitles.clear();
  m_HitIndexes.clear();
  const bool bLower = !(nOptions & kMatchCase);
  const CFX_WideString needle = Normalize(text, bLower);
  if (needle.IsEmpty())
    return;
  for (size_t i = 0; i < m_Titles.size(); ++i) {
    if (m_bCancel)
      return;
    const CFX_WideString title = Normalize(m_Titles[i], bLower);
    const int at = title.Find(needle.c_str());
    if (at < 0)
      continue;
    const int end = at + needle.GetLength();
    if ((nOptions & kWholeWord) && end < title.GetLength() && title.GetAt(end) != u' ')
      continue;
    // Hits keep the title as loaded; the normalized form serves only for matching.
    m_HitTitles.push_back(m_Titles[i]);
    m_HitIndexes.push_back(static_cast<int>(i));
  }
}

void CPDE_BookmarkTitleFinder::NextHit() {
  if (m_HitTitles.empty())
    return;
  // The position may rest one past the last hit. With 3 hits it goes 2, 3, then 0, and PrevHit
  // mirrors this with -1; GetHit returns 0 for both resting places.
  if (m_nCurrentHit >= GetHitCount())
    m_nCurrentHit = -1;
  ++m_nCurrentHit;
}

void CPDE_BookmarkTitleFinder::PrevHit() {
  if (m_HitTitles.empty())
    return;
  if (m_nCurrentHit < 0)
    m_nCurrentHit = GetHitCount();
  --m_nCurrentHit;
}

int CPDE_BookmarkTitleFinder::GetHit(int nIndex, CFX_WideString& title, int& nTitleIndex) {
  if (nIndex < 0 || nIndex >= GetHitCount())
    return 0;
  title = m_HitTitles[static_cast<size_t>(nIndex)];
  nTitleIndex = m_HitIndexes[static_cast<size_t>(nIndex)];
  return 1;
}
