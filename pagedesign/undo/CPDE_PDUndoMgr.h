#pragma once

// The undo step of one page-design command: the listeners of its changes in
// the order they were made. Handed to the host's undo service when the
// command changed the document; rolled back by the command itself when the
// user cancelled half-way.

#include <memory>
#include <vector>

#include "api/IPDE_UndoItem.h"
#include "engine/core/CFX_WideString.h"
#include "pagedesign/undo/CPDE_PDUndoLisener.h"

class IPDE_App;
class IPDE_PEDocument;

class CPDE_PDUndoMgr : public IPDE_UndoItem {
 public:
  CPDE_PDUndoMgr(IPDE_PEDocument* pDoc, const CFX_WideString& description);
  ~CPDE_PDUndoMgr() override;

  // The step owns the listener from now on.
  void AddListener(CPDE_PDUndoLisener* pListener);
  int CountListeners() const { return static_cast<int>(m_Listeners.size()); }
  IPDE_PEDocument* GetDocument() const { return m_pDoc; }

  // IPDE_UndoItem
  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_Description; }
  void Release() override { delete this; }

  // Undoes every change, first recorded first, under a progress window
  // (text 4534) counting down; no cancel. The listeners stay.
  void Rollback(IPDE_App* pApp);

 private:
  CFX_WideString m_Description;
  IPDE_PEDocument* m_pDoc;
  std::vector<std::unique_ptr<CPDE_PDUndoLisener>> m_Listeners;
};

// After a page-design change, undo, redo or rollback: the document is
// marked modified by "PageDesign", every view lays out again (dropping its
// optional-content states when resetOC is set) and repaints, and every
// parsed page is reloaded from the changed document.
void RefreshDocument(IPDE_PEDocument* pDoc, int resetOC);
