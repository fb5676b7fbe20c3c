#pragma once

// Undo of a combo box value: the text form puts back typed text, the index
// form the selected option.

#include "forms/CFFL_UndoItem.h"

class CFFL_UndoItem_ComboBox : public CFFL_UndoItem {
 public:
  // The text form.
  CFFL_UndoItem_ComboBox(IPDE_App* pApp, IPDE_PEPage* pPage, CPDF_Dictionary* pWidgetDict,
                         const CFX_WideString& oldText, const CFX_WideString& newText)
      : CFFL_UndoItem(pApp, pPage, pWidgetDict), m_bTextForm(1), m_OldText(oldText), m_NewText(newText) {}
  // The index form.
  CFFL_UndoItem_ComboBox(IPDE_App* pApp, IPDE_PEPage* pPage, CPDF_Dictionary* pWidgetDict, int nOldIndex,
                         int nNewIndex)
      : CFFL_UndoItem(pApp, pPage, pWidgetDict), m_bTextForm(0), m_nOldIndex(nOldIndex), m_nNewIndex(nNewIndex) {}
  void Undo() override { Write(true); }
  void Redo() override { Write(false); }

 private:
  void Write(bool bUndo);

  int m_bTextForm;
  CFX_WideString m_OldText;
  CFX_WideString m_NewText;
  int m_nOldIndex = -1;
  int m_nNewIndex = -1;
};
