#pragma once

// Finds the box around a point of a raster image by looking for colour
// edges in the four directions (the typewriter and signature tools).

#include "annot/framework/CPDE_AnnotImageSrc.h"

class CPDE_AnnotFigureRecognition {
 public:
  void SetSource(CPDE_AnnotImageSrc* pSource) { m_pSource = pSource; }
  // Mean of the three byte differences (integer division).
  static int ColorDistance(DWORD a, DWORD b);
  // 0 on or outside the border.
  int EdgeStrength(int x, int y);
  bool IsEdge(int x, int y) { return EdgeStrength(x, y) > 24; }
  // 1 with the four edges around the seed; sides found before a failing
  // step stay in the output.
  int FindEnclosingBox(int x, int y, RECT& box);

 private:
  RECT Bounds();

  CPDE_AnnotImageSrc* m_pSource = nullptr;
};
