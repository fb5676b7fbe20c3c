#pragma once

// Undo item of one character or section break of a rich-text selection
// deleted at once; the items of one deletion form a group. Each puts its own
// character back on undo; on redo the group's last item deletes the range.

#include "text/engine/CFVT_SecProps.h"
#include "text/engine/CFVT_WordPlace.h"
#include "text/engine/CFVT_WordProps.h"
#include "text/engine/CFVT_WordRange.h"
#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit;

class CFXEU_ClearRich : public CFX_Edit_UndoItem {
 public:
  CFXEU_ClearRich(CFX_Edit* pEdit, const CFVT_WordPlace& wpOldPlace,
                  const CFVT_WordPlace& wpNewPlace, const CFVT_WordRange& range, uint16_t word,
                  int32_t charset, const CFVT_SecProps& SecProps,
                  const CFVT_WordProps& WordProps);
  ~CFXEU_ClearRich() override;

  void Undo() override;
  void Redo() override;
  void RestoreSelection() override;

 private:
  CFX_Edit* m_pEdit;
  CFVT_WordPlace m_wpOld;
  CFVT_WordPlace m_wpNew;
  CFVT_WordRange m_wrSel;
  uint16_t m_Word;
  int32_t m_nCharset;
  CFVT_SecProps m_SecProps;
  CFVT_WordProps m_WordProps;
};
