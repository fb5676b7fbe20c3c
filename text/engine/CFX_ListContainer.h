#pragma once

// The plate of a list and the rectangle of its content in list space (y
// downwards from 0 at the top of the first item; only bottom is used).

#include "engine/graphics/CFX_FloatRect.h"

class CFX_ListContainer {
 public:
  CFX_ListContainer() = default;
  virtual ~CFX_ListContainer() = default;

  virtual void StorePlate(const CFX_FloatRect& rect) { m_rcPlate = rect; }

  const CFX_FloatRect& GetPlate() const { return m_rcPlate; }
  const CFX_FloatRect& GetListContent() const { return m_rcContent; }
  void SetListContent(const CFX_FloatRect& rect) { m_rcContent = rect; }

 private:
  CFX_FloatRect m_rcPlate;
  CFX_FloatRect m_rcContent;
};
