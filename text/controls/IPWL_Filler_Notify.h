#pragma once

// The form filler's side of the field controls: where a combo box's list may
// open, and the keystroke events before and after a control changes a
// field, so that the field's keystroke script can run. The attached data is
// the control's attachedData; bEditOrList is 1 for an edit part, 0 for a
// list part.

#include <cstdint>

#include "engine/core/CFX_WideString.h"

class IPWL_Filler_Notify {
 public:
  // nPosition: 0 below the box, 1 above; a height of 0 or less keeps the
  // list closed.
  virtual void QueryWherePopup(void* pPrivateData, float fPopupMin, float fPopupMax,
                               int32_t& nPosition, float& fPopupRet) {}
  // The caller passes bRC 1 and bExit 0 and applies its change only when bRC
  // is still nonzero and bExit 0; with bExit set it stops at once.
  virtual void OnBeforeKeyStroke(int32_t bEditOrList, void* pPrivateData, int32_t nKeyCode,
                                 CFX_WideString& strChange, const CFX_WideString& strChangeEx,
                                 int32_t nSelStart, int32_t nSelEnd, int32_t bKeyDown, int32_t& bRC,
                                 int32_t& bExit) {}
  virtual void OnAfterKeyStroke(int32_t bEditOrList, void* pPrivateData, int32_t& bExit) {}
  virtual void OnPopupPreOpen(void* pPrivateData, int32_t& bExit) {}
  virtual void OnPopupPostOpen(void* pPrivateData, int32_t& bExit) {}
  virtual ~IPWL_Filler_Notify() = default;
};
