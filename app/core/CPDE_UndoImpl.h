#pragma once

// The application's undo service. Each document keeps its history in a
// record stored as the document's private data under the service: a main
// stack, an edit-undo stack used while a text editor has an edit undo open,
// and its own open group. A group belongs to the document it was opened for:
// items recorded meanwhile for other documents go to their own histories
// (one group for the whole service would put another document's change
// into this history, and undoing it here would change a document that may
// be closed by then), and closing a group that is not open changes nothing.

#include <vector>

#include "api/IPDE_Undo.h"

class CPDE_DocUndo;
class CPDE_GroupUndoItem;
class CReader_MenuItem;

class CPDE_UndoImpl : public IPDE_Undo {
 public:
  explicit CPDE_UndoImpl(IPDE_App* pApp) : m_pApp(pApp) {}
  ~CPDE_UndoImpl() override;
  CPDE_UndoImpl(const CPDE_UndoImpl&) = delete;
  CPDE_UndoImpl& operator=(const CPDE_UndoImpl&) = delete;

  void AddItem(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem, int bEditStack) override;
  void AddUndoEventHandler(IPDE_UndoEventHandler* pHandler) override;
  int IsInEditUndo(IPDE_PEDocument* pDoc) override;
  void BeginEditUndo(IPDE_PEDocument* pDoc, PDE_EndEditUndoProc proc, intptr_t nData) override;
  void EndEditUndo(IPDE_PEDocument* pDoc) override;
  int IsBusy(IPDE_PEDocument* pDoc) override;
  void ClearUndo(IPDE_PEDocument* pDoc) override;
  CPDE_GroupUndoItem* BeginGroup(IPDE_PEDocument* pDoc, const CFX_WideString& description,
                                 int bKeepAsGroup) override;
  void EndGroup(IPDE_PEDocument* pDoc, int bEditStack) override;
  int CanUndo(IPDE_PEDocument* pDoc) override;
  int CanRedo(IPDE_PEDocument* pDoc) override;
  void Undo(IPDE_PEDocument* pDoc) override;
  void Redo(IPDE_PEDocument* pDoc) override;
  CFX_WideString GetUndoText() override;
  CFX_WideString GetRedoText() override;
  CFX_WideString GetDocUndoText(IPDE_PEDocument* pDoc) override { (void)pDoc; return GetUndoText(); }
  CFX_WideString GetDocRedoText(IPDE_PEDocument* pDoc) override { (void)pDoc; return GetRedoText(); }
  void EnableUndo(int bEnable) override { m_bEnabled = bEnable; }
  int IsUndoEnabled() override { return m_bEnabled; }
  void RemoveItem(IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem) override;
  void SetTempMode(IPDE_PEDocument* pDoc, int bTemp) override;
  void EndTempMode(IPDE_PEDocument* pDoc) override;
  void RemoveUndoEventHandler(IPDE_UndoEventHandler* pHandler) override;

  // The stack of the document: the edit-undo stack with bEditStack, else
  // the main one; null when there is none.
  CPDE_DocUndo* GetStack(IPDE_PEDocument* pDoc, int bEditStack);
  // The edit-undo stack while the edit undo is open, else the main stack.
  CPDE_DocUndo* GetCurrentStack(IPDE_PEDocument* pDoc);
  void SetStack(IPDE_PEDocument* pDoc, CPDE_DocUndo* pStack, int bEditStack);
  void SetUndoMenuItem(CReader_MenuItem* pItem) { m_pUndoMenuItem = pItem; }
  void SetRedoMenuItem(CReader_MenuItem* pItem) { m_pRedoMenuItem = pItem; }
  void UpdateMenuTexts(IPDE_PEDocument* pDoc);

  // The per-document record.
  struct DocData;

 private:
  DocData* GetData(IPDE_PEDocument* pDoc);
  DocData* GetOrCreateData(IPDE_PEDocument* pDoc);
  CPDE_DocUndo* GetOrCreateStack(IPDE_PEDocument* pDoc, int bEditStack);
  template <typename Before, typename Step, typename After>
  void Move(IPDE_PEDocument* pDoc, int (CPDE_DocUndo::*can)() const, Before before, Step step,
            After after);

  IPDE_App* m_pApp;
  std::vector<IPDE_UndoEventHandler*> m_Handlers;
  int m_bEnabled = 1;
  int m_bTempMode = 0;
  CReader_MenuItem* m_pUndoMenuItem = nullptr;
  CReader_MenuItem* m_pRedoMenuItem = nullptr;
};
