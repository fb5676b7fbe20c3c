#pragma once

// A path as a flat list of points, each flagged with what it does:
// move-to 6, line-to 2, Bezier 4 (three points per curve: two control points
// and the end point), plus 1 when the point closes its figure.

#include <vector>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

#define FXPT_CLOSEFIGURE 0x01
#define FXPT_LINETO 0x02
#define FXPT_BEZIERTO 0x04
#define FXPT_MOVETO 0x06
#define FXPT_TYPE 0x06

struct FX_PATHPOINT {
  float m_PointX;
  float m_PointY;
  int m_Flag;
};

class CFX_PathData {
 public:
  CFX_PathData() = default;
  CFX_PathData(const CFX_PathData& src) = default;
  CFX_PathData& operator=(const CFX_PathData& src) = default;
  ~CFX_PathData() = default;

  int GetPointCount() const { return static_cast<int>(m_Points.size()); }
  // Out-of-range indices answer 0.
  int GetFlag(int index) const;
  float GetPointX(int index) const;
  float GetPointY(int index) const;
  FX_PATHPOINT* GetPoints() { return m_Points.empty() ? nullptr : m_Points.data(); }
  const FX_PATHPOINT* GetPoints() const { return m_Points.empty() ? nullptr : m_Points.data(); }

  // Resizes to nPoints (new points are zero move-tos). FALSE for a negative
  // count or when memory runs out.
  BOOL SetPointCount(int nPoints);
  // Grows by addPoints; FALSE (and no change) when that is impossible.
  BOOL AddPointCount(int addPoints);
  // Ignored for an index outside the path.
  void SetPoint(int index, float x, float y, int flag);
  // Appends one point.
  void AppendPoint(float x, float y, int flag);
  void MoveTo(float x, float y) { AppendPoint(x, y, FXPT_MOVETO); }
  void LineTo(float x, float y) { AppendPoint(x, y, FXPT_LINETO); }
  void BezierTo(float x1, float y1, float x2, float y2, float x3, float y3);
  // Marks the last point as closing its figure.
  void ClosePath();
  // Appends a closed rectangle of five points (move, three lines, closing line).
  void AppendRect(float left, float bottom, float right, float top);
  // Appends the points of src, transformed by pMatrix when given.
  BOOL Append(const CFX_PathData* pSrc, const CFX_Matrix* pMatrix = nullptr);
  BOOL Copy(const CFX_PathData& src);
  void TrimPoints(int nPoints);
  void Clear() { m_Points.clear(); }

  // Bounding box of the points (control points included).
  CFX_FloatRect GetBoundingBox() const;
  // Bounding box of the stroke: the points widened by half the line width,
  // or by the miter length at sharp line joins (up to miter_limit).
  CFX_FloatRect GetBoundingBox(float line_width, float miter_limit) const;
  void Transform(const CFX_Matrix* pMatrix);

  // One axis-aligned rectangle (4 or 5 points of straight lines).
  BOOL IsRect() const;
  // Whether the path under pMatrix is an axis-aligned rectangle; its box goes
  // to pRect when given.
  BOOL IsRect(const CFX_Matrix* pMatrix, CFX_FloatRect* pRect) const;

 private:
  std::vector<FX_PATHPOINT> m_Points;
};
