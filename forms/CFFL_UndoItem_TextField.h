#pragma once

// Undo of a text field value, with the rich value of a rich-text field.
// Field contents are never written to any log.

#include "forms/CFFL_UndoItem.h"

class CFFL_UndoItem_TextField : public CFFL_UndoItem {
 public:
  CFFL_UndoItem_TextField(IPDE_App* pApp, IPDE_PEPage* pPage, CPDF_Dictionary* pWidgetDict,
                          const CFX_WideString& oldValue, const CFX_WideString& newValue,
                          const CFX_WideString* pOldRich, const CFX_WideString* pNewRich)
      : CFFL_UndoItem(pApp, pPage, pWidgetDict),
        m_OldValue(oldValue),
        m_NewValue(newValue),
        m_OldRich(pOldRich ? *pOldRich : CFX_WideString()),
        m_NewRich(pNewRich ? *pNewRich : CFX_WideString()) {}
  void Undo() override { Write(true); }
  void Redo() override { Write(false); }

  const CFX_WideString& GetOldValue() const { return m_OldValue; }
  const CFX_WideString& GetNewValue() const { return m_NewValue; }

 private:
  void Write(bool bUndo);

  CFX_WideString m_OldValue;
  CFX_WideString m_NewValue;
  CFX_WideString m_OldRich;
  CFX_WideString m_NewRich;
};
