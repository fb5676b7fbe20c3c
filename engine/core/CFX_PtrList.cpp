/*
 * Links and unlinks the nodes of a doubly linked list in which each node owns the next one,
 * starting from head_, while prev and tail_ are plain back pointers. Insertions all go through
 * LinkAfter and single removals through RemoveAt, which keep head_, tail_ and count_ in step.
 * Positions are raw node addresses that are not checked against the list, and the stored pointers
 * are never freed here.
 */
#include "engine/core/CFX_PtrList.h"

#include <utility>

CFX_PtrList::CFX_PtrList(int nBlockSize) {
  (void)nBlockSize;
}

CFX_PtrList::~CFX_PtrList() {
  RemoveAll();
}

FX_POSITION CFX_PtrList::GetHeadPosition() const {
  return head_.get();
}

FX_POSITION CFX_PtrList::GetTailPosition() const {
  return tail_;
}

void* CFX_PtrList::GetHead() const {
  return head_ ? head_->data : nullptr;
}

void* CFX_PtrList::GetTail() const {
  return tail_ ? tail_->data : nullptr;
}

void*& CFX_PtrList::GetNext(FX_POSITION& rPosition) const {
  Node* node = static_cast<Node*>(rPosition);
  // Moved on before the return, so a caller may remove the node just visited and continue from
  // rPosition, which must not be null on entry.
  rPosition = node->next.get();
  return node->data;
}

void*& CFX_PtrList::GetPrev(FX_POSITION& rPosition) const {
  Node* node = static_cast<Node*>(rPosition);
  rPosition = node->prev;
  return node->data;
}

void*& CFX_PtrList::GetAt(FX_POSITION rPosition) const {
  return static_cast<Node*>(rPosition)->data;
}

void CFX_PtrList::SetAt(FX_POSITION pos, void* pData) {
  if (pos)
    static_cast<Node*>(pos)->data = pData;
}

CFX_PtrList::Node* CFX_PtrList::LinkAfter(Node* after, void* data) {
  auto node = std::make_unique<Node>();
  node->data = data;
  node->prev = after;
  // The owning pointer that will hold the new node. For X after A in A, B it is A's next: X takes
  // over B, B's prev becomes X, then A's next takes X.
  std::unique_ptr<Node>& link = after ? after->next : head_;
  node->next = std::move(link);
  Node* raw = node.get();
  if (raw->next)
    raw->next->prev = raw;
  else
    tail_ = raw;
  link = std::move(node);
  ++count_;
  return raw;
}

FX_POSITION CFX_PtrList::AddHead(void* newElement) {
  return LinkAfter(nullptr, newElement);
}

FX_POSITION CFX_PtrList::AddTail(void* newElement) {
  return LinkAfter(tail_, newElement);
}

FX_POSITION CFX_PtrList::InsertAfter(FX_POSITION pos, void* newElement) {
  return LinkAfter(pos ? static_cast<Node*>(pos) : tail_, newElement);
}

FX_POSITION CFX_PtrList::InsertBefore(FX_POSITION pos, void* newElement) {
  if (!pos)
    return AddHead(newElement);
  return LinkAfter(static_cast<Node*>(pos)->prev, newElement);
}

void* CFX_PtrList::RemoveHead() {
  if (!head_)
    return nullptr;
  // Read first, because RemoveAt frees the node.
  void* data = head_->data;
  RemoveAt(head_.get());
  return data;
}

void* CFX_PtrList::RemoveTail() {
  if (!tail_)
    return nullptr;
  void* data = tail_->data;
  RemoveAt(tail_);
  return data;
}

void CFX_PtrList::RemoveAt(FX_POSITION pos) {
  Node* node = static_cast<Node*>(pos);
  if (!node)
    return;
  if (node->next)
    node->next->prev = node->prev;
  else
    tail_ = node->prev;
  std::unique_ptr<Node>& owner = node->prev ? node->prev->next : head_;
  // The move empties node->next before node is deleted, so the rest of the list survives.
  owner = std::move(node->next);  // frees node
  --count_;
}

void CFX_PtrList::RemoveAll() {
  // Iteratively, so that a long list does not free itself recursively.
  while (head_)
    head_ = std::move(head_->next);
  tail_ = nullptr;
  count_ = 0;
}

// Passing the last result as startAfter finds the next duplicate.
FX_POSITION CFX_PtrList::Find(void* searchValue, FX_POSITION startAfter) const {
  Node* node = startAfter ? static_cast<Node*>(startAfter)->next.get() : head_.get();
  for (; node; node = node->next.get()) {
    if (node->data == searchValue)
      return node;
  }
  return nullptr;
}

FX_POSITION CFX_PtrList::FindIndex(int index) const {
  if (index < 0 || index >= count_)
    return nullptr;
  Node* node = head_.get();
  while (index-- > 0)
    node = node->next.get();
  return node;
}
