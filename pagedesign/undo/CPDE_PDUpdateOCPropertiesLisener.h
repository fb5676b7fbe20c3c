#pragma once

// The document's /OCProperties as a step found it (or its absence). Undo and
// redo exchange the saved dictionary with the current one, so that layers a
// removal dropped come back with the removed elements.

#include <memory>

#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class CPDF_Document;
class CPDF_Object;

class CPDE_PDUpdateOCPropertiesLisener : public CPDE_PDUndoLisener {
 public:
  // Keeps a copy of what the document has now.
  explicit CPDE_PDUpdateOCPropertiesLisener(CPDF_Document* pDoc);
  ~CPDE_PDUpdateOCPropertiesLisener() override;

  void Undo(PDE_PDUndoContext*) override { Exchange(); }
  void Redo(PDE_PDUndoContext*) override { Exchange(); }

 private:
  void Exchange();

  CPDF_Document* m_pDoc;
  CPDF_Object* m_pSaved;  // owned; null: the document had none
};
