/*
 * Keeps 2D points in the order they are added, duplicates included, and returns them by index.
 */
#pragma once

// The working point list of the cloudy-border builder.

#include <vector>

struct CMKA_2DPoint {
  float x = 0;
  float y = 0;
};

class CMKA_Path {
 public:
  void Add(float x, float y) { m_Points.push_back({x, y}); }
  int GetSize() const { return static_cast<int>(m_Points.size()); }
  // The index must lie in 0 to GetSize() - 1.
  const CMKA_2DPoint& GetAt(int i) const { return m_Points[static_cast<size_t>(i)]; }
  void RemoveAll() { m_Points.clear(); }

 private:
  std::vector<CMKA_2DPoint> m_Points;
};
