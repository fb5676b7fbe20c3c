#pragma once

// The usage entries of an element's optional-content group: its page-element
// subtype and, where the group has them, its print and view states. Undo and
// redo exchange the saved values with the current ones.

#include "engine/core/CFX_ByteString.h"
#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDF_Dictionary;

class CPDE_PDUpdateOCGUndoLisener : public CPDE_PDUndoLisener {
 public:
  // Reads the values the group has now.
  explicit CPDE_PDUpdateOCGUndoLisener(CPDF_Dictionary* pGroup);

  void Undo(PDE_PDUndoContext* pContext) override { Exchange(); }
  void Redo(PDE_PDUndoContext* pContext) override { Exchange(); }

 private:
  void Exchange();

  CPDF_Dictionary* m_pGroup;
  CFX_ByteString m_Subtype;
  CFX_ByteString m_PrintState;
  CFX_ByteString m_ViewState;
};
