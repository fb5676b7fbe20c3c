#pragma once

// The engine's doubly linked list of pointers. A position (FX_POSITION) is a
// node of the list; it stays valid until that node is removed.

#include <memory>

#include "engine/core/fx_system.h"

class CFX_PtrList {
 public:
  // nBlockSize is the engine's allocation block hint.
  explicit CFX_PtrList(int nBlockSize = 10);
  CFX_PtrList(const CFX_PtrList&) = delete;
  CFX_PtrList& operator=(const CFX_PtrList&) = delete;
  virtual ~CFX_PtrList();

  int GetCount() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }

  FX_POSITION GetHeadPosition() const;
  FX_POSITION GetTailPosition() const;
  // Null for an empty list.
  void* GetHead() const;
  void* GetTail() const;

  // Return the data at rPosition and move it to the next (previous) node;
  // rPosition becomes null after the last (first) one.
  void*& GetNext(FX_POSITION& rPosition) const;
  void*& GetPrev(FX_POSITION& rPosition) const;
  void*& GetAt(FX_POSITION rPosition) const;
  void SetAt(FX_POSITION pos, void* pData);

  FX_POSITION AddHead(void* newElement);
  FX_POSITION AddTail(void* newElement);
  // A null position inserts at the tail (InsertAfter) or head (InsertBefore).
  FX_POSITION InsertAfter(FX_POSITION pos, void* newElement);
  FX_POSITION InsertBefore(FX_POSITION pos, void* newElement);
  void* RemoveHead();
  void* RemoveTail();
  void RemoveAt(FX_POSITION pos);
  void RemoveAll();

  // The node with the given data after startAfter (from the head when null).
  FX_POSITION Find(void* searchValue, FX_POSITION startAfter = nullptr) const;
  // The node at a zero-based index, or null.
  FX_POSITION FindIndex(int index) const;

 private:
  struct Node {
    std::unique_ptr<Node> next;
    Node* prev = nullptr;
    void* data = nullptr;
  };

  // Links a new node after `after`, or at the head when it is null.
  Node* LinkAfter(Node* after, void* data);

  std::unique_ptr<Node> head_;
  Node* tail_ = nullptr;
  int count_ = 0;
};
