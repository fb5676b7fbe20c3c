/*
 * Stores the whole string with its charset, the places before and after it and copies of the
 * optional props, which makes redo independent of the caller's objects.
 */
#pragma once

// Undo item of an inserted string.

#include "engine/core/CFX_WideString.h"
#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit;

class CFXEU_InsertText : public CFX_Edit_UndoItem {
 public:
  CFXEU_InsertText(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                   const CFVT_WordPlace& wpNewPlace, const CFX_WideString& swText,
                   int32_t charset, const CFVT_SecProps* pSecProps,
                   const CFVT_WordProps* pWordProps);
  ~CFXEU_InsertText() override;

  void Undo() override;
  void Redo() override;

 private:
  CFX_Edit* m_pEdit;
  CFVT_WordPlace m_wpOld;
  CFVT_WordPlace m_wpNew;
  CFX_WideString m_swText;
  int32_t m_nCharset;
  CFVT_SecProps m_SecProps;
  CFVT_WordProps m_WordProps;
  // Records whether the caller gave section props; without this flag the filler in m_SecProps
  // would look like a real value.
  bool m_bHasSecProps;
  bool m_bHasWordProps;
};
