/*
 * Finds the paragraphs of a page and caches them per document and page, while keeping two layout
 * entries in the page's dictionary, the paragraph rectangles and the link chains, in step with
 * them. GetPageParas answers from the cache and calls Build on a miss; Build lays down candidate
 * rectangles, hands the text objects out to them, then drops, splits and tightens the results. The
 * dictionary holds no ids, so a rectangle is the only tie between a paragraph and its stored
 * layout. A rectangle must therefore be replaced in the dictionary while its old value is still
 * known, which is what ReplaceParaRect does.
 */
#include "contentedit/paragraphs/CPDE_CE_ParaBuilder.h"

#include <algorithm>
#include <limits>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "contentedit/paragraphs/PageTextLineBuilder.h"
#include "contentedit/paragraphs/para_layout_xml.h"
#include "contentedit/paragraphs/text_line_geometry.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_TextObject.h"

namespace {

// Tolerance, in page units, within which two rectangles count as the same paragraph; it is also
// the least overlap that ParaRectsOverlap accepts.
constexpr float kSame = 0.001f;

CPDF_Page* EnginePage(IPDE_PEPage* pPage) { return pPage ? pPage->GetPDFPage() : nullptr; }

CPDF_Dictionary* PageDict(IPDE_PEPage* pPage) {
  CPDF_Page* pPDFPage = EnginePage(pPage);
  return pPDFPage ? pPDFPage->GetFormDict() : nullptr;
}

// The page's own document stands in when pDoc is null or has no engine document.
CPDF_Document* EngineDoc(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage) {
  if (CPDF_Document* pPDFDoc = pDoc ? pDoc->GetPDFDocument() : nullptr) return pPDFDoc;
  CPDF_Page* pPDFPage = EnginePage(pPage);
  return pPDFPage ? pPDFPage->GetDocument() : nullptr;
}

CFX_FloatRect Box(const CPDF_PageObject* pObj) {
  return CFX_FloatRect(pObj->m_Left, pObj->m_Bottom, pObj->m_Right, pObj->m_Top);
}

// Edges count as inside, so a point on an edge shared by two paragraphs lies in both and the
// caller has to choose.
bool ContainsEdges(const CFX_FloatRect& r, const CFX_PointF& p) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top;
}

// The overlap test of the analyser's second pass.
bool ParaRectsOverlap(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  // The width is negative when the rectangles are apart and 0 when they touch: 0..10 against
  // 10..20 gives 10 - 10 = 0, which is no overlap.
  const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const float h = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
  return w > kSame && h > kSame;
}

bool IsEmptyRect(const CFX_FloatRect& r) { return r.right <= r.left || r.top <= r.bottom; }

// Stored links carry rectangles only and belong to one page, so every member gets that page and
// its index.
CE_ParaLinkGroups FromStored(const ParaLinkList& stored, IPDE_PEPage* pPage) {
  CE_ParaLinkGroups groups;
  const int index = pPage ? pPage->GetPageIndex() : 0;
  for (const ParaLinkGroup& g : stored) {
    CE_ParaLinkGroup group;
    for (const ParaLinkEntry& e : g) group.push_back({pPage, index, e.rect});
    groups.push_back(std::move(group));
  }
  return groups;
}

// A new paragraph of one rectangle and no objects.
CE_ParaInfo RectPara(const CFX_FloatRect& rect, int32_t id) {
  CE_ParaInfo para;
  para.rect = rect;
  para.id = id;
  return para;
}

// The three lists of a paragraph run in parallel: slot k of each describes the same object, so
// they must grow together.
void TakeSlot(const CE_ParaInfo& from, size_t k, CE_ParaInfo& to) {
  to.objects.push_back(from.objects[k]);
  to.positions.push_back(from.positions[k]);
  to.indices.push_back(from.indices[k]);
}

}  // namespace

// Steps through the whole int32 range without signed overflow: the maximum wraps to the minimum.
// -1 means "no paragraph" to the lookups below, so it is skipped and -2 is followed by 0.
int32_t NextParaId(int32_t counter) {
  const int32_t next =
      counter == std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::min() : counter + 1;
  return next == -1 ? 0 : next;
}

