/*
 * Arranges page objects into text lines by their bounding boxes, and tests objects against a
 * rectangle, the page and their clip. GroupTextLines drives the line work: OrderIndexesByTop fills
 * the index list, SplitIntoLines cuts it where StartsNewLine reports a break, SortIndexRange puts
 * each line in left order, and SplitStackedLine may divide a line further. The cut relies on top
 * order, so sorting by left has to wait until the line limits are known. CollectLineRects takes a
 * separate route and leaves the grouping to PageTextLineBuilder.
 */
#include "contentedit/paragraphs/text_line_geometry.h"

#include <algorithm>
#include <cmath>

#include "api/IPDE_PEPage.h"
#include "contentedit/paragraphs/PageTextLineBuilder.h"
#include "contentedit/paragraphs/content_font_naming.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_PageObject.h"
#include "engine/pdf/CPDF_TextObject.h"

namespace {

CFX_FloatRect Box(const CPDF_PageObject* pObj) {
  return CFX_FloatRect(pObj->m_Left, pObj->m_Bottom, pObj->m_Right, pObj->m_Top);
}

CFX_FloatRect Ordered(CFX_FloatRect r) {
  r.Normalize();
  return r;
}

// The overlap of two rectangles (each put in order first); the zero
// rectangle when they do not meet.
CFX_FloatRect Intersect(const CFX_FloatRect& a0, const CFX_FloatRect& b0) {
  const CFX_FloatRect a = Ordered(a0), b = Ordered(b0);
  CFX_FloatRect r(std::max(a.left, b.left), std::max(a.bottom, b.bottom), std::min(a.right, b.right),
                  std::min(a.top, b.top));
  // Rectangles that only touch give a result without width or height, not the zero rectangle, so
  // callers must test for area.
  if (r.right < r.left || r.top < r.bottom) return CFX_FloatRect();
  return r;
}

bool IsEmptyArea(const CFX_FloatRect& r) {
  return r.right <= r.left || r.top <= r.bottom;
}

bool Contains(const CFX_FloatRect& r, float x, float y) {
  return x >= r.left && x <= r.right && y >= r.bottom && y <= r.top;
}

}  // namespace

void OrderIndexesByTop(const PageObjectList& objects, int first, int last, ObjectIndexList& indexes, bool bSkip) {
  for (int i = std::max(first, 0); i <= last && i < static_cast<int>(objects.size()); ++i) {
    const CPDF_PageObject* pObj = objects[i];
    if (!pObj) continue;
    if (bSkip && pObj->GetType() == PDFPAGE_TEXT && TextIsAllSpaces(static_cast<const CPDF_TextObject*>(pObj))) continue;
    int at = 0;
    // Searching from the end finds the last entry at least as high, and the new one goes right
    // after it. With tops 10, 8, 8 a new 8 goes last, a 9 goes second and a 12 goes first. Entries
    // already in the list must be in this order.
    for (int j = static_cast<int>(indexes.size()) - 1; j >= 0; --j) {
      if (objects[indexes[j]]->m_Top >= pObj->m_Top) {
        at = j + 1;
        break;
      }
    }
    indexes.insert(indexes.begin() + at, i);
  }
}

// Here from and to are positions in indexes, both included, not object numbers. The exchanges can
// jump over equal keys, so objects with the same top or left may change their relative order.
void SortIndexRange(const PageObjectList& objects, ObjectIndexList& indexes, int from, int to, int mode) {
  to = std::min(to, static_cast<int>(indexes.size()) - 1);
  auto better = [&](int q, int p) {
    const CPDF_PageObject* a = objects[indexes[q]];
    const CPDF_PageObject* b = objects[indexes[p]];
    return mode == 1 ? a->m_Top > b->m_Top : a->m_Left < b->m_Left;
  };
  for (int p = std::max(from, 0); p < to; ++p)
    for (int q = p + 1; q <= to; ++q)
      if (better(q, p)) std::swap(indexes[p], indexes[q]);
}

