#pragma once

// One undo stack of a document: the items (owned) with a position that
// separates the applied ones from the undone ones, at most `capacity` items.
// A second, temporary pair of array and position takes every operation while
// the temporary flag is set; what it records is thrown away as a whole.

#include <vector>

class IPDE_UndoItem;

class CPDE_DocUndo {
 public:
  static constexpr int kCapacity = 10000;

  explicit CPDE_DocUndo(int nCapacity = kCapacity) : m_nCapacity(nCapacity) {}
  virtual ~CPDE_DocUndo();
  CPDE_DocUndo(const CPDE_DocUndo&) = delete;
  CPDE_DocUndo& operator=(const CPDE_DocUndo&) = delete;

  int CanUndo() const { return Position() > 0; }
  int CanRedo() const { return Position() < Length(); }
  int IsBusy() const { return m_bBusy; }
  // Drops the redo items, then the oldest item when full, then appends.
  void Push(IPDE_UndoItem* pItem);
  void Undo();
  void Redo();
  // Releases every item of the current array.
  void Clear();
  // Releases the item when found; every remaining item counts as applied.
  void RemoveItem(IPDE_UndoItem* pItem);
  void DiscardRedo();
  void DropOldest();

  void SetTemporary(int bTemporary) { m_bTemporary = bTemporary; }
  int IsTemporary() const { return m_bTemporary; }
  int Length() const { return static_cast<int>(Items().size()); }
  int Position() const { return m_bTemporary ? m_nTempPosition : m_nPosition; }
  IPDE_UndoItem* GetItem(int index) const;

 private:
  std::vector<IPDE_UndoItem*>& Items() { return m_bTemporary ? m_TempItems : m_Items; }
  const std::vector<IPDE_UndoItem*>& Items() const { return m_bTemporary ? m_TempItems : m_Items; }
  int& Pos() { return m_bTemporary ? m_nTempPosition : m_nPosition; }

  std::vector<IPDE_UndoItem*> m_Items;
  int m_nPosition = 0;
  int m_nCapacity;
  int m_bBusy = 0;
  std::vector<IPDE_UndoItem*> m_TempItems;
  int m_nTempPosition = 0;
  int m_bTemporary = 0;
};
