/*
 * Keeps an ordered list of undo items and plays it as one step, backwards for undo and forwards
 * for redo. Items enter through AddUndoItem, and UpdateItems has to run after the last addition,
 * because RestoreSelection looks for the first flag that it sets.
 */
#include "text/engine/CFX_Edit_GroupUndoItem.h"

CFX_Edit_GroupUndoItem::CFX_Edit_GroupUndoItem(const CFX_WideString& title) : m_sTitle(title) {}

CFX_Edit_GroupUndoItem::~CFX_Edit_GroupUndoItem() {
  for (IFX_Edit_UndoItem* pItem : m_Items)
    pItem->Release();
}

void CFX_Edit_GroupUndoItem::AddUndoItem(IFX_Edit_UndoItem* pItem) {
  if (!pItem)
    return;
  pItem->SetFirst(0);
  pItem->SetLast(0);
  m_Items.push_back(pItem);
  if (m_sTitle.IsEmpty())
    m_sTitle = pItem->GetUndoTitle();
}

void CFX_Edit_GroupUndoItem::UpdateItems() {
  for (IFX_Edit_UndoItem* pItem : m_Items) {
    if (pItem->CanBeBoundary()) {
      pItem->SetFirst(1);
      break;
    }
  }
  // Searches from the back, so a sole eligible item gets both flags; with none eligible, no flag
  // is set.
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it) {
    if ((*it)->CanBeBoundary()) {
      (*it)->SetLast(1);
      break;
    }
  }
}

IFX_Edit_UndoItem* CFX_Edit_GroupUndoItem::GetItem(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? m_Items[static_cast<size_t>(index)] : nullptr;
}

void CFX_Edit_GroupUndoItem::Undo() {
  // Reverse order, because a later item may build on the state an earlier one left.
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
    (*it)->Undo();
}

void CFX_Edit_GroupUndoItem::Redo() {
  for (IFX_Edit_UndoItem* pItem : m_Items)
    pItem->Redo();
}

void CFX_Edit_GroupUndoItem::RestoreSelection() {
  for (IFX_Edit_UndoItem* pItem : m_Items) {
    if (pItem->IsFirst()) {
      pItem->RestoreSelection();
      return;
    }
  }
}
