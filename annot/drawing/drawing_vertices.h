#pragma once

// What polygons and polylines share: their "Vertices" read and written,
// the note anchor, the "vertices" XFDF element, the appearance of the
// chain of edges and their defaults.

#include "annot/drawing/drawing_geometry.h"

class CPDE_MarkupAnnot;
class CPDF_Dictionary;
class CXML_Element;
class IReader_RegistryManager;

namespace drawing {

// Pairs of numbers from the start of "Vertices"; a lone last x takes the y
// before it (0 for none); reading stops at the first non-number.
void ReadVertices(CPDF_Dictionary* pDict, DrawingTool_PointArray& out);
void WriteVertices(CPDF_Dictionary* pDict, const DrawingTool_PointArray& vertices);
// The vertex with the greatest x, the last one sharing it; (0, 0) for none.
CFX_PointF VertexAnchor(const DrawingTool_PointArray& vertices);
// The child "vertices": "%f,%f" per vertex joined by ";"; nothing for none.
void ExportVertices(CXML_Element* pElement, const DrawingTool_PointArray& vertices);
// The first child "vertices"; false without it or when a number is not
// finite (the whole list is refused).
bool ImportVertices(CXML_Element* pElement, DrawingTool_PointArray& out);
// The appearance of a polygon (bClosed) or a polyline through the
// vertices; nothing without vertices.
void WriteChainAppearance(CPDE_MarkupAnnot* pAnnot, const DrawingTool_PointArray& vertices,
                          bool bClosed);
// "Thickness", "BorderType", the cloud or dash pattern, "Color", the fill,
// the endings (polylines), "Opacity" and "Author".
void SaveChainDefaults(CPDE_MarkupAnnot* pAnnot, IReader_RegistryManager* pRegistry,
                       const CFX_WideString& section, bool bPolyLine);

}  // namespace drawing