CPDE_CE_ParaBuilder::~CPDE_CE_ParaBuilder() {
  while (!m_Cache.empty()) ForgetDocument(m_Cache.begin()->first);
}

int32_t CPDE_CE_ParaBuilder::NewId() {
  m_nIdCounter = NextParaId(m_nIdCounter);
  return m_nIdCounter;
}

// Looks in the cache without building. The cache keeps ownership of the list it returns.
CE_ParaList* CPDE_CE_ParaBuilder::FindPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage) {
  auto doc = m_Cache.find(pDoc);
  if (doc == m_Cache.end()) return nullptr;
  auto page = doc->second->find(pPage);
  return page == doc->second->end() ? nullptr : page->second.get();
}

// A page whose engine page cannot be had gets an empty list, which is cached too and stays until
// the page is forgotten.
void CPDE_CE_ParaBuilder::GetPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int, CE_ParaList** ppOut) {
  if (!ppOut) return;
  *ppOut = FindPageParas(pDoc, pPage);
  if (!*ppOut) Build(pDoc, pPage, ppOut);
}

CE_ParaList* CPDE_CE_ParaBuilder::GetPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage) {
  CE_ParaList* pList = nullptr;
  GetPageParas(pDoc, pPage, 0, &pList);
  return pList;
}

void CPDE_CE_ParaBuilder::GetPageParasTo(const CE_PageParasRequest& request) {
  if (!request.out) return;
  *request.out = nullptr;
  *request.out = GetPageParas(request.document, request.page);
}

// Takes ownership of pList only when the page has no list yet and bCopy is 0. In the other cases
// the caller still owns it, unless it is the cached list itself.
int CPDE_CE_ParaBuilder::SetPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int bMerge, CE_ParaList* pList,
                                      int bCopy) {
  if (!pList) return 1;
  std::unique_ptr<PageMap>& pages = m_Cache[pDoc];
  if (!pages) pages = std::make_unique<PageMap>();
  std::unique_ptr<CE_ParaList>& cached = (*pages)[pPage];
  if (!cached) {
    if (bCopy)
      cached = std::make_unique<CE_ParaList>(*pList);
    else
      cached.reset(pList);
  } else if (bMerge) {
    // Merging appends without comparing, so paragraphs present in both lists appear twice.
    cached->insert(cached->end(), pList->begin(), pList->end());
  } else if (cached.get() != pList) {
    // The contents are replaced inside the existing list object, so list pointers handed out
    // earlier stay valid, while pointers to its paragraphs do not.
    CopyParaList(*pList, *cached);
  }
  return cached ? 1 : 0;
}

// Destroys the list, which ends the life of list and paragraph pointers handed out for this page;
// the next GetPageParas builds it anew.
void CPDE_CE_ParaBuilder::ForgetPage(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage) {
  auto doc = m_Cache.find(pDoc);
  if (!pDoc || doc == m_Cache.end()) return;
  doc->second->erase(pPage);
}

void CPDE_CE_ParaBuilder::ForgetDocument(IPDE_PEDocument* pDoc) {
  auto doc = m_Cache.find(pDoc);
  if (doc != m_Cache.end()) m_Cache.erase(doc);
}

// With bBuild 0 only a list already in the cache is copied. On a return of 0, out is left as it
// was.
int CPDE_CE_ParaBuilder::CopyPageParas(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CE_ParaList& out, int bBuild) {
  CE_ParaList* pList = bBuild ? GetPageParas(pDoc, pPage) : FindPageParas(pDoc, pPage);
  if (!pList) return 0;
  CopyParaList(*pList, out);
  return 1;
}

// A new id is also written back to the caller's para. The rectangle goes into the stored layout
// only when bStoreRect is set and no equal one is there already.
int CPDE_CE_ParaBuilder::AddPara(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CE_ParaInfo& para, int bNewId,
                                 int bStoreRect) {
  CE_ParaList* pList = GetPageParas(pDoc, pPage);
  if (bNewId) para.id = NewId();
  if (pList) pList->push_back(para);
  CPDF_Dictionary* pDict = PageDict(pPage);
  if (!bStoreRect || !pDict) return 1;
  std::vector<CFX_FloatRect> stored;
  ReadParaInfo(pDict, stored);
  for (const CFX_FloatRect& r : stored)
    if (ParaRectsEqual(r, para.rect, kSame)) return 1;
  stored.push_back(para.rect);
  WriteParaInfoOfPage(EngineDoc(pDoc, pPage), pDict, stored);
  return 1;
}

