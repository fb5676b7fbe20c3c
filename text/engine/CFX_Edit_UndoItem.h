#pragma once

// Base of the edit's undo items: the first and last flags that mark a
// group's boundary items. A stand-alone item is both first and last.

#include "text/engine/IFX_Edit_UndoItem.h"

class CFX_Edit_UndoItem : public IFX_Edit_UndoItem {
 public:
  void SetFirst(int32_t bFirst) override { m_bFirst = bFirst; }
  int32_t IsFirst() override { return m_bFirst; }
  void SetLast(int32_t bLast) override { m_bLast = bLast; }
  int32_t IsLast() override { return m_bLast; }

 private:
  int32_t m_bFirst = 1;
  int32_t m_bLast = 1;
};