int StartsNewLine(const CFX_FloatRect& lineRect, const CFX_FloatRect& objectRect) {
  const CFX_FloatRect& R = lineRect;
  const CFX_FloatRect& O = objectRect;
  const bool thin = O.top - O.bottom < 1 || O.right - O.left < 1;
  const CFX_FloatRect& wider = (R.right - R.left) >= (O.right - O.left) ? R : O;
  // Both boxes take the horizontal extent of the wider one, so only height decides and a gap
  // between words does not break a line. The half unit added to each makes slightly offset boxes
  // meet.
  CFX_FloatRect r(wider.left, R.bottom - 0.5f, wider.right, R.top);
  CFX_FloatRect o(wider.left, O.bottom, wider.right, O.top + 0.5f);
  const float c = (wider.left + wider.right) / 2;
  if (!thin) {
    // One centre inside the other band is enough. For a line from 100 to 110, an object from 96 to
    // 104 has its centre at 100.25, above 99.5, and stays; one from 92 to 100 has it at 96.25 and
    // begins a new line.
    const bool same = Contains(r, c, (o.bottom + o.top) / 2) || Contains(o, c, (r.bottom + r.top) / 2);
    return same ? 0 : 1;
  }
  // Two flat boxes at one height would only touch in the overlap test below and so be parted; they
  // are joined here.
  if (R.top - R.bottom < 0.001f && O.top - O.bottom < 0.001f && R.top - O.bottom < 0.001f) return 0;
  // With the half unit above, a thin object reaches 1.5 up: a rule from 98.5 to 99 still meets a
  // line whose bottom is 100.
  o.top += 1;
  const CFX_FloatRect meet = Intersect(o, r);
  return meet.right <= meet.left || meet.top <= meet.bottom ? 1 : 0;
}

void SplitIntoLines(const PageObjectList& objects, const ObjectIndexList& indexes, int from, int to,
                    std::vector<int>& lineStarts) {
  to = std::min(to, static_cast<int>(indexes.size()) - 1);
  if (from < 0 || from > to) return;
  CFX_FloatRect line = Box(objects[indexes[from]]);
  lineStarts.push_back(from);
  for (int i = from; i <= to; ++i) {
    const CFX_FloatRect box = Box(objects[indexes[i]]);
    if (StartsNewLine(line, box)) {
      line = box;
      lineStarts.push_back(i);
    }
    // Only the height grows, so later objects are compared with the whole band so far; left and
    // right remain those of the line's first object.
    line.bottom = std::min(line.bottom, box.bottom);
    line.top = std::max(line.top, box.top);
  }
}

int SplitStackedLine(const PageObjectList& objects, ObjectIndexList& indexes, int from, int to,
                     TextLineGroups* pGroups) {
  to = std::min(to, static_cast<int>(indexes.size()) - 1);
  if (from < 0 || to - from < 2) return 0;
  const CFX_FloatRect head = Box(objects[indexes[from]]);
  const float H = head.top - head.bottom;
  bool stacked = false;
  for (int p = from + 1; p < to && !stacked; ++p) {
    const CFX_FloatRect a = Box(objects[indexes[p]]), b = Box(objects[indexes[p + 1]]);
    const float ha = a.top - a.bottom, hb = b.top - b.bottom;
    const bool apart = b.top < a.bottom || a.top < b.bottom;
    // Two neighbours count as stacked when they are clear of each other vertically and fit
    // together beside the first object: heights 12 and 12 fit a first object 30 high, 16 and 16 do
    // not.
    stacked = apart && a.right - a.left > 0 && ha > 0 && b.right - b.left > 0 && hb > 0 && ha + hb <= H;
  }
  if (!stacked) return 0;
  // The first object keeps its position; the rest need top order again before they can be cut into
  // sub-lines.
  SortIndexRange(objects, indexes, from + 1, to, 1);
  std::vector<int> starts;
  SplitIntoLines(objects, indexes, from + 1, to, starts);
  if (starts.size() < 2) return 0;
  for (size_t k = 0; k < starts.size(); ++k) {
    const int end = k + 1 < starts.size() ? starts[k + 1] - 1 : to;
    SortIndexRange(objects, indexes, starts[k], end, 2);
    if (!pGroups) continue;
    ObjectIndexList group;
    if (k == 0) group.push_back(indexes[from]);
    group.insert(group.end(), indexes.begin() + starts[k], indexes.begin() + end + 1);
    pGroups->push_back(std::move(group));
  }
  return 1;
}