// Takes the paragraph out of the given list and its rectangle out of both stored entries. The list
// is a parameter because Build calls this before its list is in the cache.
int CPDE_CE_ParaBuilder::RemovePara(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int32_t id, CE_ParaList& list) {
  auto it = std::find_if(list.begin(), list.end(), [id](const CE_ParaInfo& p) { return p.id == id; });
  if (it == list.end()) return 0;
  const CFX_FloatRect rect = it->rect;
  if (CPDF_Dictionary* pDict = PageDict(pPage)) {
    CPDF_Document* pPDFDoc = EngineDoc(pDoc, pPage);
    // Written back only when something went: a page without stored layout
    // keeps none.
    std::vector<CFX_FloatRect> stored;
    ReadParaInfo(pDict, stored);
    const size_t before = stored.size();
    stored.erase(std::remove_if(stored.begin(), stored.end(),
                                [&](const CFX_FloatRect& r) { return ParaRectsEqual(r, rect, kSame); }),
                 stored.end());
    if (stored.size() != before) WriteParaInfoOfPage(pPDFDoc, pDict, stored);
    ParaLinkList links;
    ReadParaLinks(pDict, links);
    bool changed = false;
    // Groups are walked from the back so that erasing one does not shift those still to be
    // visited.
    for (size_t g = links.size(); g-- > 0;) {
      ParaLinkGroup& group = links[g];
      auto m = std::find_if(group.begin(), group.end(),
                            [&](const ParaLinkEntry& e) { return ParaRectsEqual(e.rect, rect, kSame); });
      if (m == group.end()) continue;
      group.erase(m);
      changed = true;
      // A chain of one links nothing: a pair that loses a member goes altogether, while a chain of
      // three stays as a pair.
      if (group.size() < 2) links.erase(links.begin() + static_cast<long>(g));
    }
    if (changed) WriteParaLinks(pPDFDoc, pDict, links);
  }
  list.erase(it);
  return 1;
}

int CPDE_CE_ParaBuilder::RemoveParaById(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int32_t id) {
  CE_ParaList* pList = FindPageParas(pDoc, pPage);
  return pList ? RemovePara(pDoc, pPage, id, *pList) : 0;
}

// The stored layout is updated before p is overwritten, since the old rectangle is what finds the
// entries to change.
void CPDE_CE_ParaBuilder::UpdatePara(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, const CE_ParaInfo& para) {
  CE_ParaList* pList = GetPageParas(pDoc, pPage);
  if (!pList) return;
  for (CE_ParaInfo& p : *pList) {
    if (p.id != para.id) continue;
    ReplaceParaRect(pDoc, pPage, p, para);
    p = para;
  }
}

// Among the paragraphs holding the point, the one with the smallest width plus height wins: 30 x
// 15 (45) beats 100 x 20 (120). The pointer given out points into the cached list and lasts only
// until that list changes.
int CPDE_CE_ParaBuilder::HitTestPara(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int, const CFX_PointF& point,
                                     CE_ParaInfo** ppOut) {
  if (ppOut) *ppOut = nullptr;
  CE_ParaList* pList = GetPageParas(pDoc, pPage);
  if (!pList) return 0;
  CE_ParaInfo* pBest = nullptr;
  int64_t best = 0;
  for (CE_ParaInfo& p : *pList) {
    if (!ContainsEdges(p.rect, point)) continue;
    // The sum is cut to a whole number, so 30.9 and 30.2 both count as 30 and the earlier
    // paragraph in the list is kept.
    const auto size = static_cast<int64_t>(static_cast<double>(p.rect.top - p.rect.bottom) +
                                           static_cast<double>(p.rect.right - p.rect.left));
    if (!pBest || size < best) {
      pBest = &p;
      best = size;
    }
  }
  if (!pBest) return 0;
  if (ppOut) *ppOut = pBest;
  return 1;
}

