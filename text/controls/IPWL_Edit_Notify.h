#pragma once

// What an edit control tells its owner: content size changes, each editing
// operation with the caret after and before it, the brackets around a
// replaced selection, and every new undo step (form fields keep their own
// undo records then). Every operation has an empty default.

#include <cstdint>

#include "engine/graphics/CFX_FloatRect.h"
#include "text/engine/CFVT_WordPlace.h"

class CPWL_Edit;

class IPWL_Edit_Notify {
 public:
  // Never called by the edit control; kept for hosts.
  virtual void OnCaretMove(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {}
  // The content rectangle in edit coordinates.
  virtual void OnContentChange(const CFX_FloatRect& rcContent) {}
  virtual void OnInsertWord(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnInsertReturn(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnBackSpace(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnDelete(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnClear(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnInsertText(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  // Never called by the edit control.
  virtual void OnSetText(const CFVT_WordPlace& place, const CFVT_WordPlace& oldplace) {}
  virtual void OnBeginEditGroup(CPWL_Edit* pEdit) {}
  virtual void OnEndEditGroup(CPWL_Edit* pEdit) {}
  virtual void OnAddUndo(CPWL_Edit* pEdit) {}
  virtual ~IPWL_Edit_Notify() = default;
};
