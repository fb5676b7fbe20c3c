#pragma once

// The pending selection of a multiple-selection list: records of an item
// index and a state, 1 to be selected, -1 to be deselected, 0 selected and
// settled. The settled records are the selected items.

#include <cstdint>
#include <vector>

class CPLST_Select {
 public:
  enum State : int32_t { kDeselecting = -1, kNormal = 0, kSelecting = 1 };

  struct Item {
    int32_t nItemIndex;
    int32_t nState;
  };

  CPLST_Select() = default;
  virtual ~CPLST_Select() = default;

  void Add(int32_t nItemIndex);
  void Add(int32_t nBeginIndex, int32_t nEndIndex);
  void Sub(int32_t nItemIndex);
  void Sub(int32_t nBeginIndex, int32_t nEndIndex);
  void DeselectAll();
  // Position of the first record of the index, -1 when none.
  int32_t Find(int32_t nItemIndex) const;
  // Drops the records being deselected and settles the others.
  void Done();

  int32_t GetCount() const { return static_cast<int32_t>(m_Items.size()); }
  int32_t GetItemIndex(int32_t nIndex) const;
  int32_t GetState(int32_t nIndex) const;

 private:
  std::vector<Item> m_Items;
};
