#pragma once

// The text selection of one page: the selected character ranges over the
// page's text page and the page-space rectangles that show them. The text
// selection tool keeps one per page it has touched, in a _TEXT_PAGE record.

#include <utility>
#include <vector>

#include "api/IReader_TextSelectTool.h"

class IReader_TextPage;

class CPDE_TextPageSelector {
 public:
  explicit CPDE_TextPageSelector(IReader_TextPage* pTextPage) : textPage(pTextPage) {}

  // Selects first .. last (inclusive); a range outside the page's text
  // clears the selection.
  void SetRange(int first, int last);
  void ClearRanges();
  void SelectWholePage();
  // The rectangle of an Alt-drag selection (ignored when it has no area).
  void SetSelRect(const CFX_FloatRect& rect);
  // The ordered ends of the last range the mouse made (ignored with -1).
  void SetRangeEnds(int a, int b);
  // One range per run of text inside the page-space rectangle; nothing
  // changes when no text lies inside it.
  void SelectByRect(const CFX_FloatRect& rect);
  bool HasSelection() const { return rects.GetSize() > 0 || extraRects.GetSize() > 0; }
  bool HasSelRect() const { return selRect.right > selRect.left && selRect.top > selRect.bottom; }
  int CountChars() const;

  // The engine's rectangles of count characters from first.
  void RangeRects(int first, int count, PDE_SelectionRectArray& out) const;

  IReader_TextPage* textPage;
  std::vector<std::pair<int, int>> ranges;
  PDE_SelectionRectArray extraRects;
  PDE_SelectionRectArray rects;
  PDE_SelectionRectArray drawnRects;
  int wholePage = 0;
  CFX_FloatRect selRect;
  int rangeMin = -1;
  int rangeMax = -1;
};

// A page of the tool's map: its text page (owned by the page object) and
// its selection.
struct _TEXT_PAGE {
  explicit _TEXT_PAGE(IReader_TextPage* pPage) : pTextPage(pPage), selector(pPage) {}
  IReader_TextPage* pTextPage;
  CPDE_TextPageSelector selector;
};
