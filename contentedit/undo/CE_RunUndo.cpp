/*
 * Sends a run's steps into the open group or onto the document's undo stack, and keeps the run's
 * list in line with what it put on that stack. Steps hold the list through a weak pointer, so a
 * group whose list is gone skips its undo and redo. Push, EndGroup and RemoveAll all work on the
 * one shared list.
 */
#include "contentedit/undo/CE_RunUndo.h"

#include <algorithm>

#include "api/IPDE_Undo.h"

void CE_RunUndoMember::ListIn(const std::shared_ptr<CE_RunUndoList>& pRun, IPDE_UndoItem* pSelf) {
  m_pRun = pRun;
  if (pRun) pRun->items.push_back(pSelf);
}

void CE_RunUndoMember::LeaveRun(IPDE_UndoItem* pSelf) {
  if (std::shared_ptr<CE_RunUndoList> pRun = m_pRun.lock()) {
    auto& items = pRun->items;
    items.erase(std::remove(items.begin(), items.end(), pSelf), items.end());
  }
}

CE_RunUndoGroup::~CE_RunUndoGroup() {
  for (IPDE_UndoItem* pItem : m_Children) pItem->Release();
}

void CE_RunUndoGroup::Undo() {
  if (!IsRunAlive()) return;
  for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it) (*it)->Undo();
}

void CE_RunUndoGroup::Redo() {
  if (!IsRunAlive()) return;
  for (IPDE_UndoItem* pItem : m_Children) pItem->Redo();
}

void CE_RunUndoGroup::Release() {
  LeaveRun(this);
  delete this;
}

CE_RunUndo::~CE_RunUndo() {
  if (m_pGroup) m_pGroup->Release();
}

void CE_RunUndo::Push(IPDE_App* pApp, IPDE_PEDocument* pDoc, IPDE_UndoItem* pItem, CE_RunUndoMember* pMember) {
  if (!pItem) return;
  // A step in a group only learns whether the run lives; the list gets the group itself, so
  // RemoveAll takes the group off whole.
  if (pMember) pMember->JoinRun(m_pList);
  if (m_pGroup) {
    m_pGroup->Add(pItem);
    return;
  }
  IPDE_Undo* pUndo = GetUndo(pApp);
  if (!pUndo) {
    pItem->Release();
    return;
  }
  if (pMember) pMember->ListIn(m_pList, pItem);
  pUndo->AddItem(pDoc, pItem, 0);
}

CE_RunUndoGroup* CE_RunUndo::BeginGroup(const CFX_WideString& description) {
  if (m_nDepth++ == 0) m_pGroup = new CE_RunUndoGroup(description);
  return m_pGroup;
}

void CE_RunUndo::EndGroup(IPDE_App* pApp, IPDE_PEDocument* pDoc) {
  if (m_nDepth <= 0 || --m_nDepth > 0) return;
  CE_RunUndoGroup* pGroup = m_pGroup;
  // Cleared before Push, which would otherwise add the group to itself.
  m_pGroup = nullptr;
  if (!pGroup) return;
  if (pGroup->CountChildren() == 0) {
    pGroup->Release();
    return;
  }
  Push(pApp, pDoc, pGroup, pGroup);
}

void CE_RunUndo::RemoveAll(IPDE_App* pApp, IPDE_PEDocument* pDoc) {
  IPDE_Undo* pUndo = GetUndo(pApp);
  // A copy is walked, since a step released on removal erases itself from the run's list.
  const std::vector<IPDE_UndoItem*> items = m_pList->items;
  for (IPDE_UndoItem* pItem : items)
    if (pUndo) pUndo->RemoveItem(pDoc, pItem);
  m_pList->items.clear();
}
