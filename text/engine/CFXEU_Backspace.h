/*
 * Keeps the caret places before and after the backspace with copies of what was removed, so either
 * direction can be replayed from the item alone.
 */
#pragma once

// Undo item of one backspace: the character or section break it removed.

#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit;

class CFXEU_Backspace : public CFX_Edit_UndoItem {
 public:
  CFXEU_Backspace(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                  const CFVT_WordPlace& wpNewPlace, uint16_t word, int32_t charset,
                  const CFVT_SecProps& SecProps, const CFVT_WordProps& WordProps);
  ~CFXEU_Backspace() override;

  void Undo() override;
  void Redo() override;

 private:
  // Not owned; Undo and Redo do nothing when it is null.
  CFX_Edit* m_pEdit;
  CFVT_WordPlace m_wpOld;
  CFVT_WordPlace m_wpNew;
  // Not used when the two places lie in different sections.
  uint16_t m_Word;
  int32_t m_nCharset;
  CFVT_SecProps m_SecProps;
  CFVT_WordProps m_WordProps;
};
