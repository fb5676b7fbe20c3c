#pragma once

// One undo step of a page-object change together with the paragraph
// structure's steps of the same change (an ITouchup result): undo puts the
// objects back first, so that the paragraphs find them again by their
// indexes, and redo likewise; the result's steps go with the item.

#include <memory>

#include "api/IPDE_UndoItem.h"
#include "api/ITouchup.h"

class CPDE_CE_TouchupUndoItem : public IPDE_UndoItem {
 public:
  CPDE_CE_TouchupUndoItem(IPDE_UndoItem* pObjects, const TouchupResult& paragraphs)
      : m_pObjects(pObjects), m_Paragraphs(paragraphs) {}
  ~CPDE_CE_TouchupUndoItem() override;
  CPDE_CE_TouchupUndoItem(const CPDE_CE_TouchupUndoItem&) = delete;
  CPDE_CE_TouchupUndoItem& operator=(const CPDE_CE_TouchupUndoItem&) = delete;

  void Undo() override;
  void Redo() override;
  CFX_WideString GetDescription() override { return m_pObjects ? m_pObjects->GetDescription() : CFX_WideString(); }
  void Release() override { delete this; }

  IPDE_UndoItem* GetObjectsItem() const { return m_pObjects; }
  // How many paragraph steps go with the change.
  size_t CountParagraphSteps() const { return m_Paragraphs.UndoList ? m_Paragraphs.UndoList->size() : 0; }

 private:
  IPDE_UndoItem* m_pObjects;  // owned (released with this item)
  TouchupResult m_Paragraphs;
};
