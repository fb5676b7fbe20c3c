#pragma once

// Geometry of text lines for content editing: ordering text objects from
// top to bottom and left to right, cutting an ordered list into lines,
// splitting a line of stacked sub-lines beside a taller object, deciding
// whether an object lies in a paragraph rectangle or is hidden, and the
// line rectangles of a page. Rectangles are page space (left, right,
// bottom, top); object lists are never reordered, index lists are.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Page;
class CPDF_PageObject;
class IPDE_PEPage;
class PageTextLineBuilder;

using PageObjectList = std::vector<CPDF_PageObject*>;
using ObjectIndexList = std::vector<int32_t>;
using TextLineGroups = std::vector<ObjectIndexList>;

// Appends first..last to indexes, keeping them ordered by object top,
// highest first (equal tops in the order added); with bSkip text objects of
// only spaces are left out.
void OrderIndexesByTop(const PageObjectList& objects, int first, int last, ObjectIndexList& indexes, bool bSkip);
// Sorts positions from..to of indexes: mode 1 by top, highest first; mode
// 2 by left, smallest first.
void SortIndexRange(const PageObjectList& objects, ObjectIndexList& indexes, int from, int to, int mode);
// The positions of from..to at which a new line begins (from included).
void SplitIntoLines(const PageObjectList& objects, const ObjectIndexList& indexes, int from, int to,
                    std::vector<int>& lineStarts);
// 1 when an object with the rectangle begins a new line after a line with
// lineRect.
int StartsNewLine(const CFX_FloatRect& lineRect, const CFX_FloatRect& objectRect);
// For a line sorted by left: 1 when it holds stacked sub-lines beside its
// first object; they are then written to groups (when given), the first
// object leading the first group.
int SplitStackedLine(const PageObjectList& objects, ObjectIndexList& indexes, int from, int to,
                     TextLineGroups* pGroups);
// Orders, cuts into lines and (when asked) splits stacked lines; one group
// per line in reading order.
void GroupTextLines(const PageObjectList& objects, int first, int last, ObjectIndexList& indexes, bool bSplitStacked,
                    bool bSkip, TextLineGroups* pGroups);
// 1 when the object counts as inside the rectangle.
int ObjectInRect(const CPDF_PageObject* pObj, const CFX_FloatRect& rect);
// 1 when the object is off the page or clipped away; pVisible gets the
// visible part of a clipped object.
int IsObjectHiddenOnPage(IPDE_PEPage* pPage, const CPDF_PageObject* pObj, CFX_FloatRect* pVisible);
// Runs the page text-line builder over the page (parsing it first when
// needed) and gives the rectangles of its result; the builder goes to the
// caller.
void CollectLineRects(CPDF_Page* pPage, std::unique_ptr<PageTextLineBuilder>& builder,
                      std::vector<CFX_FloatRect>& rects);