int CPDE_CE_ParaBuilder::HitTestParaTargets(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, int nUnused,
                                            const CFX_PointF& point, std::vector<CE_ParaTarget>& out) {
  // The list first: building it moves stored link members onto the
  // rectangles of the paragraphs found.
  CE_ParaList* pList = GetPageParas(pDoc, pPage);
  CE_ParaLinkGroup chain;
  // A point in a chain yields the paragraphs of all its members, not just the one under the point.
  // Members that match no paragraph add nothing, so the result can be empty even though a chain
  // was hit.
  if (FindLinkGroupAt(pDoc, pPage, point, chain)) {
    if (!pList) return 0;
    for (const CE_ParaLinkItem& member : chain)
      for (const CE_ParaInfo& p : *pList)
        if (ParaRectsEqual(p.rect, member.rect, kSame)) out.push_back({member.page, p, p.rect, p.rect});
  } else {
    CE_ParaInfo* pHit = nullptr;
    if (HitTestPara(pDoc, pPage, nUnused, point, &pHit) && pHit)
      out.push_back({pPage, *pHit, pHit->rect, pHit->rect});
  }
  // out is appended to and not cleared, so the count includes whatever the caller had in it.
  return static_cast<int>(out.size());
}

// These go in first because AssignTextObjects gives an object to the first rectangle that accepts
// it, so stored rectangles win over the analyser's.
void CPDE_CE_ParaBuilder::SeedStoredRects(IPDE_PEDocument*, IPDE_PEPage* pPage, CE_ParaList& list) {
  CPDF_Dictionary* pDict = PageDict(pPage);
  if (!pDict) return;
  std::vector<CFX_FloatRect> stored;
  ReadParaInfo(pDict, stored);
  for (const CFX_FloatRect& r : stored) list.push_back(RectPara(r, NewId()));
}

void CPDE_CE_ParaBuilder::AddAnalyserBlocks(const std::vector<CFX_FloatRect>& blocks, bool bOverlapTest,
                                            CE_ParaList& list) {
  // The count is fixed before the loop, so blocks are tested against the rectangles already in the
  // list but not against each other.
  const size_t present = list.size();
  for (const CFX_FloatRect& r : blocks) {
    bool overlaps = false;
    for (size_t i = 0; bOverlapTest && i < present && !overlaps; ++i) overlaps = ParaRectsOverlap(list[i].rect, r);
    if (!overlaps) list.push_back(RectPara(r, NewId()));
  }
}

void CPDE_CE_ParaBuilder::AssignTextObjects(CPDF_Page* pPage, CE_ParaList& list) {
  if (!pPage) return;
  // Only rectangles present at the start can collect objects; a paragraph made below for a single
  // stray object does not attract later ones.
  const size_t present = list.size();
  // Counts every page object, not just text, because RebindParaObjectsByIndex later looks objects
  // up by their place in the whole page.
  int index = 0;
  for (FX_POSITION pos = pPage->GetFirstObjectPosition(); pos; ++index) {
    // GetNextObject moves pos on, so the object's own position is saved first.
    const FX_POSITION at = pos;
    CPDF_PageObject* pObj = pPage->GetNextObject(pos);
    if (!pObj || pObj->GetType() != PDFPAGE_TEXT) continue;
    bool taken = false;
    for (size_t i = 0; i < present && !taken; ++i) {
      if (!ObjectInRect(pObj, list[i].rect)) continue;
      list[i].objects.push_back(pObj);
      list[i].positions.push_back(at);
      list[i].indices.push_back(index);
      taken = true;
    }
    if (taken) continue;
    CE_ParaInfo own = RectPara(Box(pObj), NewId());
    own.objects.push_back(pObj);
    own.positions.push_back(at);
    own.indices.push_back(index);
    list.push_back(std::move(own));
  }
}

