#pragma once

// Finds the box around a point of a raster image by looking for colour
// edges in the four directions (the typewriter and signature tools).

#include "platform/win_window_types.h"

class IPDE_FigurePixelSource {
 public:
  virtual ~IPDE_FigurePixelSource() = default;
  virtual RECT GetBounds() = 0;
  // 0x00BBGGRR; the three bytes are compared channel by channel.
  virtual DWORD GetPixel(int x, int y) = 0;
};

class CPDE_AnnotFigureRecognition {
 public:
  void SetSource(IPDE_FigurePixelSource* pSource) { m_pSource = pSource; }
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

  IPDE_FigurePixelSource* m_pSource = nullptr;
};
