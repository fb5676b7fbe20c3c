#pragma once

// Undo item of a change of paragraph direction. It keeps the directions the
// paragraphs had before, so undo puts back mixed directions and leaves alone
// paragraphs the change did not alter.

#include <vector>

#include "text/engine/CFVT_WordRange.h"
#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit;

class CFXEU_SetDirectionRTL : public CFX_Edit_UndoItem {
 public:
  // oldDirections: the direction of each section of the range before the
  // change; nOldDefault the text's default direction before it.
  CFXEU_SetDirectionRTL(CFX_Edit* pEdit, const CFVT_WordRange& range, int32_t bRTL,
                        int32_t nOldDefault, std::vector<int32_t> oldDirections);
  ~CFXEU_SetDirectionRTL() override;

  void Undo() override;
  void Redo() override;

 private:
  CFX_Edit* m_pEdit;
  CFVT_WordRange m_wrSel;
  int32_t m_bRTL;
  int32_t m_nOldDefault;
  std::vector<int32_t> m_OldDirections;
};