// Looks for lines that hold stacked text and breaks their paragraphs up. The list itself is not
// changed: the indexes of split paragraphs go to removals in ascending order and the pieces, still
// without ids, to added, for the caller to apply.
void CPDE_CE_ParaBuilder::SplitParas(IPDE_PEPage*, CE_ParaList& list, int first, int end, std::vector<int>& removals,
                                     CE_ParaList& added) {
  for (int p = std::max(first, 0); p < end && p < static_cast<int>(list.size()); ++p) {
    const CE_ParaInfo& para = list[static_cast<size_t>(p)];
    const int count = static_cast<int>(para.objects.size());
    // A slot can be null after RebindParaObjectsByIndex; such a paragraph is left whole, since the
    // line helpers work on the objects themselves.
    if (count < 2 || std::find(para.objects.begin(), para.objects.end(), nullptr) != para.objects.end()) continue;
    const PageObjectList& objects = para.objects;
    ObjectIndexList order;
    OrderIndexesByTop(objects, 0, count - 1, order, false);
    std::vector<int> starts;
    SplitIntoLines(objects, order, 0, count - 1, starts);
    TextLineGroups groups;
    int covered = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
      const int from = starts[k];
      // starts holds the first place of each line in order. With starts {0, 3, 7} and 9 objects
      // the lines are 0-2, 3-6 and 7-8.
      const int to = k + 1 < starts.size() ? starts[k + 1] - 1 : count - 1;
      SortIndexRange(objects, order, from, to, 2);
      if (to - from + 1 < 3 || !SplitStackedLine(objects, order, from, to, &groups)) continue;
      if (from - covered >= 2) groups.emplace_back(order.begin() + covered, order.begin() + from);
      covered = to + 1;
    }
    if (groups.empty()) continue;
    removals.push_back(p);
    std::vector<bool> used(static_cast<size_t>(count), false);
    for (const ObjectIndexList& group : groups) {
      CE_ParaInfo piece;
      for (int k : group) {
        TakeSlot(para, static_cast<size_t>(k), piece);
        used[static_cast<size_t>(k)] = true;
      }
      ComputeParaRect(piece, 0);
      added.push_back(std::move(piece));
    }
    // Objects in no group, such as the lines after the last stacked one, stay together under the
    // old rectangle; Build tightens it afterwards.
    CE_ParaInfo rest;
    rest.rect = para.rect;
    for (size_t k = 0; k < used.size(); ++k)
      if (!used[k]) TakeSlot(para, k, rest);
    if (!rest.objects.empty()) added.push_back(std::move(rest));
  }
}

// Runs when the cache has no list for the page. It can also write to the page's dictionary,
// because dropping, splitting and tightening paragraphs carry over to the stored layout.
void CPDE_CE_ParaBuilder::Build(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CE_ParaList** ppOut) {
  auto owned = std::make_unique<CE_ParaList>();
  CE_ParaList& list = *owned;
  CPDF_Page* pPDFPage = EnginePage(pPage);
  if (pPDFPage) {
    SeedStoredRects(pDoc, pPage, list);
    std::unique_ptr<PageTextLineBuilder> analyser;
    std::vector<CFX_FloatRect> blocks;
    CollectLineRects(pPDFPage, analyser, blocks);
    AddAnalyserBlocks(blocks, false, list);
    AddAnalyserBlocks(blocks, true, list);
    AssignTextObjects(pPDFPage, list);
  }
  CE_ParaLinkGroups groups;
  LoadParaLinks(pDoc, pPage, groups, 1);
  // Rectangles that took no text go, unless a chain holds them.
  for (bool dropped = true; dropped && !list.empty();) {
    dropped = false;
    for (const CE_ParaInfo& p : list) {
      if (p.objects.empty() && !IsLinkMemberRect(groups, p.rect)) {
        RemovePara(pDoc, pPage, p.id, list);
        dropped = true;
        break;
      }
    }
  }
  // The list is cached before the splitting because AddPara fetches it through GetPageParas, which
  // would otherwise start another build. The slot is empty here, so SetPageParas takes the pointer
  // over and the reference list stays valid.
  CE_ParaList* pList = owned.release();
  SetPageParas(pDoc, pPage, 0, pList, 0);
  *ppOut = pList;

  std::vector<int> removals;
  CE_ParaList added;
  SplitParas(pPage, list, 0, static_cast<int>(list.size()), removals, added);
  // Going from the highest index down keeps the others right: with {1, 4}, removing 4 first leaves
  // 1 naming the same paragraph.
  for (auto r = removals.rbegin(); r != removals.rend(); ++r)
    RemovePara(pDoc, pPage, list[static_cast<size_t>(*r)].id, list);
  // Each piece gets a new id, but its rectangle is not added to the stored layout.
  for (CE_ParaInfo& piece : added) AddPara(pDoc, pPage, piece, 1, 0);

  for (CE_ParaInfo& p : list) {
    const CE_ParaInfo before = p;
    ComputeParaRect(p, 0);
    if (ParaRectsEqual(p.rect, before.rect, kSame)) continue;
    // The chains are read again because the removals above and earlier rounds of this loop may
    // have rewritten them.
    groups.clear();
    LoadParaLinks(pDoc, pPage, groups, 0);
    // Without objects the computed rectangle is zero; a paragraph held by a chain gets its old one
    // back so that the chain still finds it.
    if (p.objects.empty() && IsLinkMemberRect(groups, before.rect))
      p.rect = before.rect;
    else
      ReplaceParaRect(pDoc, pPage, before, p);
  }

  groups.clear();
  LoadParaLinks(pDoc, pPage, groups, 0);
  // The index moves on only when nothing was erased, since an erase brings the next paragraph into
  // the same place.
  for (size_t i = 0; i < list.size();) {
    CE_ParaInfo& p = list[i];
    const bool member = IsLinkMemberRect(groups, p.rect);
    if (IsEmptyRect(p.rect) || IsParaEmpty(p)) {
      if (!member) {
        RemovePara(pDoc, pPage, p.id, list);
        continue;
      }
      // A chain member whose objects have no extent stays as a bare rectangle without them.
      if (!IsEmptyRect(p.rect)) {
        p.objects.clear();
        p.positions.clear();
        p.indices.clear();
      }
    }
    ++i;
  }
}

