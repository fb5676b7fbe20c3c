/*
 * Holds the range and its text as one string, without character formatting, so undo needs a single
 * insertion.
 */
#pragma once

// Undo item of a plain-text selection deleted at once.

#include "engine/core/CFX_WideString.h"
#include "text/engine/CFVT_WordRange.h"
#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit;

class CFXEU_Clear : public CFX_Edit_UndoItem {
 public:
  CFXEU_Clear(CFX_Edit* pEdit, const CFVT_WordRange& wrSel, const CFX_WideString& swText);
  ~CFXEU_Clear() override;

  void Undo() override;
  void Redo() override;

 private:
  // Not owned; a null pointer turns both operations into no-ops.
  CFX_Edit* m_pEdit;
  CFVT_WordRange m_wrSel;
  CFX_WideString m_swText;
};
