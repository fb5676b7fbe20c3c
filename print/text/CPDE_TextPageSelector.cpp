/*
 * Turns character ranges or a page rectangle into the selected ranges and the engine rectangles
 * that show them. The methods that select replace ranges and rects together, so that the highlight
 * and the copied text agree. Nothing here touches drawnRects: the tool compares it with rects to
 * repaint and then updates it.
 */
#include "print/text/CPDE_TextPageSelector.h"

#include <algorithm>

#include "api/IReader_TextPage.h"
#include "engine/text/IPDF_TextPage.h"

int CPDE_TextPageSelector::CountChars() const { return textPage ? textPage->CountChars() : 0; }

void CPDE_TextPageSelector::RangeRects(int first, int count, PDE_SelectionRectArray& out) const {
  IPDF_TextPage* pEngine = textPage ? textPage->GetEngineTextPage() : nullptr;
  if (pEngine && count > 0)
    pEngine->GetRectArray(first, count, out);
}

void CPDE_TextPageSelector::SetRange(int first, int last) {
  if (first < 0 || first > last || last > CountChars()) {
    ClearRanges();
    return;
  }
  ranges.assign(1, {first, last});
  rects.RemoveAll();
  // Both ends are inclusive: 3 to 7 asks for 7 - 3 + 1 = 5 characters.
  RangeRects(first, last - first + 1, rects);
}

void CPDE_TextPageSelector::ClearRanges() {
  ranges.clear();
  rects.RemoveAll();
  extraRects.RemoveAll();
  selRect = CFX_FloatRect();
  rangeMin = -1;
  rangeMax = -1;
}

void CPDE_TextPageSelector::SelectWholePage() {
  const int count = CountChars();
  ranges.clear();
  if (count > 0)
    ranges.emplace_back(0, count - 1);
  rects.RemoveAll();
  RangeRects(0, count, rects);
  selRect = CFX_FloatRect();
  rangeMin = -1;
  rangeMax = -1;
  wholePage = 1;
}

void CPDE_TextPageSelector::SetSelRect(const CFX_FloatRect& rect) {
  // Written as negated comparisons so that a NaN edge is turned away too.
  if (!(rect.right > rect.left) || !(rect.top > rect.bottom))
    return;
  selRect = rect;
  rangeMin = -1;
  rangeMax = -1;
}

void CPDE_TextPageSelector::SetRangeEnds(int a, int b) {
  if (a == -1 || b == -1)
    return;
  selRect = CFX_FloatRect();
  rangeMin = std::min(a, b);
  rangeMax = std::max(a, b);
}

void CPDE_TextPageSelector::SelectByRect(const CFX_FloatRect& rect) {
  IPDF_TextPage* pEngine = textPage ? textPage->GetEngineTextPage() : nullptr;
  if (!pEngine)
    return;
  PDE_SelectionRectArray inside;
  pEngine->GetRectsArrayByRect(rect, inside);
  if (inside.GetSize() == 0)
    return;
  // Reached only when the rectangle holds text, so a miss leaves the old ranges in place.
  const int segments = pEngine->CountBoundedSegments(rect.left, rect.top, rect.right, rect.bottom, FALSE);
  ranges.clear();
  for (int i = 0; i < segments; ++i) {
    int start = 0;
    int count = 0;
    pEngine->GetBoundedSegment(i, start, count);
    // A segment from 12 with 4 characters becomes the range 12 to 15.
    if (count > 0)
      ranges.emplace_back(start, start + count - 1);
  }
  rects.Copy(inside);
}
