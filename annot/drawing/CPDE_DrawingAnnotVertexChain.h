#pragma once

// What the "Polygon" and "PolyLine" editor objects share: a chain of
// straight edges through the vertices of "Vertices" (see
// CPDE_DrawingAnnotPolygon.h and CPDE_DrawingAnnotPolyLine.h).

#include "annot/drawing/drawing_geometry.h"
#include "annot/markup/CPDE_MarkupAnnot.h"

class CPDE_DrawingAnnotVertexChain : public CPDE_MarkupAnnot {
 public:
  using CPDE_MarkupAnnot::CPDE_MarkupAnnot;
  ~CPDE_DrawingAnnotVertexChain() override = default;

  // The vertex with the greatest x, the last of those sharing it; (0, 0)
  // without vertices.
  void GetCenter(float& x, float& y) override;

  // The vertices read afresh from "Vertices" (pairs; a lone last x takes
  // the y before it; reading stops at the first non-number). The list is
  // the object's; callers may change it and hand it to SetVertices.
  DrawingTool_PointArray& GetVertices();
  // "Vertices" replaced; neither "Rect" nor the appearance change.
  void SetVertices(const DrawingTool_PointArray& vertices);

 private:
  DrawingTool_PointArray m_Vertices;
};
