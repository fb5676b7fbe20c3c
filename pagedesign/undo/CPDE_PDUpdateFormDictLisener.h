#pragma once

// The settings of an element's form: the /DocSettings stream of its
// page-piece data and its /LastModified. Undo and redo exchange the saved
// ones with the current ones; both streams stay objects of the document.

#include "engine/core/CFX_ByteString.h"
#include "engine/core/fx_system.h"
#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDF_Dictionary;

class CPDE_PDUpdateFormDictLisener : public CPDE_PDUndoLisener {
 public:
  // Reads the form dictionary's settings stream and date as they are now.
  explicit CPDE_PDUpdateFormDictLisener(CPDF_Dictionary* pFormDict);

  void Undo(PDE_PDUndoContext* pContext) override { Exchange(pContext); }
  void Redo(PDE_PDUndoContext* pContext) override { Exchange(pContext); }

 private:
  void Exchange(PDE_PDUndoContext* pContext);

  CPDF_Dictionary* m_pFormDict;
  DWORD m_SettingsObjNum = 0;
  CFX_ByteString m_LastModified;
};
