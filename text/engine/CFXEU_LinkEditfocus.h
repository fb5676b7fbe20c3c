#pragma once

// Undo item of a combined edit: puts the caret back into one of its edits,
// on undo (kind 0) or on redo (kind 1).

#include "text/engine/CFX_Edit_UndoItem.h"

class IFX_EditCombiation;

class CFXEU_LinkEditfocus : public CFX_Edit_UndoItem {
 public:
  CFXEU_LinkEditfocus(IFX_EditCombiation* pEditComb, int32_t nEditIndex, int32_t nCaretIndex,
                      int32_t nKind);
  ~CFXEU_LinkEditfocus() override;

  void Undo() override;
  void Redo() override;

 private:
  IFX_EditCombiation* m_pEditComb;
  int32_t m_nEditIndex;
  int32_t m_nCaretIndex;
  int32_t m_nKind;
};