// Appends the page's chains to groups. With bValidate, members lying off the page are dropped and
// the shortened chains are written back to the dictionary; groups the caller already had are not
// touched.
void LoadParaLinks(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, CE_ParaLinkGroups& groups, int bValidate) {
  CPDF_Dictionary* pDict = PageDict(pPage);
  if (!pDict) return;
  ParaLinkList stored;
  ReadParaLinks(pDict, stored);
  const size_t first = groups.size();
  for (CE_ParaLinkGroup& g : FromStored(stored, pPage)) groups.push_back(std::move(g));
  if (!bValidate) return;
  CFX_FloatRect box = EnginePage(pPage)->GetPageBBox();
  box.Normalize();
  bool removed = false;
  for (size_t g = groups.size(); g-- > first;) {
    CE_ParaLinkGroup& group = groups[g];
    for (size_t m = group.size(); m-- > 0;) {
      const CFX_FloatRect& r = group[m].rect;
      bool keep;
      // A rectangle with area must share area with the page: on a page 0..200 wide, 200..250 gives
      // 200 - 200 = 0 and goes. An empty one has no area to share, so touching the page is enough.
      if (!IsEmptyRect(r)) {
        keep = std::min(r.right, box.right) - std::max(r.left, box.left) > 0 &&
               std::min(r.top, box.top) - std::max(r.bottom, box.bottom) > 0;
      } else {
        keep = r.right >= box.left && r.left <= box.right && r.bottom <= box.top && r.top >= box.bottom;
      }
      if (keep) continue;
      group.erase(group.begin() + static_cast<long>(m));
      removed = true;
    }
    // Unlike in RemovePara, a chain left with a single member is kept here.
    if (group.empty()) groups.erase(groups.begin() + static_cast<long>(g));
  }
  if (removed)
    WriteParaLinks(EngineDoc(pDoc, pPage), pDict,
                   LinkGroupsToStored(CE_ParaLinkGroups(groups.begin() + static_cast<long>(first), groups.end())));
}

// Only rectangles are carried over; page and index are lost, so the groups passed should all
// belong to the page they are written to.
ParaLinkList LinkGroupsToStored(const CE_ParaLinkGroups& groups) {
  ParaLinkList stored;
  for (const CE_ParaLinkGroup& g : groups) {
    ParaLinkGroup group;
    for (const CE_ParaLinkItem& item : g) {
      ParaLinkEntry e;
      e.rect = item.rect;
      group.push_back(e);
    }
    stored.push_back(std::move(group));
  }
  return stored;
}

