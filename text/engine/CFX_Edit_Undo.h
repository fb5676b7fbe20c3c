#pragma once

// The bounded undo list of an edit: steps oldest first, the number of done
// steps, and whether the text counts as modified. Once a step had to be
// dropped at the capacity the list counts as modified for good.

#include <cstdint>
#include <deque>

class IFX_Edit_UndoItem;

class CFX_Edit_Undo {
 public:
  explicit CFX_Edit_Undo(int32_t nBufsize);
  virtual ~CFX_Edit_Undo();
  CFX_Edit_Undo(const CFX_Edit_Undo&) = delete;
  CFX_Edit_Undo& operator=(const CFX_Edit_Undo&) = delete;

  int32_t CanUndo() const { return m_nCurUndoPos > 0; }
  int32_t CanRedo() const { return m_nCurUndoPos < GetItemCount(); }
  void Undo();
  void Redo();
  // Takes the item; drops the redo tail and, at the capacity, the oldest step.
  void AddItem(IFX_Edit_UndoItem* pItem);
  void Reset();
  int32_t IsModified() const { return m_bVirgin ? m_bModified : 1; }
  int32_t IsWorking() const { return m_bWorking; }

  int32_t GetItemCount() const { return static_cast<int32_t>(m_UndoItemStack.size()); }
  IFX_Edit_UndoItem* GetItem(int32_t nIndex) const;
  int32_t GetCurrentPos() const { return m_nCurUndoPos; }

 private:
  void RemoveHeads();
  void RemoveTails();

  std::deque<IFX_Edit_UndoItem*> m_UndoItemStack;
  int32_t m_nCurUndoPos = 0;
  int32_t m_nBufSize;
  int32_t m_bModified = 0;
  int32_t m_bVirgin = 1;  // no step was ever dropped at the capacity
  int32_t m_bWorking = 0;
};
