#pragma once

// The windowless combo box: an edit, a drop button and a drop list. The
// list opens by growing the combo box's own rectangle below or above, as
// far as the host allows; a pick copies the item's text into the edit.
// Changes made through the list are announced to the host like those of a
// list box, and a refused pick puts the edit's text back.

#include <cstdint>

#include "text/controls/CPWL_Wnd.h"

class CPWL_CBButton;
class CPWL_CBEdit;
class CPWL_CBListBox;
class IPWL_Filler_Notify;

// Own style of the combo box: the edit takes typing.
constexpr uint32_t PCBS_ALLOWCUSTOMTEXT = 0x0001;

class CPWL_ComboBox : public CPWL_Wnd {
 public:
  CPWL_ComboBox();
  ~CPWL_ComboBox() override;

  CFX_ByteString GetClassName() const override;
  int32_t OnKeyDown(uint16_t nKeyCode) override;
  int32_t OnChar(uint16_t nChar) override;
  void SetFocus() override;
  void KillFocus() override;
  void OnNotify(CPWL_Wnd* pWnd, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0) override;
  CFX_FloatRect GetFocusRect() const override { return CFX_FloatRect(); }
  bool IsModified() const override;
  CFX_WideString GetTipText(const CFX_PointF& point) const override;

  void SetFillerNotify(IPWL_Filler_Notify* pNotify);
  void AddString(const CFX_WideString& str);
  void SetSelect(int32_t nItemIndex);
  int32_t GetSelect() const { return m_nSelectItem; }
  int32_t GetListSelection() const;
  void SetText(const CFX_WideString& sText);
  CFX_WideString GetText() const;
  void SetPopup(bool bPopup);
  bool IsPopup() const { return m_bPopup != 0; }
  // 0 below, 1 above.
  int32_t GetPopupPosition() const { return m_nPopupWhere; }
  void SelectEditText();
  // Copies the list's current text into the edit.
  void SelectFromList();
  // The list's pick was accepted or refused by the host; refused, the edit
  // gets back the text it had before the pick.
  void OnPickVerdict(bool bAccepted);

  CPWL_CBEdit* GetEdit() const { return m_pEdit; }
  CPWL_CBButton* GetButton() const { return m_pButton; }
  CPWL_CBListBox* GetList() const { return m_pList; }

 protected:
  void CreateChildWnd(const CPWL_CreateParam& cp) override;
  void RePosChildWnd() override;
  void OnCreate(CPWL_CreateParam& cp) override;

 private:
  void CreateEdit(const CPWL_CreateParam& cp);
  void CreateButton(const CPWL_CreateParam& cp);
  void CreateListBox(const CPWL_CreateParam& cp);
  // Pre-open then post-open; false when the host asked to stop.
  bool NotifyPopupCalls();

  CPWL_CBEdit* m_pEdit = nullptr;
  CPWL_CBButton* m_pButton = nullptr;
  CPWL_CBListBox* m_pList = nullptr;
  int32_t m_bPopup = 0;
  CFX_FloatRect m_rcOldWindow;
  int32_t m_nPopupWhere = 0;
  int32_t m_nSelectItem = -1;
  IPWL_Filler_Notify* m_pFillerNotify = nullptr;
  // The edit before a pick from the list, until the host has answered.
  bool m_bPickPending = false;
  CFX_WideString m_sTextBeforePick;
  int32_t m_nSelectBeforePick = -1;
};