void GroupTextLines(const PageObjectList& objects, int first, int last, ObjectIndexList& indexes, bool bSplitStacked,
                    bool bSkip, TextLineGroups* pGroups) {
  OrderIndexesByTop(objects, first, last, indexes, bSkip);
  if (indexes.empty()) return;
  const int to = std::max(static_cast<int>(indexes.size()) - 1, first);
  std::vector<int> starts;
  SplitIntoLines(objects, indexes, first, to, starts);
  for (size_t k = 0; k < starts.size(); ++k) {
    const int end = k + 1 < starts.size() ? starts[k + 1] - 1 : std::min(to, static_cast<int>(indexes.size()) - 1);
    // SplitStackedLine takes the object at the start position as the tall one, so the line must be
    // in left order before that call.
    SortIndexRange(objects, indexes, starts[k], end, 2);
    int split = 0;
    if (bSplitStacked && end - starts[k] + 1 >= 3) split = SplitStackedLine(objects, indexes, starts[k], end, pGroups);
    // A split line has already added its own groups, and adding it again would list its objects
    // twice.
    if (pGroups && !split) pGroups->emplace_back(indexes.begin() + starts[k], indexes.begin() + end + 1);
  }
}

// For a box at least 1 unit in both directions, the overlap must cross a whole unit horizontally
// and exceed a third of the box's height. An overlap from 10.2 to 10.9 fails the first test, and a
// box 12 high needs more than 4 inside.
int ObjectInRect(const CPDF_PageObject* pObj, const CFX_FloatRect& rect) {
  if (!pObj) return 0;
  const CFX_FloatRect B = Box(pObj);
  const float w = B.right - B.left, h = B.top - B.bottom;
  const bool thin = h < 1 || w < 1;
  const CFX_FloatRect I = Intersect(rect, B);
  if (thin) {
    // A thin box counts with any overlap that has area; one under 0.01 may have none, so its
    // centre is tested instead.
    if (I.right != I.left && I.top != I.bottom) return 1;
    return (w < 0.01f || h < 0.01f) && Contains(Ordered(rect), (B.left + B.right) / 2, (B.bottom + B.top) / 2) ? 1 : 0;
  }
  // (Compared by whole units; std::trunc keeps boxes beyond the integer range
  // defined.)
  if (std::trunc(I.left) == std::trunc(I.right)) return 0;
  return I.top - I.bottom > h / 3 ? 1 : 0;
}

int IsObjectHiddenOnPage(IPDE_PEPage* pPage, const CPDF_PageObject* pObj, CFX_FloatRect* pVisible) {
  CPDF_Page* pPDFPage = pPage ? pPage->GetPDFPage() : nullptr;
  if (!pPDFPage || !pObj) return 0;
  const CFX_FloatRect B = Box(pObj);
  // Put in order here because the edge comparisons below read P directly.
  const CFX_FloatRect P = Ordered(pPDFPage->GetPageBBox());
  if (IsEmptyArea(Intersect(P, B))) {
    // An object with area that misses the page is hidden. One without area never overlaps with
    // area, so it is hidden at this point only if it passes a page edge.
    if (B.right - B.left > 0 && B.top - B.bottom > 0) return 1;
    if (B.bottom < P.bottom || B.top > P.top || B.left < P.left || B.right > P.right) return 1;
  }
  if (pObj->m_ClipPath.NotNull()) {
    CFX_FloatRect C = Intersect(pObj->m_ClipPath.GetClipBox(), P);
    if (IsEmptyArea(C)) return 1;
    C = Intersect(C, B);
    // The caller's rectangle is written only when the clip itself has area on the page; on the
    // other paths it keeps its old value.
    if (pVisible) *pVisible = C;
    return IsEmptyArea(C) ? 1 : 0;
  }
  return 0;
}

void CollectLineRects(CPDF_Page* pPage, std::unique_ptr<PageTextLineBuilder>& builder,
                      std::vector<CFX_FloatRect>& rects) {
  // Both outputs are cleared before the page test, so a null page does not leave results of an
  // earlier call.
  builder.reset();
  rects.clear();
  if (!pPage) return;
  if (!pPage->IsParsed()) pPage->ParseContent();
  // The builder keeps plain pointers to the page and its objects, so the caller must not use it
  // after the page is gone. The rectangles are copies, one per block rather than per line.
  builder = std::make_unique<PageTextLineBuilder>(pPage);
  builder->Run();
  for (int i = 0; i < builder->CountBlocks(); ++i)
    if (const PageTextLineBuilder::Block* pBlock = builder->GetBlock(i)) rects.push_back(pBlock->box);
}