// The first chain in stored order with a member under the point wins. Without a hit, out is
// unchanged.
int FindLinkGroupAt(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, const CFX_PointF& point, CE_ParaLinkGroup& out) {
  CE_ParaLinkGroups groups;
  LoadParaLinks(pDoc, pPage, groups, 0);
  for (const CE_ParaLinkGroup& g : groups) {
    for (const CE_ParaLinkItem& m : g) {
      if (!ContainsEdges(m.rect, point)) continue;
      out = g;
      return 1;
    }
  }
  return 0;
}

// Moves every stored rectangle and chain member equal to the old rectangle onto the new one. Each
// entry is written only if something in it changed, so a page without stored layout gains none.
void ReplaceParaRect(IPDE_PEDocument* pDoc, IPDE_PEPage* pPage, const CE_ParaInfo& oldPara,
                     const CE_ParaInfo& newPara) {
  if (ParaRectsEqual(oldPara.rect, newPara.rect, kSame)) return;
  CPDF_Dictionary* pDict = PageDict(pPage);
  if (!pDict) return;
  CPDF_Document* pPDFDoc = EngineDoc(pDoc, pPage);
  std::vector<CFX_FloatRect> stored;
  ReadParaInfo(pDict, stored);
  bool changed = false;
  for (CFX_FloatRect& r : stored) {
    if (!ParaRectsEqual(r, oldPara.rect, kSame)) continue;
    r = newPara.rect;
    changed = true;
  }
  if (changed) WriteParaInfoOfPage(pPDFDoc, pDict, stored);
  ParaLinkList links;
  ReadParaLinks(pDict, links);
  changed = false;
  for (ParaLinkGroup& g : links) {
    for (ParaLinkEntry& e : g) {
      if (!ParaRectsEqual(e.rect, oldPara.rect, kSame)) continue;
      e.rect = newPara.rect;
      changed = true;
    }
  }
  if (changed) WriteParaLinks(pPDFDoc, pDict, links);
}

void LinkGroupsToIdMaps(const std::map<IPDE_PEPage*, CE_ParaList*>& pages, const CE_ParaLinkGroups& groups,
                        std::vector<CE_LinkIdMap>& out) {
  for (const CE_ParaLinkGroup& g : groups) {
    CE_LinkIdMap map;
    for (const CE_ParaLinkItem& m : g) {
      auto it = pages.find(m.page);
      if (it == pages.end() || !it->second) continue;
      // A member that matches no paragraph is filed under -1, and emplace keeps the first entry of
      // a key, so several such members leave only one.
      map.emplace(FindParaIdByRect(*it->second, m.rect), m.rect);
    }
    // A map is added even when empty, so the maps follow the order of the groups.
    out.push_back(std::move(map));
  }
}

int FindLinkedParaRect(const std::vector<CE_LinkIdMap>& maps, int32_t id, CFX_FloatRect* pRect) {
  for (const CE_LinkIdMap& map : maps) {
    auto it = map.find(id);
    if (it == map.end()) continue;
    if (pRect) *pRect = it->second;
    return 1;
  }
  return 0;
}

// The tolerance of 0.5 is far wider than kSame, so near neighbours can both match; the first in
// the list is returned.
int32_t FindParaIdByRect(const CE_ParaList& list, const CFX_FloatRect& rect) {
  for (const CE_ParaInfo& p : list)
    if (ParaRectsEqual(p.rect, rect, 0.5f)) return p.id;
  return -1;
}

int32_t FindParaIdByObject(const CE_ParaList& list, const CPDF_PageObject* pObj) {
  for (const CE_ParaInfo& p : list)
    if (std::find(p.objects.begin(), p.objects.end(), pObj) != p.objects.end()) return p.id;
  return -1;
}

// Two ids of -1 do not match, since neither names a paragraph.
int SameParaId(int32_t a, int32_t b) { return a != -1 && b != -1 && a == b ? 1 : 0; }

void GetParaFromList(const CE_ParaList& list, int32_t id, CE_ParaInfo& out) {
  for (const CE_ParaInfo& p : list) {
    if (p.id != id) continue;
    out = p;
    return;
  }
}

