#pragma once
// The document outline: first child, next sibling and insertion. Walks are
// cycle-guarded: a First/Next chain that returns to an item already seen ends.
#include <vector>
#include "engine/core/CFX_WideString.h"
#include "engine/doc/CPDF_Bookmark.h"

class CPDF_Dictionary;
class CPDF_Document;

class CPDF_BookmarkTree {
 public:
  explicit CPDF_BookmarkTree(CPDF_Document* pDoc) : m_pDocument(pDoc) {}

  CPDF_Document* GetDocument() const { return m_pDocument; }
  // The catalog's Outlines dictionary (null when none).
  CPDF_Dictionary* GetOutlines() const;

  // First child of parent; an empty parent stands for the outline root.
  CPDF_Bookmark GetFirstChild(const CPDF_Bookmark& parent) const;
  // Next sibling; none when Next is missing or points to the item itself.
  CPDF_Bookmark GetNextSibling(const CPDF_Bookmark& bookmark) const;
  // All children of parent in order, each once (a loop ends the list).
  std::vector<CPDF_Bookmark> GetChildren(const CPDF_Bookmark& parent) const;

  // Appends a new item with a title as the last child of parent (the root
  // when empty), creating Outlines when the document has none. The new item
  // is an indirect object; First, Last, Prev, Next, Parent and the Count of
  // every open ancestor are kept right.
  CPDF_Bookmark InsertAsLastChild(const CPDF_Bookmark& parent, const CFX_WideString& title);

 private:
  CPDF_Document* m_pDocument;
};
