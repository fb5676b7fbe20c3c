#pragma once

// Affine matrix [a b c d e f] with the PDF row-vector convention:
//   x' = a*x + c*y + e,  y' = b*x + d*y + f.
// Concat(m) makes this matrix apply first and m after it; with bPrepended
// set, m applies first.

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"

class CFX_Matrix {
 public:
  CFX_Matrix() = default;
  CFX_Matrix(float a1, float b1, float c1, float d1, float e1, float f1)
      : a(a1), b(b1), c(c1), d(d1), e(e1), f(f1) {}
  // From six floats in PDF array order.
  explicit CFX_Matrix(const float* pArray);

  void Set(float a1, float b1, float c1, float d1, float e1, float f1);
  void Set(const float n[6]) { Set(n[0], n[1], n[2], n[3], n[4], n[5]); }
  void SetIdentity() { Set(1, 0, 0, 1, 0, 0); }
  BOOL IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
  BOOL IsInvertible() const;
  // No rotation or shear (b and c are zero).
  BOOL IsScaled() const;

  // This matrix becomes the inverse of src; when src is singular this matrix
  // is left unchanged and FALSE is returned.
  BOOL SetReverse(const CFX_Matrix& src);
  // The inverse, or the identity when singular.
  CFX_Matrix GetInverse() const;

  void Concat(const CFX_Matrix& m, BOOL bPrepended = FALSE);
  void Concat(float a1, float b1, float c1, float d1, float e1, float f1, BOOL bPrepended = FALSE) {
    Concat(CFX_Matrix(a1, b1, c1, d1, e1, f1), bPrepended);
  }
  // Concatenates the inverse of src (nothing happens when src is singular).
  void ConcatInverse(const CFX_Matrix& src, BOOL bPrepended = FALSE);

  void Translate(float x, float y, BOOL bPrepended = FALSE);
  void TranslateI(int x, int y, BOOL bPrepended = FALSE) {
    Translate(static_cast<float>(x), static_cast<float>(y), bPrepended);
  }
  void Scale(float sx, float sy, BOOL bPrepended = FALSE);
  // Counter-clockwise in a y-up space, angle in radians.
  void Rotate(float fRadian, BOOL bPrepended = FALSE);
  void RotateAt(float fRadian, float x, float y, BOOL bPrepended = FALSE);
  void Shear(float fAlphaRadian, float fBetaRadian, BOOL bPrepended = FALSE);

  // Sets this matrix to map src onto dest (scale and translate only).
  void MatchRect(const CFX_FloatRect& dest, const CFX_FloatRect& src);

  // Lengths of the transformed unit vectors along x and y.
  float GetXUnit() const;
  float GetYUnit() const;
  CFX_FloatRect GetUnitRect() const;
  float GetUnitArea() const;

  float TransformXDistance(float dx) const;
  int TransformXDistance(int dx) const;
  float TransformYDistance(float dy) const;
  int TransformYDistance(int dy) const;
  // Length of the transformed vector (dx, dy).
  float TransformDistance(float dx, float dy) const;
  // A length averaged over both axes (for line widths).
  float TransformDistance(float distance) const;

  void TransformPoint(float& x, float& y) const;
  void Transform(float x, float y, float& x1, float& y1) const;
  void Transform(float& x, float& y) const { TransformPoint(x, y); }
  CFX_PointF Transform(const CFX_PointF& pt) const;
  void TransformPoints(CFX_PointF* points, int count) const;
  void TransformPoints(CFX_Point* points, int count) const;  // rounds
  void TransformVector(float& x, float& y) const;  // no translation
  // The bounding box of the transformed rectangle.
  void TransformRect(float& left, float& right, float& top, float& bottom) const;
  void TransformRect(CFX_FloatRect& rect) const;

  float GetA() const { return a; }
  float GetB() const { return b; }
  float GetC() const { return c; }
  float GetD() const { return d; }
  float GetE() const { return e; }
  float GetF() const { return f; }

  bool operator==(const CFX_Matrix& o) const {
    return a == o.a && b == o.b && c == o.c && d == o.d && e == o.e && f == o.f;
  }
  bool operator!=(const CFX_Matrix& o) const { return !(*this == o); }

  float a = 1;
  float b = 0;
  float c = 0;
  float d = 1;
  float e = 0;
  float f = 0;
};

