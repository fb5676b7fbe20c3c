#pragma once

// One step of an edit's undo history (a single change or a group of them).

#include <cstdint>

#include "engine/core/CFX_WideString.h"

class IFX_Edit_UndoItem {
 public:
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual CFX_WideString GetUndoTitle() { return CFX_WideString(); }
  // Deletes the item.
  virtual void Release() { delete this; }
  // Puts back the selection the change was made on.
  virtual void RestoreSelection() {}
  // Whether the item may mark the first or last boundary of a group.
  virtual int32_t CanBeBoundary() { return 1; }
  virtual void SetFirst(int32_t bFirst) = 0;
  virtual int32_t IsFirst() = 0;
  virtual void SetLast(int32_t bLast) = 0;
  virtual int32_t IsLast() = 0;
  virtual ~IFX_Edit_UndoItem() = default;
};
