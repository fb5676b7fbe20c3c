#pragma once

// The windowless list box: a list model shown with an optional vertical
// scroll bar, selected by mouse, wheel, keys and type-ahead. Every change
// the user makes is announced to the host (the form filler) before and
// after, and the host may refuse it: the list then goes back to the
// selection it last accepted. Writes its field appearance ("/Tx BMC").

#include <cstdint>

#include "text/controls/CPWL_Wnd.h"
#include "text/engine/IFX_List.h"

class CPWL_List_Notify;
class IPWL_Filler_Notify;

// Own styles of the list box.
constexpr uint32_t PLBS_MULTIPLESEL = 0x0001;
constexpr uint32_t PLBS_HOVERSEL = 0x0008;

class CPWL_ListBox : public CPWL_Wnd {
 public:
  CPWL_ListBox();
  ~CPWL_ListBox() override;

  CFX_ByteString GetClassName() const override;
  int32_t OnKeyDown(uint16_t nKeyCode) override;
  int32_t OnChar(uint16_t nChar) override;
  int32_t OnLButtonDown(const CFX_PointF& point) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;
  int32_t OnMouseMove(const CFX_PointF& point) override;
  int32_t OnMouseWheel(int16_t zDelta, const CFX_PointF& point) override;
  void KillFocus() override;
  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0) override;
  CFX_FloatRect GetFocusRect() const override;
  float GetFontSize() const override;
  void SetFontSize(float fFontSize) override;
  CFX_WideString GetTipText(const CFX_PointF& point) const override;

  virtual void Reserved(intptr_t, intptr_t) {}
  // The caret item's text in multiple selection, else the selected item's.
  virtual CFX_WideString GetText() const;

  void AddString(const CFX_WideString& str);
  void Select(int32_t nItemIndex);
  void SetCaret(int32_t nItemIndex);
  void SetTopItem(int32_t nItemIndex);
  void ScrollToListItem(int32_t nItemIndex);
  int32_t GetCurSel() const;
  bool IsItemSelected(int32_t nItemIndex) const;
  int32_t GetTopVisibleIndex() const;
  int32_t GetCount() const;
  float GetFirstHeight() const;
  CFX_FloatRect GetContentRect() const;
  void SetHoverSel(bool bHoverSel) { m_bHoverSel = bHoverSel ? 1 : 0; }
  void SetFillerNotify(IPWL_Filler_Notify* pNotify) { m_pFillerNotify = pNotify; }
  IPWL_Filler_Notify* GetFillerNotify() const { return m_pFillerNotify; }
  // The selected item as of the last committed change (or Select); -1 at
  // first.
  int32_t GetLastSelected() const { return m_nSelectedIndex; }
  // The window rectangle inside the borders, the scroll bar's strip
  // included.
  CFX_FloatRect GetListRect() const;
  IFX_List* GetList() const { return m_pList; }

  // Tells the host of a change the user made: the keystroke event before
  // (which may refuse it) and, unless refused or left with exit, the one
  // after. With bExit set the caller must stop at once.
  void NotifySelectionChanged(bool bKeyDown, int32_t& bExit);

 protected:
  friend class CPWL_List_Notify;

  void RePosChildWnd() override;
  void GetThisAppearanceStream(CFX_ByteTextBuf& sAppStream) override;
  void DrawThisAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pUser2Device) override;
  void OnCreated() override;
  void OnDestroy() override;
  // The host accepted (true) or refused the user's change; refused, the list
  // goes back to the selection it last accepted.
  virtual void OnSelectionVerdict(bool bAccepted);
  // Moves the list's selection for an arrow, Home or End key, and for a
  // character that picks an item; false when the list has nothing to do.
  bool MoveSelectionByKey(uint16_t nKeyCode);
  bool MoveSelectionByChar(uint16_t nChar);

  IFX_List* m_pList;
  CPWL_List_Notify* m_pListNotify = nullptr;
  int32_t m_bMouseDown = 0;
  int32_t m_bHoverSel = 0;
  IPWL_Filler_Notify* m_pFillerNotify = nullptr;
  int32_t m_nSelectedIndex = -1;
  FX_ListSelection m_Accepted;
};
