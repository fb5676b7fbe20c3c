#pragma once

// One recorded change of a page-design step: it can revert the change and
// apply it again. The step (CPDE_PDUndoMgr) owns its listeners and calls
// them in order.

class IPDE_PEDocument;

// What the step hands each listener: the document it works on.
struct PDE_PDUndoContext {
  IPDE_PEDocument* pDocument = nullptr;
};

class CPDE_PDUndoLisener {
 public:
  virtual ~CPDE_PDUndoLisener() = default;
  virtual void Undo(PDE_PDUndoContext* pContext) = 0;
  virtual void Redo(PDE_PDUndoContext* pContext) = 0;
};
