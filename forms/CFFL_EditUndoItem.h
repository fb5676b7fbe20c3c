#pragma once

// One typing step inside a focused text field or combo box edit, on the
// document's edit-undo stack while the edit has the focus: undo and redo
// act inside the edit.

#include "api/IPDE_UndoItem.h"
#include "engine/core/CFX_WideString.h"

class CPWL_EditCtrl;

class CFFL_EditUndoItem : public IPDE_UndoItem {
 public:
  CFFL_EditUndoItem(CPWL_EditCtrl* pEdit, const CFX_WideString& description)
      : m_pEdit(pEdit), m_Description(description) {}
  void Undo() override;
  void Redo() override;
  // The description given, "Input" without one.
  CFX_WideString GetDescription() override;

 private:
  CPWL_EditCtrl* m_pEdit;
  CFX_WideString m_Description;
};
