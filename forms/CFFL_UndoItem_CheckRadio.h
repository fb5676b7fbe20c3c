#pragma once

// Undo of a check box or radio button change: undo checks the widget again
// or, for an uncheck or a radio choice, checks the control that was checked
// before (none recorded: every control of the field is unchecked); redo
// sets the new state.

#include "forms/CFFL_UndoItem.h"

class CFFL_UndoItem_CheckRadio : public CFFL_UndoItem {
 public:
  CFFL_UndoItem_CheckRadio(IPDE_App* pApp, IPDE_PEPage* pPage, CPDF_Dictionary* pWidgetDict, int bOldChecked,
                           CPDF_Dictionary* pPreviousDict, int bNewChecked)
      : CFFL_UndoItem(pApp, pPage, pWidgetDict),
        m_bOldChecked(bOldChecked),
        m_pPreviousDict(pPreviousDict),
        m_bNewChecked(bNewChecked) {}
  void Undo() override;
  void Redo() override;

 private:
  int m_bOldChecked;
  CPDF_Dictionary* m_pPreviousDict;
  int m_bNewChecked;
};
