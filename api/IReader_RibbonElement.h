#pragma once

// An element of the ribbon (the bar itself, a category, a panel, a control
// or a gallery), found by name from its parent. IReader_UIMgr::GetRibbonBar
// answers with the bar as such an element, or null (always null here: this
// host has no ribbon).

#include "engine/core/CFX_ByteString.h"

class IReader_RibbonElement {
 public:
  virtual ~IReader_RibbonElement() = default;
  // A direct or nested child of that name; null when none.
  virtual IReader_RibbonElement* FindElement(const CFX_ByteString& name) { (void)name; return nullptr; }
  // Galleries: the item of that index within the named item group.
  virtual int SelectItemInGroup(const CFX_ByteString& group, int index) { (void)group; (void)index; return 0; }
  // -1 when nothing of the group is selected.
  virtual int GetSelectedIndexInGroup(const CFX_ByteString& group) { (void)group; return -1; }
  virtual int SelectItemByName(const CFX_ByteString& name) { (void)name; return 0; }
  // Sliders.
  virtual int GetSliderValue() { return 0; }
};
