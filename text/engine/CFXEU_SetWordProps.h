/*
 * Holds one character's props before and after a change; a change over many characters needs one
 * item for each.
 */
#pragma once

// Undo item of a property change of one character.

#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CFVT_WordRange.h"
#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit;

class CFXEU_SetWordProps : public CFX_Edit_UndoItem {
 public:
  CFXEU_SetWordProps(CFX_Edit* pEdit, const CFVT_WordPlace& place, int32_t ep,
                     const CFVT_WordProps& oldprops, const CFVT_WordProps& newprops,
                     const CFVT_WordRange& range);
  ~CFXEU_SetWordProps() override;

  void Undo() override;
  void Redo() override;
  void RestoreSelection() override;

 private:
  CFX_Edit* m_pEdit;
  CFVT_WordPlace m_wpPlace;
  // The range of the whole change, which may cover more than the character at m_wpPlace.
  CFVT_WordRange m_wrPlace;
  int32_t m_eProps;
  CFVT_WordProps m_OldWordProps;
  CFVT_WordProps m_NewWordProps;
};
