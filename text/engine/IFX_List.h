#pragma once

// A list of one-line items, each an edit, stacked from the top of a plate,
// scrolled vertically and selected singly or multiply by mouse and keys,
// with type-ahead by first character. It draws nothing: it reports scroll
// ranges and repaint areas to its notify. Index arguments count from 0;
// invalid indexes change nothing and queries answer -1, null, false or an
// empty text.
//
// Calling order: SetFontMap, SetNotify, SetMultipleSel, SetFontSize,
// SetAlignment, SetDirectionRTL, SetPlateRect, then AddString.

#include <cstdint>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"

class IFX_Edit;
class IFX_Edit_FontMap;
class IFX_List_Notify;

// The whole selection of a list: the selected items in increasing order,
// the caret (multiple selection) and the anchor of shift ranges.
struct FX_ListSelection {
  std::vector<int32_t> items;
  int32_t nCaret = -1;
  int32_t nAnchor = -1;
};

class IFX_List {
 public:
  // The caller owns the list; null when it cannot be made.
  static IFX_List* NewList();
  // Deletes the list with its items; null is ignored.
  static void DelList(IFX_List* pList);

  virtual void SetFontMap(IFX_Edit_FontMap* pFontMap, int32_t nFontIndex = 0) = 0;
  virtual void SetNotify(IFX_List_Notify* pNotify) = 0;
  virtual void SetPlateRect(const CFX_FloatRect& rect) = 0;
  virtual void SetFontSize(float fFontSize) = 0;
  virtual CFX_FloatRect GetPlateRect() const = 0;
  virtual CFX_FloatRect GetContentRect() const = 0;
  virtual float GetFontSize() const = 0;
  virtual IFX_Edit* GetItemEdit(int32_t nIndex) const = 0;
  virtual int32_t GetCount() const = 0;
  virtual int32_t IsItemSelected(int32_t nIndex) const = 0;
  virtual float GetFirstHeight() const = 0;
  virtual void SetMultipleSel(int32_t bMultiple) = 0;
  virtual int32_t IsMultipleSel() const = 0;
  virtual int32_t IsValid(int32_t nItemIndex) const = 0;
  virtual int32_t FindNext(int32_t nIndex, uint16_t nChar) const = 0;
  virtual void SetScrollPos(const CFX_PointF& point) = 0;
  virtual void ScrollToListItem(int32_t nItemIndex) = 0;
  virtual CFX_FloatRect GetItemRect(int32_t nIndex) const = 0;
  virtual int32_t GetCaret() const = 0;
  virtual int32_t GetSelect() const = 0;
  virtual int32_t GetTopItem() const = 0;
  virtual int32_t GetItemIndex(const CFX_PointF& point) const = 0;
  virtual int32_t GetFirstSelected() const = 0;
  virtual void AddString(const CFX_WideString& str) = 0;
  virtual void SetTopItem(int32_t nIndex) = 0;
  virtual void Select(int32_t nItemIndex) = 0;
  virtual void SetCaret(int32_t nItemIndex) = 0;
  virtual void Empty() = 0;
  virtual void CancelSelect() = 0;
  virtual CFX_WideString GetText() const = 0;
  virtual void SetDirectionRTL(int32_t bRTL, int32_t bWhole = 1, int32_t bPaint = 1) = 0;
  virtual void SetAlignment(int32_t nAlignment) = 0;
  virtual int32_t GetAlignment() const = 0;
  virtual void OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_UP(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_DOWN(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_LEFT(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_RIGHT(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_HOME(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK_END(int32_t bShift, int32_t bCtrl) = 0;
  virtual void OnVK(int32_t nItemIndex, int32_t bShift, int32_t bCtrl) = 0;
  // Type-ahead; false when nothing changed.
  virtual int32_t OnChar(uint16_t nChar, int32_t bShift, int32_t bCtrl) = 0;
  // The selection as a whole, and putting one back (what a control does when
  // its host refuses a change the user made); items that no longer exist
  // are ignored.
  virtual FX_ListSelection GetSelection() const = 0;
  virtual void SetSelection(const FX_ListSelection& selection) = 0;

  virtual ~IFX_List() = default;
};
