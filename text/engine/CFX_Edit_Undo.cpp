/*
 * Keeps a bounded history of undo items that it owns, split by m_nCurUndoPos: items below it are
 * applied, those from it on can be redone. Undo and Redo move the position by one, and AddItem
 * leaves it at the end.
 */
#include "text/engine/CFX_Edit_Undo.h"

#include "text/engine/IFX_Edit_UndoItem.h"

CFX_Edit_Undo::CFX_Edit_Undo(int32_t nBufsize) : m_nBufSize(nBufsize) {}

CFX_Edit_Undo::~CFX_Edit_Undo() { Reset(); }

void CFX_Edit_Undo::Undo() {
  // The flag stays 1 while the item runs; at position 0 there is nothing to undo.
  m_bWorking = 1;
  if (m_nCurUndoPos > 0) {
    m_UndoItemStack[static_cast<size_t>(m_nCurUndoPos - 1)]->Undo();
    --m_nCurUndoPos;
    m_bModified = m_nCurUndoPos != 0;
  }
  m_bWorking = 0;
}

void CFX_Edit_Undo::Redo() {
  m_bWorking = 1;
  if (m_nCurUndoPos < GetItemCount()) {
    m_UndoItemStack[static_cast<size_t>(m_nCurUndoPos)]->Redo();
    ++m_nCurUndoPos;
    m_bModified = m_nCurUndoPos != 0;
  }
  m_bWorking = 0;
}

void CFX_Edit_Undo::AddItem(IFX_Edit_UndoItem* pItem) {
  if (!pItem)
    return;
  // A new item ends the chance to redo: with 5 items and position 3, the last two are released and
  // the new one becomes the fourth.
  if (m_nCurUndoPos < GetItemCount())
    RemoveTails();
  // At capacity the oldest item is released to make room.
  if (GetItemCount() >= m_nBufSize) {
    RemoveHeads();
    m_bVirgin = 0;
  }
  m_UndoItemStack.push_back(pItem);
  m_nCurUndoPos = GetItemCount();
  m_bModified = m_nCurUndoPos != 0;
}

void CFX_Edit_Undo::Reset() {
  for (IFX_Edit_UndoItem* pItem : m_UndoItemStack)
    pItem->Release();
  m_UndoItemStack.clear();
  m_nCurUndoPos = 0;
  m_bModified = 0;
}

IFX_Edit_UndoItem* CFX_Edit_Undo::GetItem(int32_t nIndex) const {
  return nIndex >= 0 && nIndex < GetItemCount() ? m_UndoItemStack[static_cast<size_t>(nIndex)]
                                                : nullptr;
}

void CFX_Edit_Undo::RemoveHeads() {
  if (m_UndoItemStack.empty())
    return;
  m_UndoItemStack.front()->Release();
  m_UndoItemStack.pop_front();
}

void CFX_Edit_Undo::RemoveTails() {
  while (GetItemCount() > m_nCurUndoPos) {
    m_UndoItemStack.back()->Release();
    m_UndoItemStack.pop_back();
  }
}
