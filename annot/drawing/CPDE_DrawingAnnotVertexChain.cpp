/*
 * Keeps the dictionary as the one source of the vertex chain: GetVertices refills the member list
 * on each call, so edits not passed to SetVertices are lost at the next read.
 */
#include "annot/drawing/CPDE_DrawingAnnotVertexChain.h"

#include "annot/drawing/drawing_vertices.h"

DrawingTool_PointArray& CPDE_DrawingAnnotVertexChain::GetVertices() {
  drawing::ReadVertices(GetAnnotDict(), m_Vertices);
  return m_Vertices;
}

void CPDE_DrawingAnnotVertexChain::SetVertices(const DrawingTool_PointArray& vertices) {
  drawing::WriteVertices(GetAnnotDict(), vertices);
}

void CPDE_DrawingAnnotVertexChain::GetCenter(float& x, float& y) {
  const CFX_PointF anchor = drawing::VertexAnchor(GetVertices());
  x = anchor.x;
  y = anchor.y;
}
