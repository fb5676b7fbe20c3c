#pragma once

// What an edit tells its display: scroll ranges and positions, the caret,
// the formatting at the caret, content size changes and the areas to
// repaint. Rectangles and points are in edit coordinates except where said.

#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"

class IFX_Edit_Notify {
 public:
  virtual void IOnSetScrollInfoX(float fPlateMin, float fPlateMax, float fContentMin,
                                 float fContentMax, float fSmallStep, float fBigStep) {}
  virtual void IOnSetScrollInfoY(float fPlateMin, float fPlateMax, float fContentMin,
                                 float fContentMax, float fSmallStep, float fBigStep) {}
  virtual void IOnSetScrollPosX(float fx) {}
  virtual void IOnSetScrollPosY(float fy) {}
  virtual void IOnSetCaret(int32_t bVisible, const CFX_PointF& ptHead, const CFX_PointF& ptFoot,
                           const CFVT_WordPlace& place) {}
  virtual void IOnCaretChange(const CFVT_SecProps& secProps, const CFVT_WordProps& wordProps) {}
  // The content rectangle in text coordinates.
  virtual void IOnContentChange(const CFX_FloatRect& rcContent) {}
  // Null means the whole area.
  virtual void IOnInvalidateRect(CFX_FloatRect* pRect) {}
  virtual ~IFX_Edit_Notify() = default;
};
