/*
 * Remembers one 16-bit character, its charset and the places around it, so undo can backspace it
 * and redo can insert it again.
 */
#pragma once

// Undo item of one inserted character.

#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit;

class CFXEU_InsertWord : public CFX_Edit_UndoItem {
 public:
  CFXEU_InsertWord(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                   const CFVT_WordPlace& wpNewPlace, uint16_t word, int32_t charset,
                   const CFVT_WordProps* pWordProps);
  ~CFXEU_InsertWord() override;

  void Undo() override;
  void Redo() override;

 private:
  CFX_Edit* m_pEdit;
  CFVT_WordPlace m_wpOld;
  CFVT_WordPlace m_wpNew;
  uint16_t m_Word;
  int32_t m_nCharset;
  CFVT_WordProps m_WordProps;
  // False makes redo pass null in place of m_WordProps.
  bool m_bHasWordProps;
};
