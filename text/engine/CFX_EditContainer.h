/*
 * Holds the two rectangles that a text's layout works between, the plate and the content, with
 * virtual accessors that a subclass can replace.
 */
#pragma once

// The plate (page coordinates) and content rectangle of an edit's text.

#include "engine/graphics/CFX_FloatRect.h"

class CFX_EditContainer {
 public:
  CFX_EditContainer() = default;
  virtual ~CFX_EditContainer() = default;

  virtual void SetPlateRect(const CFX_FloatRect& rect) { m_rcPlate = rect; }
  virtual const CFX_FloatRect& GetPlateRect() const { return m_rcPlate; }
  virtual void SetContentRect(const CFX_FloatRect& rect) { m_rcContent = rect; }
  virtual CFX_FloatRect GetContentRect() const { return m_rcContent; }

  float GetPlateWidth() const { return m_rcPlate.right - m_rcPlate.left; }
  // Y grows upward: top 700 and bottom 500 give 200.
  float GetPlateHeight() const { return m_rcPlate.top - m_rcPlate.bottom; }

 protected:
  CFX_FloatRect m_rcPlate;
  CFX_FloatRect m_rcContent;  // layout coordinates
};
