#pragma once

// Told before and after every undo and redo of a document.

#include "api/pde_types.h"

class IPDE_UndoEventHandler {
 public:
  virtual ~IPDE_UndoEventHandler() = default;
  virtual void OnBeforeUndo(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnBeforeRedo(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnAfterUndo(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void OnAfterRedo(IPDE_PEDocument* pDoc) { (void)pDoc; }
};
