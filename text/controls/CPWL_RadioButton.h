#pragma once

// A radio button: a click or a character checks it, unless it is read-only.
// Nothing unchecks it; unchecking the others of its group is the host's
// work. Setting the state does not repaint.

#include "text/controls/CPWL_Button.h"

class CPWL_RadioButton : public CPWL_Button {
 public:
  CPWL_RadioButton();
  ~CPWL_RadioButton() override;

  CFX_ByteString GetClassName() const override;
  int32_t OnChar(uint16_t nChar) override;
  int32_t OnLButtonUp(const CFX_PointF& point) override;

  void SetCheck(bool bCheck) { m_bChecked = bCheck ? 1 : 0; }
  bool IsChecked() const { return m_bChecked != 0; }

 private:
  int32_t m_bChecked = 0;
};
