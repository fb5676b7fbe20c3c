/*
 * Scans outward from a seed pixel to the first colour edge below, above, right and left. Every
 * step asks EdgeStrength, which compares the eight neighbours of a pixel and so needs all of them
 * inside the source's bounds. The source pointer is borrowed, and without one the strength and box
 * queries return 0.
 */
#include "annot/framework/CPDE_AnnotFigureRecognition.h"

#include <algorithm>
#include <cstdlib>

int CPDE_AnnotFigureRecognition::ColorDistance(DWORD a, DWORD b) {
  int sum = 0;
  for (int shift : {0, 8, 16})
    sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  return sum / 3;
}

RECT CPDE_AnnotFigureRecognition::Bounds() {
  RECT r = m_pSource ? m_pSource->GetRect() : RECT{};
  if (r.left > r.right)
    std::swap(r.left, r.right);
  if (r.top > r.bottom)
    std::swap(r.top, r.bottom);
  return r;
}

int CPDE_AnnotFigureRecognition::EdgeStrength(int x, int y) {
  if (!m_pSource)
    return 0;
  const RECT r = Bounds();
  if (!(x > r.left && x < r.right && y > r.top && y < r.bottom))
    return 0;
  auto px = [&](int dx, int dy) { return m_pSource->GetColor(x + dx, y + dy); };
  // v compares the row above with the row below, h the left column with the right. A straight
  // black-to-white step gives 3 * 255 = 765 on one axis, so the result is 255.
  const int v = ColorDistance(px(-1, -1), px(-1, 1)) + ColorDistance(px(0, -1), px(0, 1)) +
                ColorDistance(px(1, -1), px(1, 1));
  const int h = ColorDistance(px(-1, -1), px(1, -1)) + ColorDistance(px(-1, 0), px(1, 0)) +
                ColorDistance(px(-1, 1), px(1, 1));
  return h < v ? v / 3 : h / 3;
}

int CPDE_AnnotFigureRecognition::FindEnclosingBox(int x, int y, RECT& box) {
  if (!m_pSource)
    return 0;
  const RECT r = Bounds();
  int i = y + 1;
  while (i < r.bottom && !IsEdge(x, i))
    ++i;
  if (i >= r.bottom)
    return 0;
  box.bottom = i;
  i = y - 1;
  while (i > r.top && !IsEdge(x, i))
    --i;
  if (i <= r.top)
    return 0;
  box.top = i;
  i = x + 1;
  while (i < r.right && !IsEdge(i, y))
    ++i;
  if (i >= r.right)
    return 0;
  box.right = i;
  i = x - 1;
  while (i > r.left && !IsEdge(i, y))
    --i;
  if (i <= r.left)
    return 0;
  box.left = i;
  return 1;
}
