#pragma once

// A titled group of undo items undone and redone as one step. Groups nest.

#include <vector>

#include "text/engine/CFX_Edit_UndoItem.h"

class CFX_Edit_GroupUndoItem : public CFX_Edit_UndoItem {
 public:
  explicit CFX_Edit_GroupUndoItem(const CFX_WideString& title);
  ~CFX_Edit_GroupUndoItem() override;
  CFX_Edit_GroupUndoItem(const CFX_Edit_GroupUndoItem&) = delete;
  CFX_Edit_GroupUndoItem& operator=(const CFX_Edit_GroupUndoItem&) = delete;

  // Takes the item; it loses its own boundary flags, and an untitled group
  // takes its title.
  void AddUndoItem(IFX_Edit_UndoItem* pItem);
  // The first and last items that can be boundaries become first and last.
  void UpdateItems();
  int32_t GetItemCount() const { return static_cast<int32_t>(m_Items.size()); }
  IFX_Edit_UndoItem* GetItem(int32_t index) const;

  void Undo() override;
  void Redo() override;
  CFX_WideString GetUndoTitle() override { return m_sTitle; }
  void RestoreSelection() override;

 private:
  CFX_WideString m_sTitle;
  std::vector<IFX_Edit_UndoItem*> m_Items;
};
