#pragma once

// A compound undo step: its children are undone from the last to the first
// and redone from the first to the last. A group opened without a
// description takes that of its first child that has one.

#include <vector>

#include "api/IPDE_UndoItem.h"

class CPDE_GroupUndoItem : public IPDE_UndoItem {
 public:
  explicit CPDE_GroupUndoItem(const CFX_WideString& description) : m_wsDescription(description) {}
  ~CPDE_GroupUndoItem() override;

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_wsDescription; }
  void Release() override { delete this; }

  // Owned from now on.
  void AddChild(IPDE_UndoItem* pItem);
  IPDE_UndoItem* GetChild(int index) const;
  int CountChildren() const { return static_cast<int>(m_Children.size()); }
  // Empties the list without releasing the children.
  void DetachChildren() { m_Children.clear(); }

 private:
  CFX_WideString m_wsDescription;
  std::vector<IPDE_UndoItem*> m_Children;
};
