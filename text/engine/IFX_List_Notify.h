#pragma once

// What a list tells its display: the vertical scroll range and position and
// the areas to repaint. Rectangles are in the list's caller space.

#include "engine/graphics/CFX_FloatRect.h"

class IFX_List_Notify {
 public:
  // Never sent by the list.
  virtual void IOnSetScrollInfoX(float fPlateMin, float fPlateMax, float fContentMin,
                                 float fContentMax, float fSmallStep, float fBigStep) {}
  // After every relayout: plate bottom and top, the content's unscrolled
  // bottom and top, the first item's height (1 for an empty list) and the
  // plate height.
  virtual void IOnSetScrollInfoY(float fPlateMin, float fPlateMax, float fContentMin,
                                 float fContentMax, float fSmallStep, float fBigStep) {}
  // Never sent by the list.
  virtual void IOnSetScrollPosX(float fx) {}
  // After the scroll y changed.
  virtual void IOnSetScrollPosY(float fy) {}
  virtual void IOnInvalidateRect(CFX_FloatRect* pRect) {}
  virtual ~IFX_List_Notify() = default;
};
