/*
 * Keeps the places on both sides of the break and copies of the optional props, so the item does
 * not depend on the caller's pointers later.
 */
#pragma once

// Undo item of one inserted section break.

#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit;

class CFXEU_InsertReturn : public CFX_Edit_UndoItem {
 public:
  CFXEU_InsertReturn(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                     const CFVT_WordPlace& wpNewPlace, const CFVT_SecProps* pSecProps,
                     const CFVT_WordProps* pWordProps);
  ~CFXEU_InsertReturn() override;

  void Undo() override;
  void Redo() override;

 private:
  CFX_Edit* m_pEdit;
  CFVT_WordPlace m_wpOld;
  CFVT_WordPlace m_wpNew;
  CFVT_SecProps m_SecProps;
  CFVT_WordProps m_WordProps;
  // False means m_SecProps holds a filler and redo passes null.
  bool m_bHasSecProps;
  bool m_bHasWordProps;
};
