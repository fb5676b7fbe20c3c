/*
 * Pairs the old and new section and word props of one place, so undo and redo differ just in which
 * pair they hand over.
 */
#pragma once

// Undo item of a property change of one section (paragraph).

#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CFVT_WordRange.h"
#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit;

class CFXEU_SetSecProps : public CFX_Edit_UndoItem {
 public:
  CFXEU_SetSecProps(CFX_Edit* pEdit, const CFVT_WordPlace& place, int32_t ep,
                    const CFVT_SecProps& oldsecprops, const CFVT_WordProps& oldwordprops,
                    const CFVT_SecProps& newsecprops, const CFVT_WordProps& newwordprops,
                    const CFVT_WordRange& range);
  ~CFXEU_SetSecProps() override;

  void Undo() override;
  void Redo() override;
  void RestoreSelection() override;

 private:
  CFX_Edit* m_pEdit;
  CFVT_WordPlace m_wpPlace;
  // The range of the whole change, repainted and selected afterwards; m_wpPlace names the one
  // section this item alters.
  CFVT_WordRange m_wrPlace;
  // Handed on to the edit, and also tested to decide whether the range is selected again.
  int32_t m_eProps;
  CFVT_SecProps m_OldSecProps;
  CFVT_WordProps m_OldWordProps;
  CFVT_SecProps m_NewSecProps;
  CFVT_WordProps m_NewWordProps;
};
