#pragma once

// The repaint planner of an edit: the line rectangles of the visible
// sections after a change, those of the previous pass, and the rectangles
// (edit coordinates) to invalidate in this pass.

#include <memory>
#include <vector>

#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_WordRange.h"

// One typeset line: its range and rectangle.
struct CFX_Edit_LineRect {
  CFX_Edit_LineRect(const CFVT_WordRange& wrLine, const CFX_FloatRect& rcLine)
      : m_wrLine(wrLine), m_rcLine(rcLine) {}
  CFVT_WordRange m_wrLine;
  CFX_FloatRect m_rcLine;
};

class CFX_Edit_LineRectArray {
 public:
  CFX_Edit_LineRectArray() = default;
  virtual ~CFX_Edit_LineRectArray() = default;
  CFX_Edit_LineRectArray(const CFX_Edit_LineRectArray&) = delete;
  CFX_Edit_LineRectArray& operator=(const CFX_Edit_LineRectArray&) = delete;

  void Empty() { m_LineRects.clear(); }
  // Takes every record of the other array, which ends empty.
  void MoveFrom(CFX_Edit_LineRectArray& other);
  void Add(const CFVT_WordRange& wrLine, const CFX_FloatRect& rcLine);
  int32_t GetSize() const { return static_cast<int32_t>(m_LineRects.size()); }
  const CFX_Edit_LineRect* GetAt(int32_t nIndex) const;

 private:
  std::vector<std::unique_ptr<CFX_Edit_LineRect>> m_LineRects;
};

class CFX_Edit_RectArray {
 public:
  CFX_Edit_RectArray() = default;
  virtual ~CFX_Edit_RectArray() = default;
  CFX_Edit_RectArray(const CFX_Edit_RectArray&) = delete;
  CFX_Edit_RectArray& operator=(const CFX_Edit_RectArray&) = delete;

  void Empty() { m_Rects.clear(); }
  // Adds the rectangle unless one already held contains it.
  void Add(const CFX_FloatRect& rect);
  int32_t GetSize() const { return static_cast<int32_t>(m_Rects.size()); }
  CFX_FloatRect* GetAt(int32_t nIndex);

 private:
  std::vector<std::unique_ptr<CFX_FloatRect>> m_Rects;
};

class CFX_Edit_Refresh {
 public:
  CFX_Edit_Refresh() = default;
  virtual ~CFX_Edit_Refresh() = default;
  CFX_Edit_Refresh(const CFX_Edit_Refresh&) = delete;
  CFX_Edit_Refresh& operator=(const CFX_Edit_Refresh&) = delete;

  // Pending rectangles emptied; the current lines become the previous ones.
  void StartPass();
  void AddLineRect(const CFVT_WordRange& wrLine, const CFX_FloatRect& rcLine) {
    m_NewLineRects.Add(wrLine, rcLine);
  }
  // Every previous and every current line rectangle.
  void AddAllLineRects();
  // The rectangles of the lines that changed since the previous pass.
  void CompareLineRects(int32_t nAlignment);
  void AddRect(const CFX_FloatRect& rect) { m_RefreshRects.Add(rect); }
  void ClearRects() { m_RefreshRects.Empty(); }
  CFX_Edit_RectArray* GetRects() { return &m_RefreshRects; }

 private:
  CFX_Edit_LineRectArray m_NewLineRects;
  CFX_Edit_LineRectArray m_OldLineRects;
  CFX_Edit_RectArray m_RefreshRects;
};
