#pragma once

// The root of every selectable data object. Selections and mouse-pointer
// handlers hold such objects and tell them apart by their data-type name:
// an annotation answers "Annotation", a text link found in page text
// "TextLink", a page view "GuidesLine".

#include "engine/core/CFX_ByteString.h"

class CDataType {
 public:
  virtual ~CDataType() = default;
  virtual CFX_ByteString GetDataType() { return CFX_ByteString(); }
};
