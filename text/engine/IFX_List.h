#pragma once

// A list of items, each an edit, laid out, scrolled and selected as one
// list. The list model adds its operations here.

class IFX_List {
 public:
  // The caller owns the list; null when it cannot be made.
  static IFX_List* NewList();
  // Null is ignored.
  static void DelList(IFX_List* pList);

  virtual ~IFX_List() = default;
};
