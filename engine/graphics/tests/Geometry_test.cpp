#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

namespace {

constexpr float kPi = 3.14159265f;

void ExpectMatrixNear(const CFX_Matrix& m, float a, float b, float c, float d, float e, float f) {
  EXPECT_NEAR(m.a, a, 1e-4);
  EXPECT_NEAR(m.b, b, 1e-4);
  EXPECT_NEAR(m.c, c, 1e-4);
  EXPECT_NEAR(m.d, d, 1e-4);
  EXPECT_NEAR(m.e, e, 1e-4);
  EXPECT_NEAR(m.f, f, 1e-4);
}

TEST(Matrix, SetReverse_SingularSourceLeavesTargetUnchanged) {
  CFX_Matrix target(2, 0, 0, 3, 5, 7);
  const CFX_Matrix singulars[] = {
      CFX_Matrix(0, 0, 0, 0, 1, 1),
      CFX_Matrix(1, 2, 2, 4, 0, 0),  // rows proportional
      CFX_Matrix(1, 0, 0, 0, 3, 3),
  };
  for (const CFX_Matrix& s : singulars) {
    EXPECT_FALSE(target.SetReverse(s));
    EXPECT_EQ(target, CFX_Matrix(2, 0, 0, 3, 5, 7));
    EXPECT_FALSE(s.IsInvertible());
  }
  CFX_Matrix other(1, 1, 1, 1, 0, 0);
  target.ConcatInverse(other);
  EXPECT_EQ(target, CFX_Matrix(2, 0, 0, 3, 5, 7));
}

TEST(Matrix, SetReverse_InverseUndoesTransform) {
  CFX_Matrix m(2, 1, -1, 3, 10, -4);
  CFX_Matrix inv;
  ASSERT_TRUE(inv.SetReverse(m));
  float x = 7, y = -2;
  m.TransformPoint(x, y);
  inv.TransformPoint(x, y);
  EXPECT_NEAR(x, 7, 1e-4);
  EXPECT_NEAR(y, -2, 1e-4);
  CFX_Matrix prod = m;
  prod.Concat(inv);
  ExpectMatrixNear(prod, 1, 0, 0, 1, 0, 0);
}

TEST(Matrix, Concat_AppliesThisFirstUnlessPrepended) {
  CFX_Matrix scale(2, 0, 0, 2, 0, 0);
  CFX_Matrix translate(1, 0, 0, 1, 10, 0);

  CFX_Matrix m = scale;
  m.Concat(translate);  // scale, then translate
  CFX_PointF p = m.Transform(CFX_PointF(1, 1));
  EXPECT_FLOAT_EQ(p.x, 12);
  EXPECT_FLOAT_EQ(p.y, 2);

  m = scale;
  m.Concat(translate, TRUE);  // translate, then scale
  p = m.Transform(CFX_PointF(1, 1));
  EXPECT_FLOAT_EQ(p.x, 22);
  EXPECT_FLOAT_EQ(p.y, 2);
}

TEST(Matrix, TranslateScaleRotate_PrependFlagOrder) {
  CFX_Matrix m(2, 0, 0, 2, 0, 0);
  m.Translate(5, 6);
  ExpectMatrixNear(m, 2, 0, 0, 2, 5, 6);
  m.Set(2, 0, 0, 2, 0, 0);
  m.Translate(5, 6, TRUE);
  ExpectMatrixNear(m, 2, 0, 0, 2, 10, 12);

  m.Set(1, 0, 0, 1, 3, 4);
  m.Scale(2, 3);
  ExpectMatrixNear(m, 2, 0, 0, 3, 6, 12);
  m.Set(1, 0, 0, 1, 3, 4);
  m.Scale(2, 3, TRUE);
  ExpectMatrixNear(m, 2, 0, 0, 3, 3, 4);

  m.SetIdentity();
  m.Rotate(kPi / 2);
  CFX_PointF p = m.Transform(CFX_PointF(1, 0));
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);  // counter-clockwise in y-up space

  m.SetIdentity();
  m.RotateAt(kPi, 5, 5);
  p = m.Transform(CFX_PointF(6, 5));
  EXPECT_NEAR(p.x, 4, 1e-5);
  EXPECT_NEAR(p.y, 5, 1e-5);
}

TEST(Matrix, TransformRectAndDistances) {
  CFX_Matrix m;
  m.Rotate(kPi / 4);
  CFX_FloatRect r(0, 0, 2, 2);
  m.TransformRect(r);
  float h = std::sqrt(2.0f);
  EXPECT_NEAR(r.left, -h, 1e-5);
  EXPECT_NEAR(r.right, h, 1e-5);
  EXPECT_NEAR(r.bottom, 0, 1e-5);
  EXPECT_NEAR(r.top, 2 * h, 1e-5);

  CFX_Matrix s(3, 0, 0, -4, 1, 1);
  EXPECT_FLOAT_EQ(s.GetXUnit(), 3);
  EXPECT_FLOAT_EQ(s.GetYUnit(), 4);
  EXPECT_FLOAT_EQ(s.TransformDistance(1, 1), 5);
  EXPECT_FLOAT_EQ(s.TransformXDistance(2.0f), 6);
  EXPECT_FALSE(s.IsIdentity());
  EXPECT_TRUE(CFX_Matrix().IsIdentity());
}

