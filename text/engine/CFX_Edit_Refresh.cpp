/*
 * Works out which rectangles to repaint by comparing the line rectangles of two passes. A pass
 * begins with StartPass, which turns the current lines into the old ones, then AddLineRect records
 * the new lines. CompareLineRects then adds only what differs, while AddAllLineRects adds
 * everything; both need the new lines recorded first.
 */
#include "text/engine/CFX_Edit_Refresh.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTolerance = 0.0001f;

CFX_FloatRect Normalized(const CFX_FloatRect& rect) {
  CFX_FloatRect r = rect;
  r.Normalize();
  return r;
}

CFX_FloatRect Union(const CFX_FloatRect& a, const CFX_FloatRect& b) {
  CFX_FloatRect r = Normalized(a);
  r.Union(Normalized(b));
  return r;
}

}  // namespace

void CFX_Edit_LineRectArray::MoveFrom(CFX_Edit_LineRectArray& other) {
  m_LineRects = std::move(other.m_LineRects);
  // A moved-from vector is only guaranteed to be valid, so clearing it makes sure that the next
  // pass starts empty.
  other.m_LineRects.clear();
}

void CFX_Edit_LineRectArray::Add(const CFVT_WordRange& wrLine, const CFX_FloatRect& rcLine) {
  m_LineRects.push_back(std::make_unique<CFX_Edit_LineRect>(wrLine, rcLine));
}

const CFX_Edit_LineRect* CFX_Edit_LineRectArray::GetAt(int32_t nIndex) const {
  return nIndex >= 0 && nIndex < GetSize() ? m_LineRects[static_cast<size_t>(nIndex)].get()
                                           : nullptr;
}

// Compares normalized copies but stores the rectangle as given. Smaller rectangles already held
// stay when a larger one arrives.
void CFX_Edit_RectArray::Add(const CFX_FloatRect& rect) {
  const CFX_FloatRect r = Normalized(rect);
  for (const auto& pRect : m_Rects) {
    const CFX_FloatRect held = Normalized(*pRect);
    if (held.left <= r.left && held.right >= r.right && held.bottom <= r.bottom &&
        held.top >= r.top) {
      return;
    }
  }
  m_Rects.push_back(std::make_unique<CFX_FloatRect>(rect));
}

CFX_FloatRect* CFX_Edit_RectArray::GetAt(int32_t nIndex) {
  return nIndex >= 0 && nIndex < GetSize() ? m_Rects[static_cast<size_t>(nIndex)].get() : nullptr;
}

void CFX_Edit_Refresh::StartPass() {
  m_RefreshRects.Empty();
  m_OldLineRects.MoveFrom(m_NewLineRects);
}

void CFX_Edit_Refresh::AddAllLineRects() {
  for (int32_t i = 0; i < m_OldLineRects.GetSize(); ++i)
    m_RefreshRects.Add(m_OldLineRects.GetAt(i)->m_rcLine);
  for (int32_t i = 0; i < m_NewLineRects.GetSize(); ++i)
    m_RefreshRects.Add(m_NewLineRects.GetAt(i)->m_rcLine);
}

// Pairs old and new lines by index, from the first line down.
void CFX_Edit_Refresh::CompareLineRects(int32_t nAlignment) {
  bool bChanged = false;
  const int32_t nCount = std::max(m_OldLineRects.GetSize(), m_NewLineRects.GetSize());
  for (int32_t i = 0; i < nCount; ++i) {
    const CFX_Edit_LineRect* pOld = m_OldLineRects.GetAt(i);
    const CFX_Edit_LineRect* pNew = m_NewLineRects.GetAt(i);
    // The index is below the larger count, so at least one of the two exists; a line added or
    // removed is repainted whole.
    if (!pOld || !pNew) {
      AddRect((pNew ? pNew : pOld)->m_rcLine);
      continue;
    }
    // Once a line has moved vertically or changed height, each later pair is repainted in full
    // without further comparison.
    if (bChanged) {
      AddRect(Union(pOld->m_rcLine, pNew->m_rcLine));
      continue;
    }
    if (pOld->m_wrLine == pNew->m_wrLine && pOld->m_rcLine == pNew->m_rcLine)
      continue;
    const CFX_FloatRect& rcOld = pOld->m_rcLine;
    const CFX_FloatRect& rcNew = pNew->m_rcLine;
    const float d = rcNew.top - rcOld.top;
    if (d >= kTolerance || d <= -kTolerance ||
        std::fabs((rcNew.top - rcNew.bottom) - (rcOld.top - rcOld.bottom)) >= kTolerance) {
      bChanged = true;
      AddRect(Union(rcOld, rcNew));
      continue;
    }
    // The strip below assumes that a line starts at the same place and changes at its right end,
    // so any other alignment, start or left edge repaints both rectangles whole.
    if (nAlignment != 0 || pOld->m_wrLine.BeginPos != pNew->m_wrLine.BeginPos ||
        std::fabs(rcNew.left - rcOld.left) >= kTolerance) {
      AddRect(Union(rcOld, rcNew));
      continue;
    }
    // Same top, height and left edge: only the end strip changed.
    const float w = (rcNew.right - rcNew.left) - (rcOld.right - rcOld.left);
    // A line shrinking from 0..100 to 0..80 gives w = -20 and the strip 80..100, which erases the
    // old end. Growing from 0..80 to 0..100 gives w = 20 and the same strip.
    if (w <= 0)
      AddRect(CFX_FloatRect(rcNew.right, rcNew.bottom, rcNew.right - w, rcNew.top));
    else
      AddRect(CFX_FloatRect(rcNew.right - w, rcNew.bottom, rcNew.right, rcNew.top));
  }
}
