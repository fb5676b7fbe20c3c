#pragma once

// One undoable step of a document's history. The undo service owns an item
// from the moment it is handed to IPDE_Undo::AddItem and calls Release
// whenever it drops it.

#include "engine/core/CFX_WideString.h"

class IPDE_UndoItem {
 public:
  virtual void Undo() {}
  virtual void Redo() {}
  // What the step did ("Move Circle"); kept, never shown.
  virtual CFX_WideString GetDescription() { return CFX_WideString(); }
  // Deletes the item.
  virtual void Release() { delete this; }
  virtual ~IPDE_UndoItem() = default;
};