TEST(Matrix, MatchRect_MapsSourceOntoDestination) {
  CFX_Matrix m;
  m.MatchRect(CFX_FloatRect(100, 200, 300, 600), CFX_FloatRect(0, 0, 10, 20));
  CFX_FloatRect r(0, 0, 10, 20);
  m.TransformRect(r);
  EXPECT_EQ(r, CFX_FloatRect(100, 200, 300, 600));
  // A source without width keeps a scale of 1 instead of dividing by zero.
  m.MatchRect(CFX_FloatRect(0, 0, 10, 10), CFX_FloatRect(5, 0, 5, 10));
  EXPECT_FLOAT_EQ(m.a, 1);
}

TEST(FloatRect, Intersect_DisjointIsEmpty) {
  CFX_FloatRect a(0, 0, 10, 10);
  a.Intersect(CFX_FloatRect(20, 20, 30, 30));
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a, CFX_FloatRect(0, 0, 0, 0));

  CFX_FloatRect b(0, 0, 10, 10);
  b.Intersect(CFX_FloatRect(5, -5, 15, 5));
  EXPECT_EQ(b, CFX_FloatRect(5, 0, 10, 5));

  // Reversed input is normalised first.
  CFX_FloatRect c(10, 10, 0, 0);
  c.Intersect(CFX_FloatRect(5, 5, 15, 15));
  EXPECT_EQ(c, CFX_FloatRect(5, 5, 10, 10));
}

TEST(FloatRect, Contains_EdgesInclusive) {
  CFX_FloatRect r(0, 0, 10, 10);
  struct Case {
    float x, y;
    bool inside;
  } cases[] = {{0, 0, true},    {10, 10, true},   {10, 0, true},  {5, 5, true},
               {10.01f, 5, false}, {5, -0.01f, false}, {-1, 5, false}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_TRUE(r.Contains(CFX_FloatRect(0, 0, 10, 10)));
  EXPECT_TRUE(r.Contains(CFX_FloatRect(2, 2, 10, 3)));
  EXPECT_FALSE(r.Contains(CFX_FloatRect(2, 2, 11, 3)));
}

TEST(FloatRect, UnionInflateDeflate) {
  CFX_FloatRect r(0, 0, 10, 10);
  r.Union(CFX_FloatRect(5, -5, 20, 5));
  EXPECT_EQ(r, CFX_FloatRect(0, -5, 20, 10));

  CFX_FloatRect i(0, 0, 10, 10);
  i.Inflate(1, 2);
  EXPECT_EQ(i, CFX_FloatRect(-1, -2, 11, 12));
  i.Deflate(1, 2);
  EXPECT_EQ(i, CFX_FloatRect(0, 0, 10, 10));
  // Deflating past the middle collapses onto the centre, never reverses.
  i.Deflate(8, 1);
  EXPECT_EQ(i, CFX_FloatRect(5, 1, 5, 9));
  EXPECT_FLOAT_EQ(i.Width(), 0);
}

TEST(FloatRect, IntegerRects) {
  CFX_FloatRect r(1.2f, 2.7f, 5.5f, 8.4f);
  EXPECT_EQ(r.GetOutterRect(), FX_RECT(1, 2, 6, 9));
  EXPECT_EQ(r.GetInnerRect(), FX_RECT(2, 3, 5, 8));
  EXPECT_EQ(r.GetClosestRect(), FX_RECT(1, 3, 6, 8));
  // Huge values saturate rather than overflow.
  CFX_FloatRect big(-1e20f, 0, 1e20f, 1);
  FX_RECT ob = big.GetOutterRect();
  EXPECT_LT(ob.left, 0);
  EXPECT_GT(ob.right, 0);
}

TEST(FxRect, IntersectUnionContains) {
  FX_RECT r(0, 0, 10, 10);
  r.Intersect(FX_RECT(10, 0, 20, 10));  // touching edges only
  EXPECT_TRUE(r.IsEmpty());
  FX_RECT a(0, 0, 10, 10);
  a.Intersect(FX_RECT(5, 5, 20, 20));
  EXPECT_EQ(a, FX_RECT(5, 5, 10, 10));
  FX_RECT u;
  u.Union(FX_RECT(2, 3, 4, 5));
  EXPECT_EQ(u, FX_RECT(2, 3, 4, 5));
  u.Union(FX_RECT(0, 0, 1, 1));
  EXPECT_EQ(u, FX_RECT(0, 0, 4, 5));
  EXPECT_TRUE(u.Contains(0, 0));
  EXPECT_FALSE(u.Contains(4, 0));  // right edge exclusive
}

}  // namespace
