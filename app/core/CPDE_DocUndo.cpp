/*
 * Keeps undo items in a list with a position: items below it can be undone, those from it on
 * redone. Items() and Pos() pick the normal or temporary pair by the flag, so the same code serves
 * both.
 */
#include "app/core/CPDE_DocUndo.h"

#include <algorithm>

#include "api/IPDE_UndoItem.h"

// Both arrays are released, whichever is current.
CPDE_DocUndo::~CPDE_DocUndo() {
  for (IPDE_UndoItem* pItem : m_Items)
    pItem->Release();
  for (IPDE_UndoItem* pItem : m_TempItems)
    pItem->Release();
}

IPDE_UndoItem* CPDE_DocUndo::GetItem(int index) const {
  return index >= 0 && index < Length() ? Items()[static_cast<size_t>(index)] : nullptr;
}

void CPDE_DocUndo::DiscardRedo() {
  std::vector<IPDE_UndoItem*>& items = Items();
  while (static_cast<int>(items.size()) > Pos()) {
    IPDE_UndoItem* pItem = items.back();
    items.pop_back();
    pItem->Release();
  }
}

void CPDE_DocUndo::DropOldest() {
  std::vector<IPDE_UndoItem*>& items = Items();
  if (items.empty())
    return;
  // The position is not adjusted here; Push sets it after appending.
  IPDE_UndoItem* pItem = items.front();
  items.erase(items.begin());
  pItem->Release();
}

void CPDE_DocUndo::Push(IPDE_UndoItem* pItem) {
  if (!pItem)
    return;
  // With 5 items and position 3, two are released and the new one lands at index 3, making the
  // position 4.
  if (Pos() < Length())
    DiscardRedo();
  if (Length() >= m_nCapacity)
    DropOldest();
  Items().push_back(pItem);
  Pos() = Length();
}

void CPDE_DocUndo::Undo() {
  // Lets code run by the item see through IsBusy that a step is in progress.
  m_bBusy = 1;
  if (Pos() > 0) {
    IPDE_UndoItem* pItem = Items()[static_cast<size_t>(Pos() - 1)];
    pItem->Undo();
    --Pos();
  }
  m_bBusy = 0;
}

void CPDE_DocUndo::Redo() {
  m_bBusy = 1;
  if (Pos() < Length()) {
    IPDE_UndoItem* pItem = Items()[static_cast<size_t>(Pos())];
    pItem->Redo();
    ++Pos();
  }
  m_bBusy = 0;
}

void CPDE_DocUndo::Clear() {
  std::vector<IPDE_UndoItem*> items;
  // The list is already empty when the items are released.
  items.swap(Items());
  Pos() = 0;
  for (IPDE_UndoItem* pItem : items)
    pItem->Release();
}

void CPDE_DocUndo::RemoveItem(IPDE_UndoItem* pItem) {
  std::vector<IPDE_UndoItem*>& items = Items();
  if (!items.empty()) {
    auto it = std::find(items.begin(), items.end(), pItem);
    if (it != items.end()) {
      items.erase(it);
      pItem->Release();
    }
  }
  Pos() = Length();
}
