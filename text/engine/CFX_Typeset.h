#pragma once

// The typesetter of one section: breaks it into lines (columns when the
// text is vertical) and places lines and characters, or lays it out in comb
// cells. Short-lived, made on the stack for one section.

#include "engine/graphics/CFX_FloatRect.h"

class CFX_Section;
class CFX_VariableText;
struct CFVT_WordInfo;

class CFX_Typeset {
 public:
  explicit CFX_Typeset(CFX_Section* pSection);

  // Typesets the section; returns its box relative to the section's top
  // (left, right, bottom = height, top 0).
  CFX_FloatRect Typeset();
  // Width (x) and height (y) at a font size; lines and positions untouched.
  CFX_PointF Measure(float fFontSize);

 private:
  CFX_FloatRect BreakLines(bool bTypeset, float fFontSize);
  CFX_FloatRect BreakColumns(bool bTypeset, float fFontSize);
  void PlaceLines();
  void PlaceColumns();
  void PlaceCombCells();

  CFX_VariableText* m_pVT;
  CFX_Section* m_pSection;
  CFX_FloatRect m_rcRet;  // left, right, bottom, top in layout coordinates
};
