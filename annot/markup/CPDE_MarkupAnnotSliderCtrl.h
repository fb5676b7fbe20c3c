#pragma once

// The opacity slider of the comment Appearance page: when it gains the
// focus it sends message 1025 to its page (an opacity change begins), when
// it loses the focus 1026 (the change is committed), each with the
// document of the page's property source as wParam.

#include "app/dialogs/controls/CPDE_SliderCtrl.h"

class IRP_PropertySource;

class CPDE_MarkupAnnotSliderCtrl : public CPDE_SliderCtrl {
 public:
  static constexpr UINT kBeginChange = 1025;
  static constexpr UINT kCommitChange = 1026;

  explicit CPDE_MarkupAnnotSliderCtrl(QWidget* pParent = nullptr);

  void SetPropertySource(IRP_PropertySource* pSource) { m_pSource = pSource; }
  static platform::CDialog::ControlFactory Factory(CPDE_MarkupAnnotSliderCtrl** ppCreated);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Tell(UINT message);

  IRP_PropertySource* m_pSource = nullptr;
};
