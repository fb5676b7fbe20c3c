#pragma once

// Undo of a list box choice: the selected options and the top visible item.

#include <vector>

#include "forms/CFFL_UndoItem.h"

class CFFL_UndoItem_ListBox : public CFFL_UndoItem {
 public:
  CFFL_UndoItem_ListBox(IPDE_App* pApp, IPDE_PEPage* pPage, CPDF_Dictionary* pWidgetDict,
                        const std::vector<int>& oldSelection, int nOldTop, const std::vector<int>& newSelection,
                        int nNewTop)
      : CFFL_UndoItem(pApp, pPage, pWidgetDict),
        m_OldSelection(oldSelection),
        m_NewSelection(newSelection),
        m_nOldTop(nOldTop),
        m_nNewTop(nNewTop) {}
  void Undo() override { Write(true); }
  void Redo() override { Write(false); }

 private:
  void Write(bool bUndo);

  std::vector<int> m_OldSelection;
  std::vector<int> m_NewSelection;
  int m_nOldTop;
  int m_nNewTop;
};
