#pragma once

// The list with its scroll origin, selection rules, caret and notify. The
// rectangles and points it answers and takes are in visible coordinates:
// the unscrolled outer position moved by (plate left - scroll x, plate top
// - scroll y).

#include "text/engine/CFX_List.h"
#include "text/engine/CPLST_Select.h"

class CFX_ListCtrl : public CFX_List {
 public:
  CFX_ListCtrl();
  ~CFX_ListCtrl() override;

  // The whole plate change of SetPlateRect.
  void StorePlate(const CFX_FloatRect& rect) override;
  // The layout, then the scroll range to the notify.
  void LayoutItems(int32_t nIndex) override;
  virtual CFX_FloatRect ToVisibleRect(const CFX_FloatRect& rect) const;
  virtual CFX_PointF ToVisiblePoint(const CFX_PointF& point) const;
  virtual CFX_FloatRect ToListRect(const CFX_FloatRect& rect) const;
  virtual CFX_PointF ToListPoint(const CFX_PointF& point) const;

  void SetNotify(IFX_List_Notify* pNotify) override { m_pNotify = pNotify; }
  void SetPlateRect(const CFX_FloatRect& rect) override;
  CFX_FloatRect GetContentRect() const override;
  void SetScrollPos(const CFX_PointF& point) override;
  void ScrollToListItem(int32_t nItemIndex) override;
  CFX_FloatRect GetItemRect(int32_t nIndex) const override;
  int32_t GetCaret() const override { return m_nCaretIndex; }
  int32_t GetSelect() const override { return m_nSelItem; }
  int32_t GetTopItem() const override;
  int32_t GetItemIndex(const CFX_PointF& point) const override;
  void AddString(const CFX_WideString& str) override;
  void SetTopItem(int32_t nIndex) override;
  void Select(int32_t nItemIndex) override;
  void SetCaret(int32_t nItemIndex) override;
  void Empty() override;
  void CancelSelect() override;
  CFX_WideString GetText() const override;
  void OnMouseDown(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) override;
  void OnMouseMove(const CFX_PointF& point, int32_t bShift, int32_t bCtrl) override;
  void OnVK_UP(int32_t bShift, int32_t bCtrl) override;
  void OnVK_DOWN(int32_t bShift, int32_t bCtrl) override;
  void OnVK_LEFT(int32_t bShift, int32_t bCtrl) override;
  void OnVK_RIGHT(int32_t bShift, int32_t bCtrl) override;
  void OnVK_HOME(int32_t bShift, int32_t bCtrl) override;
  void OnVK_END(int32_t bShift, int32_t bCtrl) override;
  void OnVK(int32_t nItemIndex, int32_t bShift, int32_t bCtrl) override;
  int32_t OnChar(uint16_t nChar, int32_t bShift, int32_t bCtrl) override;
  FX_ListSelection GetSelection() const override;
  void SetSelection(const FX_ListSelection& selection) override;

  float GetScrollPosY() const { return m_ptScrollPos.y; }

 private:
  void ScrollToY(float fy);
  void ReportScrollRange();
  void RepaintItem(int32_t nItemIndex);
  bool IsItemFullyShown(int32_t nItemIndex) const;
  void ApplySingleSelection(int32_t nItemIndex);
  void SetItemSelected(int32_t nItemIndex, int32_t bSelected);
  void ApplyPendingSelection();
  void ScrollIfHidden(int32_t nItemIndex);

  IFX_List_Notify* m_pNotify = nullptr;
  int32_t m_bNotifyFlag = 0;
  CFX_PointF m_ptScrollPos;
  CPLST_Select m_aSelItems;
  int32_t m_nSelItem = -1;
  int32_t m_nFootIndex = -1;  // the anchor of shift ranges
  int32_t m_bCtrlSel = 0;     // whether the last ctrl-click selected the anchor
  int32_t m_nCaretIndex = -1;
};
