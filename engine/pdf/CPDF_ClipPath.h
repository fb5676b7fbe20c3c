#pragma once

// Clip path of a page object: paths (in user space) each with its fill rule,
// and text objects whose glyph outlines clip (groups ended by a null entry).

#include <memory>
#include <vector>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/pdf/CPDF_SharedState.h"

class CPDF_TextObject;

struct CPDF_ClipPathData {
  CPDF_ClipPathData();
  CPDF_ClipPathData(const CPDF_ClipPathData& src);
  CPDF_ClipPathData& operator=(const CPDF_ClipPathData& src) = delete;
  ~CPDF_ClipPathData();

  std::vector<CFX_PathData> m_PathList;
  std::vector<int> m_TypeList;  // fill rule per path: 1 even-odd, 2 winding
  // Owned text objects; a null entry ends a group of clipping texts.
  std::vector<std::unique_ptr<CPDF_TextObject>> m_TextList;
};

class CPDF_ClipPath : public CPDF_SharedState<CPDF_ClipPathData> {
 public:
  int GetPathCount() const { return GetObject() ? static_cast<int>(GetObject()->m_PathList.size()) : 0; }
  const CFX_PathData* GetPath(int i) const;
  int GetClipType(int i) const;
  int GetTextCount() const { return GetObject() ? static_cast<int>(GetObject()->m_TextList.size()) : 0; }
  CPDF_TextObject* GetText(int i) const;

  // Adds a path with fill rule 1 or 2. With bAutoMerge, a rectangle path is
  // intersected into an existing rectangle of the same rule instead.
  void AppendPath(const CFX_PathData& path, int type, BOOL bAutoMerge);
  // Adds clipping texts (owned) and a null entry ending their group.
  void AppendTexts(std::vector<std::unique_ptr<CPDF_TextObject>> texts);
  // Maps every path and text by the matrix.
  void Transform(const CFX_Matrix& matrix);
  // Bounding box of the clipped area (intersection of the path boxes; texts
  // add their boxes as a union). Huge when nothing clips.
  CFX_FloatRect GetClipBox() const;
};