// The whole entry is replaced, its id included, so afterwards it answers to para.id.
void ReplaceParaInList(CE_ParaList& list, const CE_ParaInfo& para, int32_t id) {
  for (CE_ParaInfo& p : list)
    if (p.id == id) p = para;
}

void CopyParaList(const CE_ParaList& source, CE_ParaList& dest) {
  // Assigning a vector from its own range is undefined, hence the early return.
  if (&source == &dest) return;
  dest.assign(source.begin(), source.end());
}

// For when the saved positions still hold in this page but objects or their order may have
// changed: objects and indexes are fetched afresh from them. Slots without a position are left
// alone.
void RebindParaObjectsByPosition(CPDF_Page* pPage, CE_ParaList& list) {
  if (!pPage) return;
  for (CE_ParaInfo& p : list) {
    for (size_t k = 0; k < p.positions.size(); ++k) {
      if (!p.positions[k]) continue;
      p.objects[k] = pPage->GetObjectAt(p.positions[k]);
      p.indices[k] = pPage->GetObjectIndexByPos(p.positions[k]);
    }
  }
}

// For a page whose saved positions no longer hold, as after a new parse: the indexes lead to the
// new objects. This works only while the objects keep their order on the page.
void RebindParaObjectsByIndex(CPDF_Page* pPage, int32_t id, CE_ParaList& list) {
  if (!pPage) return;
  for (CE_ParaInfo& p : list) {
    if (!SameParaId(p.id, id)) continue;
    for (size_t k = 0; k < p.indices.size(); ++k) {
      const FX_POSITION pos = pPage->GetObjectPosByIndex(p.indices[k]);
      CPDF_PageObject* pObj = pos ? pPage->GetObjectAt(pos) : nullptr;
      if (pObj && pObj->GetType() == PDFPAGE_TEXT) {
        p.objects[k] = pObj;
        p.positions[k] = pos;
      } else {
        // The slot is emptied rather than erased so that the three lists stay aligned;
        // ComputeParaRect and IsParaEmpty pass over null objects.
        p.objects[k] = nullptr;
      }
    }
    return;
  }
}

bool IsLinkMemberRect(const CE_ParaLinkGroups& groups, const CFX_FloatRect& rect) {
  for (const CE_ParaLinkGroup& g : groups)
    for (const CE_ParaLinkItem& m : g)
      if (ParaRectsEqual(m.rect, rect, kSame)) return true;
  return false;
}

// True for a paragraph without objects or with none that has extent. An object must be under
// 0.0001 both ways to count as empty: one 0 wide and 10 high still fills the paragraph.
bool IsParaEmpty(const CE_ParaInfo& para) {
  for (const CPDF_PageObject* pObj : para.objects)
    if (pObj && !(pObj->m_Right - pObj->m_Left < 0.0001f && pObj->m_Top - pObj->m_Bottom < 0.0001f)) return false;
  return true;
}

void ComputeParaRect(CE_ParaInfo& para, int bGrow) {
  // Marks whether u holds a real box yet; starting the union from a zero rectangle would stretch
  // it to the page's origin.
  bool any = false;
  CFX_FloatRect u;
  for (const CPDF_PageObject* pObj : para.objects) {
    if (!pObj) continue;
    const CFX_FloatRect b = Box(pObj);
    if (!any) {
      u = b;
      any = true;
    } else {
      u = CFX_FloatRect(std::min(u.left, b.left), std::min(u.bottom, b.bottom), std::max(u.right, b.right),
                        std::max(u.top, b.top));
    }
  }
  // Without a live object the rectangle becomes zero even with bGrow set.
  if (para.objects.empty() || !any) {
    para.rect = CFX_FloatRect();
    return;
  }
  // Growing keeps the old area: an old 10..50 with objects over 20..60 gives 10..60, where a plain
  // recompute gives 20..60.
  if (bGrow)
    u = CFX_FloatRect(std::min(u.left, para.rect.left), std::min(u.bottom, para.rect.bottom),
                      std::max(u.right, para.rect.right), std::max(u.top, para.rect.top));
  para.rect = u;
}
