#pragma once

// The application's undo service: every editing module records reversible
// changes of a document here, and Undo and Redo of the Edit menu take them
// back. Each document has its own history (a main stack and, while a text
// editor has one open, an edit-undo stack). Reached with GetUndo.

#include <cstdint>

#include "api/IPDE_App.h"
#include "api/IPDE_Module.h"
#include "api/IPDE_UndoItem.h"
#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"

class CPDE_GroupUndoItem;
class IPDE_UndoEventHandler;

// Called with its data before an undo or redo reaches the main stack while an
// edit undo is open. The data is pointer-sized, so a caller may pass an object.
using PDE_EndEditUndoProc = void (*)(intptr_t nData);

class IPDE_Undo {
 public:
  // Records an item (owned from now on) in the document's main stack, or in
  // its edit-undo stack with bEditStack; inside an open group of the same
  // document it joins the group.
  virtual void AddItem(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem, int bEditStack) { (void)pDoc; (void)bEditStack; if (pItem) pItem->Release(); }
  // Not owned: the registrant removes it before it goes.
  virtual void AddUndoEventHandler(IPDE_UndoEventHandler* pHandler) { (void)pHandler; }
  virtual int IsInEditUndo(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual void BeginEditUndo(IPDE_PEDocument* pDoc, PDE_EndEditUndoProc proc, intptr_t nData) { (void)pDoc; (void)proc; (void)nData; }
  virtual void EndEditUndo(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // 1 while an item's Undo or Redo runs (record nothing then).
  virtual int IsBusy(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual void ClearUndo(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // Combines the items added until the matching EndGroup into one step.
  virtual CPDE_GroupUndoItem* BeginGroup(IPDE_PEDocument* pDoc, const CFX_WideString& description, int bKeepAsGroup) { (void)pDoc; (void)description; (void)bKeepAsGroup; return nullptr; }
  virtual void EndGroup(IPDE_PEDocument* pDoc, int bEditStack) { (void)pDoc; (void)bEditStack; }
  virtual int CanUndo(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual int CanRedo(IPDE_PEDocument* pDoc) { (void)pDoc; return 0; }
  virtual void Undo(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual void Redo(IPDE_PEDocument* pDoc) { (void)pDoc; }
  virtual CFX_WideString GetUndoText() { return CFX_WideString(); }
  virtual CFX_WideString GetRedoText() { return CFX_WideString(); }
  virtual CFX_WideString GetDocUndoText(IPDE_PEDocument* pDoc) { (void)pDoc; return CFX_WideString(); }
  virtual CFX_WideString GetDocRedoText(IPDE_PEDocument* pDoc) { (void)pDoc; return CFX_WideString(); }
  virtual void EnableUndo(int bEnable) { (void)bEnable; }
  virtual int IsUndoEnabled() { return 0; }
  virtual void RemoveItem(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem) { (void)pDoc; (void)pItem; }
  virtual void SetTempMode(IPDE_PEDocument* pDoc, int bTemp) { (void)pDoc; (void)bTemp; }
  virtual void EndTempMode(IPDE_PEDocument* pDoc) { (void)pDoc; }
  // Takes back a handler given to AddUndoEventHandler; nothing for one not
  // registered.
  virtual void RemoveUndoEventHandler(IPDE_UndoEventHandler* pHandler) { (void)pHandler; }
  virtual ~IPDE_Undo() = default;
};

// What the "Undo" module offers to other modules.
class IPDE_UndoAccess {
 public:
  virtual ~IPDE_UndoAccess() = default;
  virtual IPDE_Undo* GetUndoService() = 0;
};

// The service of the module named "Undo", or null without it.
inline IPDE_Undo* GetUndo(IPDE_App* pApp) {
  if (!pApp)
    return nullptr;
  auto* pAccess = dynamic_cast<IPDE_UndoAccess*>(pApp->GetModuleByName("Undo"));
  return pAccess ? pAccess->GetUndoService() : nullptr;
}
