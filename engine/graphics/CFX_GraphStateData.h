#pragma once

// How a path is stroked: line width, cap, join, miter limit, dash array and
// dash phase.

#include <vector>

#include "engine/core/fx_system.h"

class CFX_GraphStateData {
 public:
  enum LineCap { LineCapButt = 0, LineCapRound = 1, LineCapSquare = 2 };
  enum LineJoin { LineJoinMiter = 0, LineJoinRound = 1, LineJoinBevel = 2 };

  CFX_GraphStateData() = default;
  CFX_GraphStateData(const CFX_GraphStateData& src) = default;
  CFX_GraphStateData& operator=(const CFX_GraphStateData& src) = default;
  ~CFX_GraphStateData() = default;

  void Copy(const CFX_GraphStateData& src) { *this = src; }
  // Sets the number of dash entries; new entries are 0. A count <= 0 means solid.
  void SetDashCount(int count);

  LineCap m_LineCap = LineCapButt;
  int m_DashCount = 0;
  std::vector<float> m_DashArray;  // m_DashCount entries: on, off, on, ...
  float m_DashPhase = 0;
  LineJoin m_LineJoin = LineJoinMiter;
  float m_MiterLimit = 10.0f;
  float m_LineWidth = 1.0f;
};
