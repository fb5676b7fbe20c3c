#pragma once

// Which editing operation an edit has just done: the caret after the
// operation first, the caret before it second.

#include "text/engine/CFVT_WordPlace.h"

class IFX_Edit_UndoItem;

class IFX_Edit_OprNotify {
 public:
  virtual void OnInsertWord(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnInsertReturn(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnBackSpace(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnDelete(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnClear(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnInsertText(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnSetText(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  // An item went into the undo list as a step of its own.
  virtual void OnAddUndo(IFX_Edit_UndoItem* pUndoItem) {}
  virtual ~IFX_Edit_OprNotify() = default;
};
