/*
 * Replays the owned children as one step; the destructor releases those still listed, so
 * DetachChildren must come first if they are to survive.
 */
#include "app/core/CPDE_GroupUndoItem.h"

CPDE_GroupUndoItem::~CPDE_GroupUndoItem() {
  for (IPDE_UndoItem* pChild : m_Children)
    pChild->Release();
}

void CPDE_GroupUndoItem::Undo() {
  // Backwards, because a later change may build on an earlier one.
  for (auto it = m_Children.rbegin(); it != m_Children.rend(); ++it)
    (*it)->Undo();
}

void CPDE_GroupUndoItem::Redo() {
  for (IPDE_UndoItem* pChild : m_Children)
    pChild->Redo();
}

void CPDE_GroupUndoItem::AddChild(IPDE_UndoItem* pItem) {
  if (!pItem)
    return;
  m_Children.push_back(pItem);
  if (m_wsDescription.IsEmpty())
    m_wsDescription = pItem->GetDescription();
}

IPDE_UndoItem* CPDE_GroupUndoItem::GetChild(int index) const {
  return index >= 0 && index < CountChildren() ? m_Children[static_cast<size_t>(index)] : nullptr;
}
