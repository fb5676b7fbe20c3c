#pragma once

// Undo item of a combined edit: sets or clears the break flag of a section
// (whether its paragraph ends there or runs on into the next box). Never a
// group boundary.

#include "text/engine/CFX_Edit_UndoItem.h"

class IFX_Edit;

class CFXEU_SplitSection : public CFX_Edit_UndoItem {
 public:
  CFXEU_SplitSection(IFX_Edit* pEdit, int32_t nSecIndex, int32_t nUndoValue, int32_t nRedoValue);
  ~CFXEU_SplitSection() override;

  void Undo() override;
  void Redo() override;
  int32_t CanBeBoundary() override { return 0; }

 private:
  void Apply(int32_t nValue);

  IFX_Edit* m_pEdit;
  int32_t m_nSecIndex;
  int32_t m_nUndoValue;
  int32_t m_nRedoValue;
};
