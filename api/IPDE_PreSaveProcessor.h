#pragma once

// An object another component may store in the host (IPDE_App::
// SetReservedValueC, as a pointer to it) to look at or change a document
// right before it is written. -1 refuses the save: a plain PDF is then not
// written (silently); the write of an XFA form goes on.

class CPDF_Document;
class IReader_UIProgress;

class IPDE_PreSaveProcessor {
 public:
  virtual ~IPDE_PreSaveProcessor() = default;
  // pProgress is the save's progress window (null when none is shown).
  virtual int PreSave(CPDF_Document* pDoc, IReader_UIProgress* pProgress) { (void)pDoc; (void)pProgress; return 0; }
};
