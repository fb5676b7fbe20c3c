#pragma once

// A scrolling list of fixed-height rows, each with a built-in icon and a
// label; one row is selected with the mouse or the arrow keys and a notify
// hears which. Hosts that keep their own scroll bar drive it from the
// content height, the scroll offset and the step.

#include <cstdint>

#include "text/controls/CPWL_ListCtrl.h"
#include "text/controls/CPWL_Wnd.h"

class CPWL_Label;

class IPWL_IconList_Notify {
 public:
  // After the selection moved to a row (never -1).
  virtual void OnListSelChange(int32_t nItemIndex) = 0;

 protected:
  ~IPWL_IconList_Notify() = default;
};

class CPWL_IconList_Item : public CPWL_Wnd {
 public:
  CPWL_IconList_Item();
  ~CPWL_IconList_Item() override;

  CFX_ByteString GetClassName() const override;
  // 20 at any width.
  float GetItemHeight(float fLimitWidth) override;

  // The label turns white when selected, black otherwise; no repaint.
  void SetSelect(bool bSelected);
  bool IsSelected() const { return m_bSelected; }
  void SetIconFillColor(const PWL_Color& color) { m_crIcon = color; }
  // -1 draws no icon.
  void SetIconType(int32_t nIconType) { m_nIconIndex = nIconType; }
  int32_t GetIconType() const { return m_nIconIndex; }
  void SetText(const CFX_WideString& sText);
  CFX_WideString GetText() const;
  CPWL_Label* GetLabel() const { return m_pText; }

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;
  void RePosChildWnd() override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;
  void OnSetFocus() override;
  void OnKillFocus() override;

 private:
  int32_t m_nIconIndex = -1;
  bool m_bSelected = false;
  CPWL_Label* m_pText = nullptr;
  PWL_Color m_crIcon;
};

class CPWL_IconList_Content : public CPWL_ListCtrl {
 public:
  explicit CPWL_IconList_Content(int32_t nListCount);
  ~CPWL_IconList_Content() override;

  int32_t OnKeyDown(uint16_t nKeyCode) override;
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;
  int32_t OnMouseMove(const CFX_PointF& point) override;

  void SetSelect(int32_t nIndex);
  int32_t GetSelect() const { return m_nSelectIndex; }
  void SetNotify(IPWL_IconList_Notify* pNotify) { m_pNotify = pNotify; }
  void EnableNotify(bool bNotify) { m_bEnableNotify = bNotify; }
  // The notify while notification is enabled, else null.
  IPWL_IconList_Notify* GetNotify() const;
  void SetListItemSelect(int32_t nIndex, bool bSelected);
  void SetIconFillColor(const PWL_Color& color);
  // Scrolls the row to the top or bottom edge when it is not wholly shown.
  void ScrollToItem(int32_t nItemIndex);
  // Scrolls the row to the top edge, as far as the content reaches.
  void SetTopItem(int32_t nItemIndex);
  // The row under a point in the content's space: the last row whose top
  // lies above it, 0 above the first.
  int32_t FindItemIndexByPoint(const CFX_PointF& point) const;
  // Null out of range and for children that are no rows.
  CPWL_IconList_Item* GetListItem(int32_t nItemIndex) const;
  int32_t GetItemCount() const { return m_nListCount; }

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;

 private:
  // Moves the content to the scroll position and tells the list, which moves
  // its scroll bar.
  void ScrollTo(const CFX_PointF& ptScroll);

  int32_t m_nSelectIndex = -1;
  IPWL_IconList_Notify* m_pNotify = nullptr;
  bool m_bEnableNotify = true;
  bool m_bMouseDown = false;
  int32_t m_nListCount;
};

class CPWL_IconList : public CPWL_Wnd {
 public:
  explicit CPWL_IconList(int32_t nListCount);
  ~CPWL_IconList() override;

  int32_t OnMouseWheel(int16_t zDelta, const CFX_PointF& point) override;
  void SetFocus() override;
  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0) override;

  void SetSelect(int32_t nIndex);
  int32_t GetSelect() const;
  void ScrollToItem(int32_t nItemIndex);
  void SetTopItem(int32_t nItemIndex);
  void SetIconFillColor(const PWL_Color& color);
  void SetNotify(IPWL_IconList_Notify* pNotify);
  void EnableNotify(bool bNotify);
  // A row's icon type and label text.
  void SetListItemIcon(int32_t nItemIndex, int32_t nIconType);
  void SetListItemText(int32_t nItemIndex, const CFX_WideString& sText);

  // For a host that keeps its own scroll bar: offset 0 is the top and grows
  // downwards; the step is one row.
  float GetContentHeight() const;
  float GetScrollOffset() const;
  void SetScrollOffset(float fOffset);
  float GetScrollStep() const { return 20.0f; }

  CPWL_IconList_Content* GetContent() const { return m_pListContent; }

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;
  void RePosChildWnd() override;
  void OnCreated() override;
  void OnDisabled() override {}

 private:
  CPWL_IconList_Content* m_pListContent = nullptr;
  int32_t m_nListCount;
};
